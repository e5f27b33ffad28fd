// The selection grid on the real scenes: geometry, loading one thumbnail at a time, scrolling,
// the weekly lock and the grid rebuilt after a saved game is dropped.

#include <string>
#include <vector>

#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/PuzzleIcon.h"
#include "game/play/GameHelper.h"
#include "tests/game/scenes/select/SelectWorld.h"
#include "tests/support/RealTime.h"

using engine::Vec2;

namespace {

bool hasLock(const engine::Node* icon) {
    // An icon's lock is known by the frame it displays, not by a name or tag. Only direct children
    // are looked at, and those that are not sprites are passed over.
    const engine::SpriteFrame* lock =
        engine::SpriteFrameCache::shared().getSpriteFrameByName(PuzzleSelectBase::kLockFrame);
    for (const auto& child : icon->getChildren()) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(child.get());
        if (sprite && sprite->isFrameDisplayed(lock)) return true;
    }
    return false;
}

TEST_F(SelectTest, FifteenPuzzlesOn1136ScrollBy24InTheNarrowColumns) {
    PuzzleSelectBase* scene = showCategory("free_pack");
    ASSERT_TRUE(scene);
    const IconGrid& grid = scene->getGrid();
    // Fifteen icons in three columns make five rows, 30 + 5 * 202 = 1040 high. The top bar takes
    // 120 of the 1136, leaving a viewport of 1016, and 1040 - 1016 = 24 is what can be scrolled.
    EXPECT_FLOAT_EQ(grid.getViewport(), 1016);
    EXPECT_FLOAT_EQ(grid.getContentHeight(), 1040);
    EXPECT_TRUE(grid.isScrollable());
    EXPECT_FLOAT_EQ(grid.getMaximumScroll(), 24);
    ASSERT_TRUE(grid.getScrollBar());
    // Place-holders at once, in every slot; the icons follow one thumbnail at a time.
    ASSERT_EQ(grid.getPlaceHolders().size(), 15u);
    EXPECT_FALSE(scene->isReady());
    EXPECT_LT(grid.getLoaded(), 15u);
    // The slide menu is absent while the thumbnails load and is expected only once the scene is
    // ready, as checked at the end.
    EXPECT_FALSE(scene->getSlideMenu());
    // These columns lie 201.5 apart, against 206.5 in a grid that does not scroll; the first
    // column is the same in both.
    const float columns[] = {113.5f, 315, 516.5f};
    for (std::size_t slot = 0; slot < 15; ++slot) {
        EXPECT_FLOAT_EQ(grid.getPlaceHolders()[slot]->getPositionX(), columns[slot % 3]);
        // The whole-number division gives the row. Slot 7 is in row 2 and column 1, so it sits at
        // x 315 and y 1016 - 116 - 404 = 496.
        EXPECT_FLOAT_EQ(grid.getPlaceHolders()[slot]->getPositionY(),
                        1016 - 116 - 202 * float(slot / 3));
    }
    std::size_t seen = grid.getLoaded();
    ASSERT_TRUE(waitReady(scene));
    EXPECT_GE(grid.getLoaded(), seen);
    ASSERT_EQ(grid.getIcons().size(), 15u);
    // An icon has to take exactly the place its place-holder held, or the grid would shift as it
    // loads.
    for (std::size_t slot = 0; slot < 15; ++slot)
        EXPECT_EQ(grid.getIcons()[slot]->getPosition(),
                  grid.getPlaceHolders()[slot]->getPosition());
    ASSERT_TRUE(scene->getSlideMenu());
    EXPECT_EQ(scene->getSlideMenu()->getLocalZOrder(), PuzzleSelectBase::kSlideMenuZOrder);
}

