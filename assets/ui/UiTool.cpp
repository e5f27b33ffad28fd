// mivo_asset_ui: draws the UI art into the resources tree.
//   <out>/<density>/splash-screen.png|plist, game-1.png|plist, game-2.png|plist
//   <out>/<density>/dialog_box.png, preview_drop_shadow.png, icon_drop_shadow.png,
//                   featured_bg.webp
//   <out>/animations/star_trail.plist, animations/star_particle.png
// (the 300-pixel icon masks and thumbnail place-holders come from the art generator)
// and, with --contact DIR, overview pages of everything at density w640.

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/common/AssetIO.h"
#include "assets/common/SheetWriter.h"
#include "assets/ui/ContactSheet.h"
#include "assets/ui/Particles.h"
#include "assets/ui/UiFrames.h"

namespace {

using namespace assets;
using namespace assets::ui;

// An empty contact means no overview pages; an empty out makes parse() fail.
struct Options {
    std::string out;
    std::string densities = "all";
    std::string contact;
};

// Every option takes a value, so the arguments are read in pairs. A name without a value or an
// unknown name fails the whole parse, and a repeated option keeps its last value.
bool parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Checked before the name is compared, so each argv[++i] below has an element to read.
        if (i + 1 >= argc) return false;
        if (arg == "--out")
            o->out = argv[++i];
        else if (arg == "--densities")
            o->densities = argv[++i];
        else if (arg == "--contact")
            o->contact = argv[++i];
        else
            return false;
    }
    return !o->out.empty();
}

void writeImage(const ImageSpec& image, cairo_surface_t* s, const std::string& path) {
    if (image.format == ImageFormat::Webp)
        writeWebp(s, path, 90);
    else
        writePng(s, path);
}

void writeDensity(const std::string& out, const Density& d) {
    const std::string dir = out + "/" + d.dir;
    for (const SheetInfo& sheet : sheets()) {
        SheetWriter writer;
        // The whole table is walked once per sheet, and a frame is drawn anew for each sheet it
        // belongs to: a set of 2 | 4 = 6 passes the test for both game-1 and game-2.
        for (const FrameSpec& f : frameTable())
            if (f.sheets & sheet.bit) writer.add(f.name, render(f.w, f.h, d.scale, f.draw));
        writer.write(dir + "/" + sheet.base);
    }
    for (const ImageSpec& img : imageTable()) {
        if (!img.perDensity) continue;
        cairo_surface_t* s = render(img.w, img.h, d.scale, img.draw);
        writeImage(img, s, dir + "/" + img.path);
        cairo_surface_destroy(s);
    }
}

void writeFixedFiles(const std::string& out) {
    for (const ImageSpec& img : imageTable()) {
        if (img.perDensity) continue;
        // Scale 1.0 makes w and h plain pixels, so the 32 x 32 particle comes out at exactly that
        // size.
        cairo_surface_t* s = render(img.w, img.h, 1.0, img.draw);
        writeImage(img, s, out + "/" + img.path);
        cairo_surface_destroy(s);
    }
    // Reads back the particle texture the loop above has just written, so this must follow the
    // loop, and the path must match the entry in imageTable().
    std::ifstream texture(out + "/animations/star_particle.png", std::ios::binary);
    // The extra parentheses stop this from being parsed as a function declaration. The stream
    // iterators copy raw bytes, whitespace included.
    const std::string png((std::istreambuf_iterator<char>(texture)),
                          std::istreambuf_iterator<char>());
    // A file that could not be opened also reads as empty, so this one test covers both cases.
    if (png.empty()) throw std::runtime_error("particle texture missing");
    writeStarTrail(out, png);
}

void writeContactSheets(const std::string& dir) {
    makeDirs(dir);
    // Holds the rendered surfaces of both pages until the loop at the end destroys them, since the
    // items carry only pointers.
    std::vector<cairo_surface_t*> owned;
    auto page = [&](const std::string& prefix, auto&& pick) {
        std::vector<ContactItem> items;
        pick(items);
        for (const auto& i : items)
            owned.push_back(i.image);
        writeContactPages(dir, prefix, items);
    };
    page("ui-frames", [](std::vector<ContactItem>& items) {
        // A frame that is in the splash sheet is listed there and skipped under the game sheets (1
        // | 2 = 3 appears once), while one in both game sheets (6) is listed under each.
        for (const SheetInfo& sheet : sheets())
            for (const FrameSpec& f : frameTable())
                if ((f.sheets & sheet.bit) &&
                    (sheet.bit == kSplashSheet || !(f.sheets & kSplashSheet)))
                    items.push_back(
                        {std::string(sheet.base) + ": " + f.name, render(f.w, f.h, 1.0, f.draw)});
    });
    page("ui-images", [](std::vector<ContactItem>& items) {
        for (const ImageSpec& img : imageTable())
            items.push_back({img.path, render(img.w, img.h, 1.0, img.draw)});
    });
    for (cairo_surface_t* s : owned)
        cairo_surface_destroy(s);
}

}  // namespace

// Returns 2 for bad arguments or densities, 1 when drawing or writing throws, and 0 on success.
int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, &options)) {
        std::cerr << "usage: mivo_asset_ui --out DIR [--densities all|w640,...] [--contact DIR]\n";
        return 2;
    }
    std::vector<Density> densities;
    std::string error;
    // Resolved before anything is drawn, so a wrong density name ends the run with no output
    // written.
    if (!selectDensities(options.densities, &densities, &error)) {
        std::cerr << "mivo_asset_ui: " << error << "\n";
        return 2;
    }
    try {
        // Fixed files are written once, whichever densities were chosen. An exception stops the
        // run, but files already written stay.
        for (const Density& d : densities)
            writeDensity(options.out, d);
        writeFixedFiles(options.out);
        if (!options.contact.empty()) writeContactSheets(options.contact);
    } catch (const std::exception& e) {
        std::cerr << "mivo_asset_ui: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
