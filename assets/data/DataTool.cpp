// Generates the package's data: string tables, sounds and music, fonts, the weekly list, the
// sample content of the content server and CREDITS.txt (the credits of every picture). Usage:
//   mivo_asset_data --out RESOURCES [--densities LIST] [--contact DIR] [--source DIR]
// The data is density-independent; --densities is accepted (and checked) like the other tools.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "assets/common/AssetIO.h"
#include "assets/data/Fonts.h"
#include "assets/data/SampleContent.h"
#include "assets/data/SoundBank.h"
#include "assets/data/SoundSheet.h"
#include "assets/data/StringTables.h"

namespace {

struct Options {
    std::string out;
    std::string densities = "all";
    std::string contact;
    std::string source = MIVO_DATA_SOURCE_DIR;
};

bool parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (arg == "--out")
            o->out = value;
        else if (arg == "--densities")
            o->densities = value;
        else if (arg == "--contact")
            o->contact = value;
        else if (arg == "--source")
            o->source = value;
        else
            return false;
    }
    return !o->out.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, &o)) {
        std::fprintf(stderr,
                     "usage: %s --out DIR [--densities LIST] [--contact DIR] [--source DIR]\n",
                     argv[0]);
        return 2;
    }
    std::vector<assets::Density> densities;
    std::string error;
    if (!assets::selectDensities(o.densities, &densities, &error)) {
        std::fprintf(stderr, "mivo_asset_data: %s\n", error.c_str());
        return 2;
    }
    try {
        using namespace assets::data;
        writeStringTables(readStringSource(o.source + "/strings.json"), o.out);
        writeFonts(o.out);
        const auto sounds = renderSoundBank();
        writeSounds(sounds, o.out);
        if (!o.contact.empty()) writeSoundSheet(sounds, o.contact + "/data-2.png");
        const auto catalogue = readCatalogueSource(o.source + "/categories.json");
        const auto photos = assets::readPhotoList(o.source + "/pictures.tsv");
        writeSampleContent(catalogue, o.out, o.contact, photos);
        writeCreditsFile(catalogue, photos, o.out + "/CREDITS.txt");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mivo_asset_data: %s\n", e.what());
        return 1;
    }
    return 0;
}