TEST_F(SelectTest, ThreePuzzlesMakeOneRowThatDoesNotScroll) {
    // The percentages become 12, 17 and 21, so the expected order 11, 7, 2 is the most complete
    // first and the reverse of the order in which they were saved.
    for (int index : {2, 7, 11})
        saveGame("free_pack", index, 10 + index);
    PuzzleSelectBase* scene = showActive();
    ASSERT_TRUE(scene);
    ASSERT_TRUE(waitReady(scene));
    const IconGrid& grid = scene->getGrid();
    EXPECT_EQ(indicesOf(scene), (std::vector<int>{11, 7, 2}));
    // One row is 30 + 202 = 232 high, well inside the viewport, hence no scroll bar and the wider
    // columns below.
    EXPECT_FLOAT_EQ(grid.getContentHeight(), 232);
    EXPECT_FALSE(grid.isScrollable());
    EXPECT_FALSE(grid.getScrollBar());
    const float columns[] = {113.5f, 320, 526.5f};
    for (std::size_t slot = 0; slot < 3; ++slot)
        EXPECT_FLOAT_EQ(grid.getIcons()[slot]->getPositionX(), columns[slot]);
    // A drag moves nothing.
    runtime->drag({320, 600}, {320, 400}, 5);
    // Half a second is longer than a fling lasts, so a late movement would show here too.
    runtime->advance(0.5);
    EXPECT_FLOAT_EQ(grid.getGridLayer()->getPositionY(), 0);
}

TEST_F(SelectTest, FlingCarriesTheLastMovementFiveTimesFurtherIn025Seconds) {
    PuzzleSelectBase* scene = showCategory(Lobby::sharedLobby()->getPremiumPackId());
    ASSERT_TRUE(scene);
    const IconGrid& grid = scene->getGrid();
    ASSERT_TRUE(grid.isScrollable());
    const float maximum = grid.getMaximumScroll();
    // Nine rows are 30 + 1818 = 1848 high; less the viewport of 1016 this leaves 832 to scroll.
    EXPECT_FLOAT_EQ(maximum, 30 + 9 * 202 - 1016);
    const engine::Layer* layer = grid.getGridLayer();

    // While still loading the grid already scrolls: up by 20 a frame, four times.
    Vec2 finger{320, 400};
    // Each touch event gets its own frame, so the last movement before the release is 20 and not
    // the whole 80.
    runtime->touchDown(0, finger);
    runtime->step();
    for (int i = 0; i < 4; ++i) {
        finger.y += 20;
        runtime->touchMove(0, finger);
        runtime->step();
    }
    EXPECT_FLOAT_EQ(layer->getPositionY(), 80);
    runtime->touchUp(0);
    runtime->step();
    // The release carries the last movement five times further: 5 * 20 = 100, from 80 to 180.
    // After 0.1 seconds the grid is still between the two; the next 0.2 take it past the 0.25
    // seconds of the fling.
    runtime->advance(0.1);
    EXPECT_GT(layer->getPositionY(), 80);
    EXPECT_LT(layer->getPositionY(), 180);
    runtime->advance(0.2);
    EXPECT_FLOAT_EQ(layer->getPositionY(), 180);
    // Nothing opened by the drag.
    EXPECT_FALSE(scene->getDialogs().overlay().isShown());

    // A fling past the end stops at the end.
    ASSERT_TRUE(waitReady(scene));
    // The finger goes on from where the first drag ended, and the grid from 180. Twenty moves of
    // 30 bring it to 780, and the fling would add 150 to make 930, so it has to be held at 832.
    runtime->touchDown(0, finger);
    runtime->step();
    for (int i = 0; i < 20; ++i) {
        finger.y += 30;
        runtime->touchMove(0, finger);
        runtime->step();
    }
    runtime->touchUp(0);
    runtime->advance(0.5);
    EXPECT_FLOAT_EQ(layer->getPositionY(), maximum);
    EXPECT_FALSE(scene->getDialogs().overlay().isShown());
}

