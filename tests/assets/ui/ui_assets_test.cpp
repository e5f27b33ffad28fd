// The UI art in the generated resources tree: every frame and image the game asks for by name is
// there at every generated density, sheets are well formed, sizes follow the layouts that use them,
// and generation gives the same bytes each run.

#include <gtest/gtest.h>
#include <png.h>
#include <webp/decode.h>

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the generated art by loading it: sheet lists are parsed with pugixml, PNG and WebP files
// are decoded to RGBA, and the results are held against the tables of names, sizes and scales
// below. Checks that depend on density take their directories from generatedDensities(), so a
// build of fewer densities is tested on what it has. The tests share only these constants and read
// their files afresh, so they can run in any order. The last test runs the tool again and compares
// bytes.
const fs::path kResources = MIVO_RESOURCES_DIR;

// Directory name to pixels per design unit. A 560-unit wide dialog is 1260 pixels wide in w1440
// (560 * 2.25) and 280 in w320.
const std::map<std::string, double> kScales = {
    {"w1440", 2.25}, {"w960", 1.5}, {"w640", 1.0}, {"w480", 0.75}, {"w320", 0.5}};

// Every sprite frame the game scenes name, by the sheet the game expects it in.
const std::map<std::string, std::vector<std::string>> kFramesBySheet = {
    {"splash-screen",
     {"brightvale.png", "brain.png", "big_gear.png", "small_gear.png", "splash_progress_bg.png",
      "splash_progress_bar.png"}},
    {"game-1",
     {"logo.png",
      "back.png",
      "menu.png",
      "close_normal.png",
      "button1.png",
      "button2.png",
      "button3.png",
      "button5.png",
      "button6.png",
      "lobby_active_puzzles.png",
      "lobby_my_collection.png",
      "lobby_store.png",
      "lobby_puzzle_of_the_week.png",
      "lobby_create_your_own.png",
      "lobby_achievements.png",
      "lobby_leaderboard.png",
      "lobby_more_apps.png",
      "lobby_settings.png",
      "icon_drop_shadow.png",
      "icon_label_frame.png",
      "icon_label_frame_big.png",
      "icon_badge.png",
      "icon_star_frame.png",
      "icon_star_yellow.png",
      "icon_star_white.png",
      "wp_lock.png",
      "icon_x.png",
      "download_progress.png",
      "ico_home.png",
      "ico_store.png",
      "ico_achievements.png",
      "ico_twitter.png",
      "ico_fb.png",
      "ico_more_apps.png",
      "ico_rate.png",
      "ico_share.png",
      "ico_settings.png",
      "take_picture.png",
      "browse_photos.png",
      "star_yellow.png",
      "star_gray.png",
      "slider_ruler.png",
      "slider_track.png",
      "slider_progress.png",
      "slider_thumb.png",
      "slider_popup.png",
      "rotation_off.png",
      "rotation_on.png",
      "piece.png",
      "piece_rotation.png",
      "settings_slider_track.png",
      "settings_slider_progress.png",
      "radio_select.png",
      "radio_deselect.png",
      "splash_progress_bg.png",
      "splash_progress_bar.png"}},
    {"game-2",
     {"bottom_bar.png",
      "puzzle_piece.png",
      "puzzle_piece_overstate.png",
      "eye.png",
      "eye_overstate.png",
      "more_options.png",
      "close.png",
      "change_bg.png",
      "help.png",
      "quit.png",
      "restart.png",
      "sound_on.png",
      "sound_off.png",
      "store_exposed.png",
      "puzzle_piece_exposed.png",
      "eye_exposed.png",
      "help1_arrow_down.png",
      "help1_arrow_up.png",
      "help2_arrow_down.png",
      "help3_arrow_down.png",
      "star_yellow_big.png",
      "button4.png"}},
};

struct ImageFile {
    // Relative to the density directory when perDensity is set, otherwise to kResources itself.
    const char* path;
    bool perDensity;  // size in design units per density directory, else in pixels
    double w, h;
};

