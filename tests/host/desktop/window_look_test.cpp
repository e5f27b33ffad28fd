// The window is the game's: its title, and the game's icon.

#include <gtest/gtest.h>

#include <algorithm>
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
    // A picture, not an empty square: solid in the middle, and not one colour throughout.
    const std::uint32_t centre =
        icon->pixels()[std::size_t(icon->height() / 2 * icon->width() + icon->width() / 2)];
    EXPECT_EQ(centre >> 24, 255u);
    EXPECT_TRUE(std::any_of(icon->pixels().begin(), icon->pixels().end(),
                            [&](std::uint32_t p) { return p != centre; }));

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
