// The help pages on the real game scene: shown by themselves on the first game only, paged
// through by taps, opened from the menu and closed by the back key.

#include <optional>

#include "engine/io/SettingsStore.h"
#include "engine/render/Image.h"
#include "tests/game/ingame/IngameFixture.h"

namespace {

TEST_F(IngameTest, HelpOpensByItselfOnTheFirstGameOnlyAndPagesThrough) {
    engine::SettingsStore::shared().setBoolForKey("newbie", true);
    start();
    ASSERT_TRUE(game->getHelp()->isShown());
    EXPECT_EQ(game->getHelp()->getPage(), 1);
    // The pages cover the bar: a tap turns the page instead of working the filter.
    tapNode(game->getTray()->getFilterButton());
    EXPECT_EQ(game->getHelp()->getPage(), 2);
    EXPECT_FALSE(game->getTray()->isEdgeFilterOn());
    runtime->tap({320, 700});
    settle(0.2);
    EXPECT_EQ(game->getHelp()->getPage(), 3);
    runtime->tap({320, 700});
    settle(0.2);
    EXPECT_FALSE(game->getHelp()->isShown());
    EXPECT_EQ(game->getHelp()->getPage(), 0);

    start();
    EXPECT_FALSE(game->getHelp()->isShown());
    // From the menu, and the back key closes it.
    tapNode(game->getMenu()->getButton());
    tapMenuItem("help");
    EXPECT_FALSE(game->getMenu()->isShown());
    EXPECT_EQ(game->getHelp()->getPage(), 1);
    runtime->pressBack();
    EXPECT_FALSE(game->getHelp()->isShown());
    EXPECT_TRUE(game->isReady());
}

}  // namespace

namespace {

// Premultiplied ARGB of a screen point (design units) in a picture of the frame.
std::uint32_t pixelUnder(const engine::Image& picture, engine::Vec2 at) {
    const float sx = float(picture.width()) / 640, sy = float(picture.height()) / 1136;
    return picture.pixel(int(at.x * sx), int((1136 - at.y) * sy));
}

int brightness(std::uint32_t argb) {
    return int((argb >> 16) & 0xff) + int((argb >> 8) & 0xff) + int(argb & 0xff);
}

TEST_F(IngameTest, FirstGameHelpCoversTheGearAndKeepsItsTap) {
    engine::SettingsStore::shared().setBoolForKey("newbie", true);
    start();
    ASSERT_EQ(game->getHelp()->getPage(), 1);
    const engine::Node* gear = game->getMenu()->getButton();
    const engine::Vec2 centre = gear->convertToWorldSpace(
        {gear->getContentSize().width / 2, gear->getContentSize().height / 2});
    const std::string path = env->writablePath() + "help.png";
    ASSERT_TRUE(runtime->screenshot(path));
    const std::optional<engine::Image> dimmed = engine::Image::fromFile(path);

    // A tap on the gear turns the page; the menu stays shut.
    tapNode(gear);
    EXPECT_EQ(game->getHelp()->getPage(), 2);
    EXPECT_FALSE(game->getMenu()->isShown());
    // A cancelled press on it (the window lost focus) turns nothing.
    runtime->touchDown(0, centre);
    runtime->step();
    runtime->touchCancel(0);
    settle(0.5);
    EXPECT_EQ(game->getHelp()->getPage(), 2);
    EXPECT_FALSE(game->getMenu()->isShown());
    tapNode(gear);
    tapNode(gear);
    EXPECT_FALSE(game->getHelp()->isShown());
    EXPECT_FALSE(game->getMenu()->isShown());

    ASSERT_TRUE(runtime->screenshot(path));
    const std::optional<engine::Image> plain = engine::Image::fromFile(path);
    ASSERT_TRUE(dimmed && plain);
    EXPECT_LT(brightness(pixelUnder(*dimmed, centre)), brightness(pixelUnder(*plain, centre)) / 2);
}

TEST_F(IngameTest, SpotlightsStayOnTheScreen) {
    start();
    game->getHelp()->show();
    for (int page = 2; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const engine::Node* layer = game->getHelp()->getPageLayer(page);
        ASSERT_TRUE(layer);
        int spotlights = 0;
        for (const auto& child : layer->getChildren()) {
            const engine::Rect box = child->getBoundingBox();
            // The arrows come from below and the text sits high; the spotlight is over the bar.
            if (box.minY() > 40) continue;
            ++spotlights;
            EXPECT_GE(box.minX(), 0);
            EXPECT_LE(box.maxX(), 640);
            EXPECT_GE(box.minY(), 0);
        }
        EXPECT_GE(spotlights, 1);
    }
}

}  // namespace
