// The window is the game's: its title, and an icon made from the game's own jigsaw piece.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/SdlWindow.h"
#include "engine/scene/Director.h"
#include "host/desktop/WindowIcon.h"
#include "tests/support/GameTestEnvironment.h"

namespace {

TEST(WindowLook, TitleAndIconAreTheGames) {
    GameTestEnvironment env;
    const auto icon = gameWindowIcon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width(), icon->height());
    EXPECT_GE(icon->width(), 32);
    EXPECT_LE(icon->width(), 128);
    // The piece shows on a transparent ground: solid in the middle, clear in a corner.
    const auto at = [&](int x, int y) {
        return icon->pixels()[std::size_t(y * icon->width() + x)];
    };
    EXPECT_EQ(at(icon->width() / 2, icon->height() / 2) >> 24, 255u);
    EXPECT_EQ(at(0, 0) >> 24, 0u);

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::Director::getInstance().reset();
    engine::SdlWindowOptions options;
    options.fitToDisplay = false;
    std::string error;
    auto window = engine::SdlWindow::create(options, &error);
    ASSERT_TRUE(window) << error;
    EXPECT_EQ(window->title(), "Mivo Jigsaw");
    EXPECT_TRUE(window->setIcon(*icon));
    window.reset();
    engine::Director::getInstance().reset();
}

}  // namespace
