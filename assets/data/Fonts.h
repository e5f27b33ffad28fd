#pragma once

// The font files the game opens, copied from a free font of the system with its licence. Both
// names hold Comfortaa Bold: the rounded face covers Cyrillic, so Russian looks like every other
// language (the game still opens the Russian file by its own name).
//   fonts/Gotham-Rounded-Bold.ttf  (every language but Russian)
//   fonts/Days-webfont.ttf         (Russian)

#include <string>
#include <vector>

namespace assets::data {

struct FontSource {
    std::vector<std::string> packagedNames;  // under fonts/
    std::string systemFile;
    std::string licenceName;  // under fonts/
    std::string licenceFile;
};

const FontSource& roundedFont();

// Copies the font under each of its names and its licence text into <outDir>/fonts/. Throws
// when a source is missing.
void writeFonts(const std::string& outDir);

}  // namespace assets::data
