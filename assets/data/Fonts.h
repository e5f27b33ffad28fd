#pragma once

// The two font files the game opens, copied from free fonts of the system with their licences:
//   fonts/Gotham-Rounded-Bold.ttf  <- Comfortaa Bold (every language but Russian)
//   fonts/Days-webfont.ttf         <- DejaVu Sans Bold (Russian: needs Cyrillic)

#include <string>

namespace assets::data {

struct FontSource {
    std::string packagedName;  // under fonts/
    std::string systemFile;
    std::string licenceName;  // under fonts/
    std::string licenceFile;
};

const FontSource& roundedFont();
const FontSource& cyrillicFont();

// Copies both fonts and their licence texts into <outDir>/fonts/. Throws when a source is missing.
void writeFonts(const std::string& outDir);

}  // namespace assets::data
