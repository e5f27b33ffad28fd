/*
 * Builds the disk, settings and cache state that icon tests draw from, and reads composed textures
 * back as plain colours. The constructor makes the game environment, reloads the frame sheet into
 * emptied caches, then writes a catalogue file and a time stamp, so a test must construct the
 * world before it first asks for the lobby. Pictures go one way: a colour is premultiplied,
 * repeated into a pixel vector and saved. Checks go the other way, from a packed texel to straight
 * channels compared with a tolerance.
 */
#include "tests/game/icons/IconWorld.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "game/catalogue/Lobby.h"

namespace {

// Localized titles are the English one with the code added, so "Landscapes" becomes "Landscapes
// (fr)". The id and title enter the JSON unescaped and must hold no quotes or backslashes.
std::string catalogueEntry(const std::string& id, const std::string& title, bool isNew) {
    std::string entry = "{\"id\":\"" + id + "\",\"short_name\":\"" + title + "\"";
    for (const char* code : {"fr", "de", "it", "pt", "ru", "es", "sv"})
        entry += ",\"short_name_" + std::string(code) + "\":\"" + title + " (" + code + ")\"";
    entry += ",\"name\":\"" + id + "\",\"base_url\":\"categories/" + id +
             "/\",\"base_url2\":\"mirror/" + id +
             "/\",\"thumbnail_version\":1,\"category\":{\"carousel\":false,\"new\":" +
             (isNew ? "true" : "false") + "}}";
    return entry;
}

// Packs alpha into the top byte, then red, green and blue scaled by alpha, the layout pixel()
// unpacks. Division truncates: 200 at alpha 128 gives 200 * 128 / 255 = 100.
std::uint32_t premultiplied(engine::Color4B c) {
    auto channel = [&](int v) { return std::uint32_t(v * c.a / 255); };
    return std::uint32_t(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

// A failed ASSERT only leaves this function, so the caller carries on without the file.
void savePixels(const std::string& path, int side, const std::vector<std::uint32_t>& pixels) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::optional<engine::Image> image = engine::Image::fromPixels(side, side, pixels, true);
    ASSERT_TRUE(image);
    std::string error;
    ASSERT_TRUE(image->saveToFile(path, &error)) << error;
}

}  // namespace

Rgba pixel(const engine::Texture2D& texture, int x, int y) {
    const std::uint32_t p = texture.pixelAt(x, y);
    const int a = int(p >> 24);
    // Alpha 0 gives 0 instead of dividing by zero. Truncation can lose one step: 100 at alpha 128
    // gives 199, not the 200 it was packed from.
    auto straight = [a](std::uint32_t v) { return a == 0 ? 0 : int((v & 0xff) * 255 / a); };
    return {straight(p >> 16), straight(p >> 8), straight(p), a};
}

// The comparison is strict: with tolerance 12 a difference of 11 passes and 12 fails, and
// tolerance 0 matches nothing.
bool near(const Rgba& a, const Rgba& b, int tolerance) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
           std::abs(a.b - b.b) < tolerance && std::abs(a.a - b.a) < tolerance;
}

bool regionDiffers(const engine::Texture2D& a, const engine::Texture2D& b, int x0, int y0, int x1,
                   int y1, int tolerance) {
    // x1 and y1 are exclusive, so an empty rectangle reports no difference. Bounds are not checked
    // here; the rectangle must fit both textures.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!near(pixel(a, x, y), pixel(b, x, y), tolerance)) return true;
    return false;
}

void writePicture(const std::string& path, engine::Color4B colour, int side) {
    savePixels(path, side,
               std::vector<std::uint32_t>(std::size_t(side * side), premultiplied(colour)));
}

void writeTwoColourPicture(const std::string& path, engine::Color4B top, engine::Color4B bottom) {
    constexpr int kSide = 300;
    std::vector<std::uint32_t> pixels(kSide * kSide, premultiplied(bottom));
    // Rows are stored from the top, so the first 45,000 of the 90,000 pixels are rows 0 to 149.
    std::fill(pixels.begin(), pixels.begin() + kSide * kSide / 2, premultiplied(top));
    savePixels(path, kSide, pixels);
}

// Null when the icon has no child, several children, or one that is not a sprite. The returned
// pointer holds no reference of its own.
engine::Texture2D* shownTexture(const engine::Node& icon) {
    if (icon.getChildrenCount() != 1) return nullptr;
    auto* shown = dynamic_cast<engine::Sprite*>(icon.getChildren().front().get());
    return shown ? shown->getTexture() : nullptr;
}

IconWorld::IconWorld(const IconWorldOptions& options) {
    GameEnvironmentOptions environment;
    environment.hostLanguage = options.language;
    environment.contentScale = options.contentScale;
    // writable() reads through env_, so the environment must exist before the catalogue is written
    // below.
    env_ = std::make_unique<GameTestEnvironment>(environment);
    // Textures keep the content scale they were made at; start from an empty cache.
    engine::SpriteFrameCache::shared().removeSpriteFrames();
    engine::TextureCache::shared().removeAllTextures();
    std::string error;
    // ASSERT macros return from their function and cannot be used in a constructor, so a sheet
    // that fails to load is reported and setup goes on.
    EXPECT_TRUE(engine::SpriteFrameCache::shared().addSpriteFramesWithFile("game-1.plist", &error))
        << error;

    // A fresh cached catalogue, so Lobby reads it instead of fetching.
    const std::string document = "[" + catalogueEntry(kTwoLineId, "Ocean%sLife", true) + "," +
                                 catalogueEntry(kOneLineId, "Landscapes", false) + "," +
                                 catalogueEntry(kPercentId, "50%d off %n%x%%", false) + "," +
                                 // Catalogue titles the game's own names must win over.
                                 catalogueEntry("free_pack", "Catalogue Free", false) + "," +
                                 catalogueEntry("premium_pack", "Catalogue Premium", false) + "]";
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // lobby can open it.
    std::ofstream(writable() + Lobby::kStoreCacheFile) << document;
    auto& settings = engine::SettingsStore::shared();
    settings.setDoubleForKey("store_update_scheduled_time",
                             double(engine::clock::wallSecondsWhole()));
    settings.flush();
}

// Keeps textures made at this world's content scale from reaching the next test. env_ is destroyed
// after this body, so the environment still exists here.
IconWorld::~IconWorld() {
    engine::SpriteFrameCache::shared().removeSpriteFrames();
    engine::TextureCache::shared().removeAllTextures();
}

void IconWorld::writeCategoryThumbnail(const std::string& id, engine::Color4B colour) {
    writePicture(writable() + id + "/" + id + ".jpg", colour);
}

void IconWorld::writePuzzleThumbnail(const std::string& id, int index, engine::Color4B colour) {
    // Index 1 gives "001.jpg". Sixteen bytes hold even the longest int: 11 characters, the
    // extension and the terminator.
    char name[16];
    std::snprintf(name, sizeof name, "%03d.jpg", index);
    writePicture(writable() + id + "/" + name, colour);
}