// Sizes follow from where the game puts them: thumbnails and masks are 300 pixels; the picture
// card holds a 590-unit picture 20 units in; the big icon canvas is 315 units; the featured strip
// spans the 640-unit width and fills the 290 units between the store's top bar and tabs.
const ImageFile kImages[] = {
    {"dialog_box.png", true, 560, 720},
    {"preview_drop_shadow.png", true, 630, 640},
    {"icon_drop_shadow.png", true, 315, 315},
    {"featured_bg.webp", true, 640, 290},
    {"mask/icon_mask.png", false, 300, 300},
    {"mask/icon_mask2.png", false, 300, 300},
    {"puzzles/place_holder.png", false, 300, 300},
    {"puzzles/not_exist.webp", false, 300, 300},
};

// The map iterates in string order, so a full build gives w1440, w320, w480, w640, w960. The order
// says nothing about scale: a caller that wants the smallest density must compare kScales values.
std::vector<std::string> generatedDensities() {
    std::vector<std::string> out;
    for (const auto& [dir, scale] : kScales)
        if (fs::is_directory(kResources / dir)) out.push_back(dir);
    return out;
}

// A file that cannot be opened reads as an empty string, not as an error, so callers have to treat
// empty as missing.
std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Decoded straight RGBA pixels of a PNG or WebP file.
struct Pixels {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    // Pixels lie row by row without padding, four bytes each, with alpha as the fourth. In a
    // 300-pixel wide image, (150, 1) starts at byte (300 + 150) * 4 = 1800 and its alpha is byte
    // 1803. There is no range check, so x must be below w and y below h.
    unsigned char alpha(int x, int y) const {
        return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3];
    }
    unsigned char red(int x, int y) const { return rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

// The extension picks the decoder: .webp goes to libwebp and anything else is read as PNG. A
// missing, empty or undecodable file gives nullopt, which callers must test before using the
// pixels.
std::optional<Pixels> decode(const fs::path& p) {
    const std::string bytes = readAll(p);
    if (bytes.empty()) return std::nullopt;
    Pixels px;
    if (p.extension() == ".webp") {
        uint8_t* data = WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                       &px.w, &px.h);
        if (!data) return std::nullopt;
        // libwebp hands over a buffer that the caller owns, so the pixels are copied out before
        // WebPFree releases it.
        px.rgba.assign(data, data + static_cast<size_t>(px.w) * px.h * 4);
        WebPFree(data);
        return px;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // This step reads only the header, which fills in the width and height. On failure libpng
    // releases its own state, so the early return leaks nothing.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    // Must be set before PNG_IMAGE_SIZE and the final read, as both depend on it. It makes libpng
    // convert palette, grey or opaque images to the four-byte layout that Pixels indexes.
    image.format = PNG_FORMAT_RGBA;
    px.w = static_cast<int>(image.width);
    px.h = static_cast<int>(image.height);
    px.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, matching the offsets in alpha() and red().
    if (!png_image_finish_read(&image, nullptr, px.rgba.data(), 0, nullptr)) return std::nullopt;
    return px;
}

struct FrameRect {
    int x, y, w, h;
};

// The sheet as its property list describes it: w and h come from the metadata, not from the image,
// so a test can compare them with the decoded texture. The texture name has no directory; the
// caller adds the one the list was read from.
struct Sheet {
    std::map<std::string, FrameRect> frames;
    std::string texture;
    int w = 0, h = 0;
};

// Counts the converted numbers, so "{1024,512}" gives 1024 and 512 and returns true, while empty
// text returns false and leaves both outputs as they were.
bool parsePair(const std::string& s, int* a, int* b) {
    return std::sscanf(s.c_str(), "{%d,%d}", a, b) == 2;
}

// Reads a sheet's property list with pugixml; fails the test on any malformed entry.
Sheet readSheet(const fs::path& plist) {
    Sheet sheet;
    pugi::xml_document doc;
    const auto result = doc.load_file(plist.c_str());
    EXPECT_TRUE(result) << plist << ": " << result.description();
    const pugi::xml_node root = doc.child("plist").child("dict");
    // A property list dict is a flat run of key and value elements, so a key's value is its next
    // sibling. An absent key gives a null node, whose text and name pugixml reads as empty, so a
    // missing entry ends in a failed expectation instead of a crash.
    auto valueOf = [](pugi::xml_node dict, const char* key) {
        for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
            if (std::string(k.text().get()) == key) return k.next_sibling();
        return pugi::xml_node();
    };
    const pugi::xml_node meta = valueOf(root, "metadata");
    sheet.texture = valueOf(meta, "textureFileName").text().get();
    EXPECT_TRUE(parsePair(valueOf(meta, "size").text().get(), &sheet.w, &sheet.h)) << plist;
    const pugi::xml_node frames = valueOf(root, "frames");
    // Steps between keys on this level only; the keys inside each frame's own dict are not taken
    // for frame names.
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        const pugi::xml_node d = k.next_sibling("dict");
        FrameRect r{};
        const std::string rect = valueOf(d, "frame").text().get();
        // For example "{{2,4},{315,315}}" gives x 2, y 4, w 315, h 315. All four numbers must
        // convert.
        EXPECT_EQ(std::sscanf(rect.c_str(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h), 4)
            << plist << " " << k.text().get() << ": " << rect;
        int sw = 0, sh = 0;
        EXPECT_TRUE(parsePair(valueOf(d, "sourceSize").text().get(), &sw, &sh));
        // Equal sizes mean that no border was trimmed from the source image, so the rectangle
        // alone gives the sprite's full size.
        EXPECT_EQ(sw, r.w);
        EXPECT_EQ(sh, r.h);
        // Property lists write a boolean as an empty element named true or false, so the element's
        // name is compared and not its text. With no rotation, w and h apply to the texture as
        // they stand.
        EXPECT_STREQ(valueOf(d, "rotated").name(), "false");
        // emplace keeps the first rectangle and reports false for a repeated name; plain
        // assignment would hide the duplicate.
        EXPECT_TRUE(sheet.frames.emplace(k.text().get(), r).second)
            << "duplicate frame " << k.text().get() << " in " << plist;
    }
    return sheet;
}

TEST(UiAssets, AtLeastOneDensityWasGenerated) {
    // The other density tests loop over this list and would pass without checking anything if it
    // were empty.
    EXPECT_FALSE(generatedDensities().empty());
}

TEST(UiAssets, EverySheetHoldsItsFramesInsideItsTexture) {
    for (const std::string& density : generatedDensities()) {
        for (const auto& [base, names] : kFramesBySheet) {
            SCOPED_TRACE(density + "/" + base);
            const fs::path dir = kResources / density;
            const Sheet sheet = readSheet(dir / (base + ".plist"));
            EXPECT_EQ(sheet.texture, base + ".png");
            const auto texture = decode(dir / sheet.texture);
            // The lines below dereference the texture, so an unreadable one ends the whole test
            // here, while failed EXPECT checks let the loop go on to the next sheet.
            ASSERT_TRUE(texture.has_value());
            EXPECT_EQ(texture->w, sheet.w);
            EXPECT_EQ(texture->h, sheet.h);
            // Phones refuse textures above 4096 pixels a side.
            EXPECT_LE(sheet.w, 4096);
            EXPECT_LE(sheet.h, 4096);
            // The table is a minimum: a sheet may hold more frames, and those still go through the
            // bounds checks below.
            for (const std::string& name : names)
                EXPECT_TRUE(sheet.frames.count(name)) << "missing frame " << name;
            for (const auto& [name, r] : sheet.frames) {
                EXPECT_GT(r.w, 0) << name;
                EXPECT_GT(r.h, 0) << name;
                EXPECT_GE(r.x, 0) << name;
                EXPECT_GE(r.y, 0) << name;
                // The right edge is exclusive, so a 24-pixel frame at x 1000 just fits a
                // 1024-pixel sheet.
                EXPECT_LE(r.x + r.w, sheet.w) << name;
                EXPECT_LE(r.y + r.h, sheet.h) << name;
            }
        }
    }
}

TEST(UiAssets, FramesAreDrawnToTheScaleOfTheirDensity) {
    // A frame shows the same design size everywhere: pixels / scale agree within rounding.
    const auto densities = generatedDensities();
    std::map<std::string, std::pair<double, double>> first;  // "sheet/frame" -> design size
    for (const std::string& density : densities) {
        const double scale = kScales.at(density);
        for (const auto& [base, names] : kFramesBySheet) {
            const Sheet sheet = readSheet(kResources / density / (base + ".plist"));
            for (const auto& [name, r] : sheet.frames) {
                const std::string key = base + "/" + name;
                const std::pair<double, double> design{r.w / scale, r.h / scale};
                // Only the first density that has a frame stores its design size; each later one
                // is compared with that entry.
                auto [it, inserted] = first.emplace(key, design);
                if (inserted) continue;
                // Allows one pixel, converted to design units, plus one unit. A 315-unit frame is
                // 709 pixels in w1440 and 236 in w480, or 315.11 and 314.67 units: a gap of 0.44,
                // where w480 allows 1 / 0.75 + 1 = 2.33.
                EXPECT_NEAR(design.first, it->second.first, 1.0 / scale + 1.0)
                    << density << " " << key;
                EXPECT_NEAR(design.second, it->second.second, 1.0 / scale + 1.0)
                    << density << " " << key;
            }
        }
    }
}

TEST(UiAssets, ImageFilesExistWithTheirSizes) {
    for (const ImageFile& image : kImages) {
        // Images kept once get a single place with scale 1.0, so one loop checks both kinds.
        std::vector<std::pair<fs::path, double>> places;
        if (image.perDensity) {
            for (const std::string& d : generatedDensities())
                places.push_back({kResources / d / image.path, kScales.at(d)});
        } else {
            places.push_back({kResources / image.path, 1.0});
        }
        for (const auto& [path, scale] : places) {
            SCOPED_TRACE(path.string());
            const auto px = decode(path);
            ASSERT_TRUE(px.has_value()) << "missing or unreadable";
            // lround takes halves away from zero: 315 units are 473 pixels in w960 (472.5) and 236
            // in w480 (236.25).
            EXPECT_EQ(px->w, static_cast<int>(std::lround(image.w * scale)));
            EXPECT_EQ(px->h, static_cast<int>(std::lround(image.h * scale)));
        }
    }
}

TEST(UiAssets, MasksAreWhiteRoundedSquaresAndShadowsLeaveThePictureClear) {
    // The icon composition copies the mask's alpha and the game tints the mask as a photo frame,
    // so the mask is opaque white inside and clear in its corners.
    for (const char* mask : {"mask/icon_mask.png", "mask/icon_mask2.png"}) {
        SCOPED_TRACE(mask);
        const auto px = decode(kResources / mask);
        ASSERT_TRUE(px.has_value());
        EXPECT_EQ(px->alpha(150, 150), 255);
        EXPECT_EQ(px->red(150, 150), 255);
        EXPECT_EQ(px->alpha(150, 1), 255);  // edge to edge: the picture fills the mask
        EXPECT_EQ(px->alpha(0, 0), 0);
        EXPECT_EQ(px->alpha(299, 299), 0);
    }
    // The shadow is drawn over the masked picture: it must not dim the picture's middle.
    for (const std::string& d : generatedDensities()) {
        SCOPED_TRACE(d);
        const auto file = decode(kResources / d / "icon_drop_shadow.png");
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(file->alpha(file->w / 2, file->h / 2), 0);
        // The probe moves up from the bottom edge with the scale. In w640 the file is 315 high and
        // row 315 - 3 - 15 = 297 is read; in w1440 it is 709 high and row 709 - 3 - 33 = 673 is
        // read.
        EXPECT_GT(file->alpha(file->w / 2, file->h - 3 - static_cast<int>(15 * kScales.at(d))), 0)
            << "no shadow below the picture";

        const Sheet sheet = readSheet(kResources / d / "game-1.plist");
        const auto texture = decode(kResources / d / "game-1.png");
        ASSERT_TRUE(texture.has_value());
        // The same shadow is also packed in the game-1 sheet, so its middle is found from the
        // frame's offset in the texture. at() throws if the frame is missing, which fails the
        // test.
        const FrameRect r = sheet.frames.at("icon_drop_shadow.png");
        EXPECT_EQ(texture->alpha(r.x + r.w / 2, r.y + r.h / 2), 0);
    }
}

TEST(UiAssets, StarTrailParticlesAreAGravityEmitterWithATexture) {
    const fs::path plist = kResources / "animations/star_trail.plist";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(plist.c_str())) << plist;
    // The nodes are handles into doc, which must outlive this map.
    std::map<std::string, pugi::xml_node> values;
    for (pugi::xml_node k = doc.child("plist").child("dict").child("key"); k;
         k = k.next_sibling("key"))
        values[k.text().get()] = k.next_sibling();
    for (const char* key : {"maxParticles",
                            "duration",
                            "particleLifespan",
                            "particleLifespanVariance",
                            "angle",
                            "angleVariance",
                            "speed",
                            "speedVariance",
                            "gravityx",
                            "gravityy",
                            "startParticleSize",
                            "startParticleSizeVariance",
                            "finishParticleSize",
                            "startColorRed",
                            "startColorGreen",
                            "startColorBlue",
                            "startColorAlpha",
                            "finishColorRed",
                            "finishColorGreen",
                            "finishColorBlue",
                            "finishColorAlpha",
                            "emitterType",
                            "sourcePositionVariancex",
                            "sourcePositionVariancey",
                            "radialAcceleration",
                            "tangentialAcceleration",
                            "blendFuncSource",
                            "blendFuncDestination",
                            "textureFileName",
                            "textureImageData"})
        EXPECT_TRUE(values.count(key)) << "missing " << key;
    // Zero is the expected value, so the default of -1 keeps a missing or empty entry from passing
    // as one.
    EXPECT_EQ(values["emitterType"].text().as_int(-1), 0);
    EXPECT_GT(values["maxParticles"].text().as_int(), 0);
    EXPECT_LE(values["maxParticles"].text().as_int(), 200);
    EXPECT_GT(values["particleLifespan"].text().as_double(), 0.0);
    // The named texture sits beside the list, and the embedded copy is base64 of gzip data.
    const std::string texture = values["textureFileName"].text().get();
    const auto px = decode(plist.parent_path() / texture);
    ASSERT_TRUE(px.has_value()) << texture;
    EXPECT_GT(px->alpha(px->w / 2, px->h / 2), 200);
    // Base64 turns three bytes into four characters, so this compares only the three bytes that
    // open the gzip header; the rest is not unpacked.
    EXPECT_EQ(std::string(values["textureImageData"].text().get()).substr(0, 4), "H4sI");
}