TEST_F(SelectTest, InTheThirdWeekLaterWeeklyPuzzlesShowTheLockAndIgnoreTaps) {
    // The schedule has to be stored before the scene is made. The lobby is also fetched only after
    // this call, because it relaunches the services.
    releaseWeekly(3);
    PuzzleSelectBase* scene = showWeekly();
    ASSERT_TRUE(scene);
    ASSERT_TRUE(waitReady(scene));
    const Lobby* lobby = Lobby::sharedLobby();
    EXPECT_EQ(scene->getCategoryId(), lobby->getPuzzleOfTheWeekId());
    ASSERT_EQ(scene->getList().size(), std::size_t(lobby->getPuzzleOfTheWeekSize()));
    // No sorting, even with stars and saved games.
    saveGame(lobby->getPuzzleOfTheWeekId(), 3, 50);
    // In a category's order the saved puzzle 3 would now lead and the starred puzzle 2 would
    // follow; the weekly list has to stay 1, 2, 3 and so on after the reload.
    awardStars(lobby->getPuzzleOfTheWeekId(), 2, 5);
    scene->reloadPuzzleIcons();
    for (std::size_t slot = 0; slot < scene->getList().size(); ++slot) {
        SCOPED_TRACE(slot);
        // Slots count from 0 and puzzles from 1. With three released, slots 0 to 2 hold puzzles 1
        // to 3 without a lock, and the first lock is on slot 3, puzzle 4.
        EXPECT_EQ(scene->getList()[slot].index, int(slot) + 1);
        EXPECT_EQ(hasLock(scene->getGrid().getIcons()[slot]), slot >= 3);
    }

    tap(iconCentre(scene, 3));
    runtime->advance(0.5);
    EXPECT_FALSE(scene->getDialogs().overlay().isShown());
    // Zero means that no puzzle was chosen, as indices start at 1.
    EXPECT_EQ(scene->getSelectedPuzzle(), 0);

    tap(iconCentre(scene, 1));
    EXPECT_EQ(scene->getSelectedPuzzle(), 2);
    EXPECT_TRUE(scene->getDialogs().isDifficultyShown());
    // The dialog has to be closed, and given time to go, before the next tap can reach the grid.
    // Puzzle 2 has no saved game and got the difficulty dialog; puzzle 3 has one and gets the
    // progress dialog.
    runtime->pressBack();
    runtime->advance(0.5);
    tap(iconCentre(scene, 2));
    EXPECT_EQ(scene->getSelectedPuzzle(), 3);
    EXPECT_TRUE(scene->getDialogs().isProgressShown());
}

TEST_F(SelectTest, TapsOnlyOnceReadyAndNeverThroughTheTopBar) {
    PuzzleSelectBase* scene = showCategory(Lobby::sharedLobby()->getPremiumPackId());
    ASSERT_TRUE(scene);
    // Loading: the icons in so far open nothing.
    ASSERT_TRUE(stepUntil(*runtime, [&] { return scene->getGrid().getLoaded() > 0; }));
    // Loading may already be over by this frame, and then a tap would rightly open a dialog, so
    // the check is made only while it is still under way.
    if (!scene->isReady()) {
        tap(iconCentre(scene, 0));
        runtime->advance(0.5);
        EXPECT_FALSE(scene->getDialogs().overlay().isShown());
    }
    ASSERT_TRUE(waitReady(scene));
    // Up by 100 and a fling of 100 more: the first row now lies under the bar.
    runtime->drag({320, 400}, {320, 500}, 5);
    runtime->advance(0.5);
    // The drag makes five moves of 20, and five times the last one is the further 100. The cases
    // below depend on this position, so the test stops here if it differs.
    ASSERT_FLOAT_EQ(scene->getGrid().getGridLayer()->getPositionY(), 200);
    const Vec2 underBar = iconCentre(scene, 0);
    ASSERT_GT(underBar.y, 1136 - 120);
    tap(underBar);
    runtime->advance(0.5);
    EXPECT_FALSE(scene->getDialogs().overlay().isShown());
    EXPECT_EQ(scene->getSelectedPuzzle(), 0);
    // A jiggle that stays within 5 units of its start but last moved 6: neither scroll nor tap.
    const Vec2 icon = iconCentre(scene, 4);
    runtime->touchDown(0, icon);
    runtime->step();
    runtime->touchMove(0, icon + Vec2{0, 5});
    runtime->step();
    // This move runs from 5 above the start to 1 below it, so it is 6 long although the finger
    // ends only 1 away from where it began.
    runtime->touchMove(0, icon + Vec2{0, -1});
    runtime->step();
    runtime->touchUp(0);
    runtime->advance(0.5);
    EXPECT_FALSE(scene->getDialogs().overlay().isShown());
    EXPECT_FALSE(scene->getGrid().isScrolling());

    // The same icon opens with a plain tap, which shows that the movement, and not the place, held
    // back the dialog above.
    tap(iconCentre(scene, 4));
    EXPECT_TRUE(scene->getDialogs().isDifficultyShown());
    EXPECT_EQ(scene->getSelectedPuzzle(), scene->getList()[4].index);
}

