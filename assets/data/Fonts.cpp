/*
 * Copies one system typeface to several packaged file names, so a lookup by either name opens the
 * same bytes, and puts the licence text beside them.
 */
#include "assets/data/Fonts.h"

#include "assets/common/AssetIO.h"
#include "assets/data/ReadFile.h"

namespace assets::data {

const FontSource& roundedFont() {
    static const FontSource font{{"Gotham-Rounded-Bold.ttf", "Days-webfont.ttf"},
                                 "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
                                 "LICENSE-Comfortaa.txt",
                                 "/usr/share/doc/fonts-comfortaa/copyright"};
    return font;
}

void writeFonts(const std::string& outDir) {
    const FontSource& font = roundedFont();
    // Read once before the loop, so a missing face throws before anything is written.
    const std::string face = readWholeFile(font.systemFile);
    for (const std::string& name : font.packagedNames)
        writeFile(outDir + "/fonts/" + name, face);
    writeFile(outDir + "/fonts/" + font.licenceName, readWholeFile(font.licenceFile));
}

}  // namespace assets::data
