// The help pages on the real game scene: shown by themselves on the first game only, paged
// through by taps, opened from the menu and closed by the back key.

#include "engine/io/SettingsStore.h"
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