TEST_F(SelectTest, WarningThenContinueMovesThePuzzleAtOnceAndKeepsTheScroll) {
    saveGame("free_pack", 9, 60);
    saveGame("free_pack", 14, 30);
    PuzzleSelectBase* scene = showCategory("free_pack");
    ASSERT_TRUE(scene);
    ASSERT_TRUE(waitReady(scene));
    ASSERT_EQ(indicesOf(scene)[0], 9);
    // Four moves of 5 and a fling of 25 would reach 45, more than the 24 this grid can scroll, so
    // it comes to rest at its end. Any position above 0 serves the later comparison.
    runtime->drag({320, 400}, {320, 420}, 4);
    runtime->advance(0.5);
    const float scrolled = scene->getGrid().getGridLayer()->getPositionY();
    ASSERT_GT(scrolled, 0);

    DifficultyDialog& dialogs = scene->getDialogs();
    tap(iconCentre(scene, 0));
    runtime->advance(0.5);
    ASSERT_TRUE(dialogs.isProgressShown());
    tap(dialogs.getNewGameButton()->convertToWorldSpace(
        {dialogs.getNewGameButton()->getContentSize().width / 2,
         dialogs.getNewGameButton()->getContentSize().height / 2}));
    runtime->advance(0.5);
    ASSERT_TRUE(dialogs.isWarningShown());
    engine::Node* go = dialogs.getContinueButton();
    tap(go->convertToWorldSpace({go->getContentSize().width / 2, go->getContentSize().height / 2}));
    // No time is advanced after the tap on the continue button: the dropped game, the next dialog
    // and the new order all have to be there after the single frame that a tap runs.
    EXPECT_FALSE(GameHelper::sharedHelper()->isPuzzleStateSaved("free_pack", 9));
    EXPECT_TRUE(dialogs.isDifficultyShown());
    EXPECT_EQ(scene->getSelectedPuzzle(), 9);
    // At once: 14 leads, 9 sits among the puzzles not in progress, by index.
    const std::vector<int> order = indicesOf(scene);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 10),
              (std::vector<int>{14, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const IconGrid& grid = scene->getGrid();
    ASSERT_EQ(grid.getIcons().size(), 15u);
    // Unlike the first load, the rebuilt grid has to be complete without any waiting.
    EXPECT_TRUE(grid.isComplete());
    // Puzzle 14 takes slot 0, so puzzles 1 to 9 sit in the slots equal to their indices.
    EXPECT_EQ(dynamic_cast<const PuzzleIcon*>(grid.getIcons()[9])->getId(), 9);
    EXPECT_FALSE(dynamic_cast<const PuzzleIcon*>(grid.getIcons()[9])->isPuzzleStateSaved());
    EXPECT_FLOAT_EQ(grid.getGridLayer()->getPositionY(), scrolled);
    // The rebuilt grid holds icons only, and still scrolls.
    EXPECT_EQ(grid.getGridLayer()->getChildrenCount(), 15u);
    EXPECT_TRUE(grid.getScrollBar());
}

TEST_F(SelectTest, InProgressGridLosesTheDroppedPuzzleAndItsRow) {
    for (int index = 1; index <= 4; ++index)
        saveGame("free_pack", index, 10 * index);
    PuzzleSelectBase* scene = showActive();
    ASSERT_TRUE(scene);
    ASSERT_TRUE(waitReady(scene));
    EXPECT_EQ(indicesOf(scene), (std::vector<int>{4, 3, 2, 1}));
    // Four puzzles need two rows, 434 high; the fourth stands alone in the second.
    EXPECT_FLOAT_EQ(scene->getGrid().getContentHeight(), 30 + 2 * 202);

    // Only the saved flag is cleared. The stored 30 percent stays behind and must not keep the
    // puzzle in the list, whose three others fit in one row.
    GameHelper::sharedHelper()->setPuzzleStateSaved("free_pack", 3, false);
    scene->reloadPuzzleIcons();
    EXPECT_EQ(indicesOf(scene), (std::vector<int>{4, 2, 1}));
    EXPECT_FLOAT_EQ(scene->getGrid().getContentHeight(), 232);
    EXPECT_EQ(scene->getGrid().getIcons().size(), 3u);
    EXPECT_EQ(scene->getGrid().getGridLayer()->getChildrenCount(), 3u);
}

}  // namespace
