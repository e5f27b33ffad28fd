#pragma once

// What the icon tests stand on: a clean game environment with the icons' sheet loaded, a small
// cached catalogue (read by Lobby at its creation, no network), pictures of one colour written
// where the game looks for thumbnails, and pixel helpers for composed textures.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "tests/support/GameTestEnvironment.h"

// The categories of the cached catalogue (English titles; other languages add " (xx)").
inline constexpr char kTwoLineId[] = "two_words";      // "Ocean%sLife", new
inline constexpr char kOneLineId[] = "plain_title";    // "Landscapes", not new
inline constexpr char kPercentId[] = "percent_title";  // "50%d off %n%x%%", not new
// Also "free_pack" and "premium_pack", titled "Catalogue Free" and "Catalogue Premium": reserved
// names, which the catalogue parse refuses.

// One pixel, unpremultiplied into bytes for readable checks.
struct Rgba {
    int r, g, b, a;
};
Rgba pixel(const engine::Texture2D& texture, int x, int y);
// Colours that differ by less than `tolerance` per channel (JPEG and filtering blur a little).
bool near(const Rgba& a, const Rgba& b, int tolerance = 12);
// Any pixel of the rectangle (pixel coordinates, rows from the top) differs by more than the
// tolerance between the two textures.
bool regionDiffers(const engine::Texture2D& a, const engine::Texture2D& b, int x0, int y0, int x1,
                   int y1, int tolerance = 12);

// A square picture of one colour, saved at `path` (PNG or JPEG by the name).
void writePicture(const std::string& path, engine::Color4B colour, int side = 300);
// The top half one colour, the bottom half another.
void writeTwoColourPicture(const std::string& path, engine::Color4B top, engine::Color4B bottom);

// The texture an icon shows (its only child's).
engine::Texture2D* shownTexture(const engine::Node& icon);

struct IconWorldOptions {
    std::string language = "en";
    float contentScale = 1.0f;
};

class IconWorld {
  public:
    explicit IconWorld(const IconWorldOptions& options = {});
    ~IconWorld();

    GameTestEnvironment& env() { return *env_; }
    const std::string& writable() const { return env_->writablePath(); }
    // Writes the category thumbnail of a catalogue category (W + id + "/" + id + ".jpg").
    void writeCategoryThumbnail(const std::string& id, engine::Color4B colour);
    // Writes puzzle thumbnail `index` of a catalogue category.
    void writePuzzleThumbnail(const std::string& id, int index, engine::Color4B colour);

  private:
    std::unique_ptr<GameTestEnvironment> env_;
};
