#pragma once

// What the grid and carousel tests stand on: a clean game environment with the game's sheets, a
// cached catalogue of six carousel categories (read by Lobby at its creation, no network) whose
// thumbnails are pictures of one colour, and a small menu scene that owns one icon grid and one
// featured carousel and forwards its content touches to them.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/HeadlessRuntime.h"
#include "game/ui/CarouselFeatured.h"
#include "game/ui/IconGrid.h"
#include "game/ui/MenuScene.h"
#include "tests/support/GameTestEnvironment.h"

// The catalogue's categories, all on the carousel, in its order.
inline const std::vector<std::string> kCarouselIds = {"aurora",  "bridges", "canyons",
                                                      "deserts", "forests", "glaciers"};

// A cached catalogue document listing `ids`, all on the carousel.
std::string catalogueOf(const std::vector<std::string>& ids);

class GridTestScene : public MenuScene {
  public:
    static engine::RefPtr<GridTestScene> create();

    // A grid of `ids` (category thumbnails, store icons) between `top` and `bottom`.
    bool showGrid(const std::vector<std::string>& ids, float top, float bottom = 0);
    // The strip at (0, y) and the carousel's request; false when none is requested.
    bool showCarousel(float y);

    IconGrid grid;
    FeaturedCarousel featured;
    std::vector<std::string> gridIds;
    // List indices of the grid's taps and ids of the carousel's centre taps, in order.
    std::vector<std::size_t> gridTaps;
    std::vector<std::string> carouselTaps;
    int gridCompletions = 0;
    int carouselCompletions = 0;
    // The thumbnail loads of this id fail (the loader answers without a texture).
    std::string failingId;

  private:
    bool build();
    std::string failingFile(const std::string& file) const;
    bool stripTouch_ = false;
};

class GridTest : public ::testing::Test {
  protected:
    static constexpr float kW = 640, kH = 1136;

    GridTest();
    ~GridTest() override;

    // The scene, running as the first scene.
    GridTestScene* run();
    // Steps frames in real time (workers decode meanwhile) until done() holds, for at most ten
    // seconds.
    bool waitFor(const std::function<bool()>& done);
    std::vector<std::string> takeSounds();
    // Writes the category thumbnail of a catalogue category where the game looks for it.
    void writeThumbnail(const std::string& id, engine::Color4B colour);
    // A finger down at `from`, moved by `step` `moves` times (a frame each), not yet lifted.
    void hold(engine::Vec2 from, engine::Vec2 step, int moves);

    std::unique_ptr<GameTestEnvironment> env;
    std::unique_ptr<engine::HeadlessRuntime> runtime;
    engine::Vec2 finger;
};
