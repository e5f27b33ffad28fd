#include "assets/data/Fonts.h"

#include <stdexcept>

#include "assets/common/AssetIO.h"
#include "assets/data/ReadFile.h"

namespace assets::data {

const FontSource& roundedFont() {
    static const FontSource font{
        "Gotham-Rounded-Bold.ttf", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
        "LICENSE-Comfortaa.txt", "/usr/share/doc/fonts-comfortaa/copyright"};
    return font;
}

const FontSource& cyrillicFont() {
    static const FontSource font{
        "Days-webfont.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "LICENSE-DejaVu.txt", "/usr/share/doc/fonts-dejavu-core/copyright"};
    return font;
}

namespace {}  // namespace

void writeFonts(const std::string& outDir) {
    for (const FontSource* font : {&roundedFont(), &cyrillicFont()}) {
        writeFile(outDir + "/fonts/" + font->packagedName, readWholeFile(font->systemFile));
        writeFile(outDir + "/fonts/" + font->licenceName, readWholeFile(font->licenceFile));
    }
}

}  // namespace assets::data
