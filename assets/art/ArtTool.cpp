// mivo_asset_art: writes the packaged puzzle pictures with their thumbnails, the icon masks and
// the board backgrounds into the resources tree (the game cuts its pieces at run time).
//
//   mivo_asset_art --out DIR [--densities all|w640,...] [--contact DIR] [--threads N]
//                  [--pictures LIST]   (the photo list, default assets/data/pictures.tsv)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

#include "assets/art/Backgrounds.h"
#include "assets/art/PictureSet.h"
#include "assets/common/AssetIO.h"

int main(int argc, char** argv) {
    std::string out, densitySpec = "all", contact, pictureList = MIVO_PICTURE_LIST;
    int threads = static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--out")
            out = value;
        else if (key == "--densities")
            densitySpec = value;
        else if (key == "--contact")
            contact = value;
        else if (key == "--pictures")
            pictureList = value;
        else if (key == "--threads")
            threads = std::max(1, std::atoi(value.c_str()));
        else {
            std::fprintf(stderr, "mivo_asset_art: unknown option %s\n", key.c_str());
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr,
                     "usage: mivo_asset_art --out DIR [--densities LIST] [--contact DIR]\n");
        return 2;
    }
    std::vector<assets::Density> densities;
    std::string error;
    if (!assets::selectDensities(densitySpec, &densities, &error)) {
        std::fprintf(stderr, "mivo_asset_art: %s\n", error.c_str());
        return 2;
    }
    try {
        if (!contact.empty()) assets::makeDirs(contact);
        assets::writePictures(out, contact, threads, assets::readPhotoList(pictureList));
        assets::writePictureFrames(out);
        assets::writeBackgrounds(out, densities, contact, threads);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mivo_asset_art: %s\n", e.what());
        return 1;
    }
    return 0;
}