TEST(UiAssets, GenerationIsDeterministic) {
    // Run the tool again for the smallest generated density and compare with the tree.
    const auto densities = generatedDensities();
    ASSERT_FALSE(densities.empty());
    // The front entry is only a starting point, since names sort as text and w1440 comes before
    // w320.
    std::string density = densities.front();
    for (const auto& d : densities)
        if (kScales.at(d) < kScales.at(density)) density = d;
    const fs::path out = fs::path(MIVO_TESTS_BINARY_DIR) / "ui_determinism";
    // Clears what an interrupted run may have left, so that old files cannot stand in for new
    // output.
    fs::remove_all(out);
    // The quotes keep paths with spaces in one piece for the shell.
    const std::string command = std::string("\"") + MIVO_ASSET_UI_TOOL + "\" --out \"" +
                                out.string() + "\" --densities " + density;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* file : {"game-1.png", "game-1.plist", "game-2.png", "splash-screen.png",
                             "dialog_box.png", "featured_bg.webp"}) {
        const std::string again = readAll(out / density / file);
        // Two missing files would both read as empty and compare equal, so the new one must have
        // content first.
        EXPECT_FALSE(again.empty()) << file;
        EXPECT_TRUE(again == readAll(kResources / density / file)) << file << " differs";
    }
    // The animation files lie at the root of the tree, outside the density directories.
    for (const char* file : {"animations/star_trail.plist", "animations/star_particle.png"})
        EXPECT_TRUE(readAll(out / file) == readAll(kResources / file)) << file << " differs";
    // Not reached when the tool fails, so its partial output stays until the next run clears it.
    fs::remove_all(out);
}

}  // namespace
