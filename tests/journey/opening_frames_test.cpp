// What the player sees between the launch and the lobby: the splash, then the lobby, and never a
// blank screen between them.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/SplashScene.h"
#include "tests/journey/JourneyWorld.h"

namespace {

// The share of the frame's pixels that are plain white or plain black.
double blankShare(const engine::Image& frame) {
    std::size_t blank = 0;
    for (const std::uint32_t p : frame.pixels())
        if ((p & 0xffffffu) == 0xffffffu || (p & 0xffffffu) == 0) ++blank;
    return double(blank) / double(frame.pixels().size());
}

TEST_F(JourneyWorld, NoBlankFrameShowsBetweenTheSplashAndTheLobby) {
    const std::string shot = world.env().writablePath() + "frame.png";
    int frames = 0, splashFrames = 0, lobbyFrames = 0;
    double worst = 0;
    onEachFrame = [&] {
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        if (!scene || !runtime->screenshot(shot)) return;
        const std::optional<engine::Image> frame = engine::Image::fromFile(shot);
        ASSERT_TRUE(frame);
        ++frames;
        if (probe::findInScene<SplashScene>(*scene)) ++splashFrames;
        if (probe::findInScene<LobbyScene>(*scene)) ++lobbyFrames;
        worst = std::max(worst, blankShare(*frame));
    };
    launch();
    onEachFrame = {};
    EXPECT_GT(splashFrames, 0);
    EXPECT_GT(lobbyFrames, 0);
    EXPECT_EQ(splashFrames + lobbyFrames, frames) << "a frame showed neither";
    EXPECT_LT(worst, 0.5) << "a frame was mostly blank";
}

}  // namespace
