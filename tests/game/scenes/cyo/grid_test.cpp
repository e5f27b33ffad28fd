// The selection scene of the player's own puzzles: the create tile first, the puzzles behind it,
// the delete badges after a long press and deletion through the host's confirmation.

#include <gtest/gtest.h>

#include "game/catalogue/Lobby.h"
#include "game/ui/IconGrid.h"
#include "tests/game/scenes/cyo/CYOWorld.h"

using engine::Vec2;

TEST_F(CYOWorld, TheCreateTileTakesTheFirstSlotAndPuzzlesFollowIt) {
    struct Case {
        int puzzles;
        float contentHeight;
        // Row of the last puzzle (0 the first row).
        int lastRow;
    };
    // Three slots make a row and the create tile uses one. Two puzzles fill slots 1 and 2, one
    // row, 30 + 202 = 232 high; a third goes to slot 3, which opens the second row: 30 + 404 =
    // 434.
    for (const Case& c : {Case{2, 30 + 202, 0}, Case{3, 30 + 2 * 202, 1}}) {
        SCOPED_TRACE(c.puzzles);
        // Each case needs a lobby without the puzzles of the case before. The old environment is
        // destroyed by hand because a plain assignment would build the new one while the old one
        // still lives.
        env.reset();
        env = std::make_unique<GameTestEnvironment>();
        makePuzzles(c.puzzles);
        runScene();
        IconGrid& grid = scene->grid();
        ASSERT_EQ(scene->getPuzzleList().size(), std::size_t(c.puzzles));
        EXPECT_FLOAT_EQ(grid.getContentHeight(), c.contentHeight);
        EXPECT_EQ(scene->getCreateTile()->getPosition(), grid.slotCentre(0));
        EXPECT_FLOAT_EQ(scene->getCreateTile()->getPositionX(), 113.5f);
        // 1136 - 120 - 116 = 900.
        EXPECT_FLOAT_EQ(scene->getCreateTile()->getPositionY(), kH - 120 - 116);
        ASSERT_EQ(grid.getIcons().size(), std::size_t(c.puzzles));
        for (int i = 0; i < c.puzzles; ++i) {
            ASSERT_TRUE(grid.getIcons()[i]) << i;
            EXPECT_EQ(grid.getIcons()[i]->getPosition(), grid.slotCentre(i + 1)) << i;
            EXPECT_FALSE(scene->getBadge(i)->isVisible());
        }
        const Vec2 last = grid.getIcons().back()->getPosition();
        // Compares the row only: slot 3 * lastRow is the first of its row and shares its height
        // with the others. Two puzzles end in slot 2, level with slot 0; three end in slot 3
        // itself.
        EXPECT_FLOAT_EQ(last.y, grid.slotCentre(3 * c.lastRow).y);
    }
}

TEST_F(CYOWorld, DeletingTheThirdOfFiveListsTheOthersAndNeverReusesItsIndex) {
    makePuzzles(5);
    runScene();
    Lobby* lobby = Lobby::sharedLobby();

    press(centreOf(scene->grid().getIcons()[2]), 0.6);
    ASSERT_TRUE(scene->isDeleteMode());
    // The badge only puts the question to the host; the puzzle stays listed until the answer is
    // yes.
    tap(centreOf(scene->getBadge(2)));
    ASSERT_EQ(pathsOf("showConfirmDialog").size(), 1u);
    // List positions count from 0 and puzzle indices from 1, so the badge at position 2 belongs to
    // puzzle 3.
    EXPECT_EQ(scene->getSelectedPuzzle(), 3);

    // Cancel keeps the puzzle and the badges.
    answerConfirm(false);
    EXPECT_EQ(scene->getPuzzleList(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(scene->getBadge(0)->isVisible());

    // The cancelled question is over, so the badge is tapped again to ask a new one before the yes
    // can delete anything.
    tap(centreOf(scene->getBadge(2)));
    answerConfirm(true);
    EXPECT_EQ(scene->getPuzzleList(), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_TRUE(lobby->isPuzzleDeleted(3));
    EXPECT_EQ(lobby->getTotalCYOPuzzles(), 4);
    ASSERT_EQ(scene->grid().getIcons().size(), 4u);
    // The grid closes the gap: puzzles 4 and 5 move from slots 4 and 5 to slots 3 and 4.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(scene->getBadge(i)->isVisible()) << "badges stay after a deletion";
        EXPECT_EQ(scene->grid().getIcons()[i]->getPosition(), scene->grid().slotCentre(i + 1));
    }
    EXPECT_TRUE(scene->getCreateTile());
    // Four puzzles are left, yet the next index stays 6. One derived from the count would be 5,
    // which is still in use, and since file paths come from the index a new photo would land on
    // that puzzle's own.
    EXPECT_EQ(lobby->getCreateYourOwnNextIdx(), 6);

    // A later answer to no question of this scene deletes nothing.
    answerConfirm(true);
    EXPECT_EQ(scene->getPuzzleList().size(), 4u);

    // A fresh scene lists the same.
    runScene();
    // This list was built by a new scene object, so the deletion is kept outside the scene.
    EXPECT_EQ(scene->getPuzzleList(), (std::vector<int>{1, 2, 4, 5}));
}

TEST_F(CYOWorld, ALongPressTogglesTheBadgesAndAShortTapOpensTheDialog) {
    makePuzzles(3);
    runScene();
    // One point serves all three presses, since no puzzle is added or removed and the icons keep
    // their slots.
    const Vec2 second = centreOf(scene->grid().getIcons()[1]);

    press(second, 0.6);
    EXPECT_TRUE(scene->isDeleteMode());
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(scene->getBadge(i)->isVisible());
    // The same long press that turned the mode on turns it off, even when held on an icon.
    press(second, 0.6);
    EXPECT_FALSE(scene->isDeleteMode());
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(scene->getBadge(i)->isVisible());

    // Shorter than the long press: the puzzle's new-game dialog.
    press(second, 0.3);
    EXPECT_FALSE(scene->isDeleteMode());
    EXPECT_TRUE(scene->dialogs().isDifficultyShown());
    EXPECT_EQ(scene->getSelectedPuzzle(), scene->getPuzzleList()[1]);
    EXPECT_TRUE(pathsOf("showConfirmDialog").empty());
}

// Tries two ways out of the mode: a spot on an icon but off its badge, then a spot far from the
// icons.
TEST_F(CYOWorld, InDeleteModeATapAwayFromEveryBadgeEndsIt) {
    makePuzzles(2);
    runScene();
    press(centreOf(scene->grid().getIcons()[0]), 0.6);
    ASSERT_TRUE(scene->isDeleteMode());
    // On the icon but away from its badge.
    tap(scene->grid().getIcons()[0]->convertToWorldSpace({20, 20}));
    EXPECT_FALSE(scene->isDeleteMode());
    // The tap is used up by leaving the mode. Outside it, a short tap on the same icon would open
    // the new-game dialog.
    EXPECT_FALSE(scene->dialogs().overlay().isShown());
    // The first tap ended the mode, so it has to be turned on again for the second one to have
    // something to end.
    press(centreOf(scene->grid().getIcons()[0]), 0.6);
    tap({kW / 2, 100});
    EXPECT_FALSE(scene->isDeleteMode());
    EXPECT_TRUE(pathsOf("showConfirmDialog").empty());
}
