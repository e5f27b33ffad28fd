// The display order of a category's puzzles and of the puzzles in progress.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/io/SettingsStore.h"
#include "game/catalogue/PuzzleIcon.h"

#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "game/play/GameHelper.h"
#include "game/scenes/ActivePuzzleSelectScene.h"
#include "game/scenes/PuzzleOrder.h"
#include "tests/game/scenes/select/SelectWorld.h"

namespace {

struct Record {
    int index;
    int percent;  // < 0: no saved game
    int stars;
};

struct OrderCase {
    const char* what;
    std::vector<Record> records;
    std::vector<int> expectedHead;  // the first indices of the order
};

TEST_F(SelectTest, CategoryOrderPutsGamesInProgressFirstThenStarsThenIndex) {
    const OrderCase cases[] = {
        {"nothing recorded keeps ascending indices", {}, {1, 2, 3, 4, 5}},
        {"saved before unsaved, most complete first",
         {{9, 10, 0}, {4, 70, 0}, {12, 40, 5}},
         {4, 12, 9, 1, 2}},
        {"equal percentages: more stars first, then the lower index",
         {{7, 40, 1}, {3, 40, 1}, {11, 40, 4}},
         {11, 3, 7, 1, 2}},
        {"not in progress: more stars first, ties by index",
         {{8, -1, 2}, {6, -1, 5}, {2, -1, 2}},
         {6, 2, 8, 1, 3}},
        {"a percentage without a saved game sorts among the others",
         {{5, -1, 0}, {13, 30, 0}},
         {13, 1, 2, 3, 4}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (int index = 1; index <= 15; ++index) {
            GameHelper::sharedHelper()->setPuzzleStateSaved("free_pack", index, false);
            awardStars("free_pack", index, 0);
        }
        for (const Record& r : c.records) {
            if (r.percent >= 0) {
                saveGame("free_pack", r.index, r.percent);
            } else {
                // Left behind by a game that was dropped: it must not count.
                engine::SettingsStore::shared().setIntegerForKey(
                    "percenatge_pieces_placed_free_pack_" + std::to_string(r.index), 90);
            }
            awardStars("free_pack", r.index, r.stars);
        }
        PuzzleSelectBase* scene = showCategory("free_pack");
        ASSERT_TRUE(scene);
        const std::vector<int> order = indicesOf(scene);
        ASSERT_EQ(order.size(), 15u);
        EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 5), c.expectedHead);
        // Every puzzle once.
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(sorted[i], i + 1);
        ASSERT_TRUE(waitReady(scene));
        // Icons come in display order.
        for (std::size_t slot = 0; slot < 15; ++slot) {
            const auto* icon = dynamic_cast<const PuzzleIcon*>(scene->getGrid().getIcons()[slot]);
            ASSERT_TRUE(icon);
            EXPECT_EQ(icon->getId(), order[slot]);
        }
    }
}

TEST_F(SelectTest, PremiumPackListsItsOwnSize) {
    const Lobby* lobby = Lobby::sharedLobby();
    PuzzleSelectBase* scene = showCategory(lobby->getPremiumPackId());
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getList().size(), std::size_t(lobby->getPremiumPackSize()));
    EXPECT_EQ(scene->getGrid().getPlaceHolders().size(), scene->getList().size());
}

TEST_F(SelectTest, InProgressListCollectsEverySavedGameAcrossCategoriesAndOrdersThem) {
    Lobby* lobby = Lobby::sharedLobby();
    // Own puzzles 1 to 3 exist; 2 is deleted though its saved flag stayed.
    for (int i = 0; i < 3; ++i)
        lobby->incrCreateYourIdx();
    lobby->setPuzzleDeleted(2);
    saveGame("social_pack", 4, 40);
    saveGame("free_pack", 9, 40);
    awardStars("free_pack", 9, 3);
    saveGame(lobby->getPuzzleOfTheWeekId(), 2, 75);
    saveGame(lobby->getCreateYourOwnId(), 2, 99);
    saveGame(lobby->getCreateYourOwnId(), 3, 5);
    saveGame(lobby->getPremiumPackId(), 25, 40);
    awardStars(lobby->getPremiumPackId(), 25, 3);

    PuzzleSelectBase* scene = showActive();
    ASSERT_TRUE(scene);
    const std::vector<PuzzleRef> expected = {
        {lobby->getPuzzleOfTheWeekId(), 2},
        // 40 % each: three stars before none, and among equals the collection order.
        {"free_pack", 9},
        {lobby->getPremiumPackId(), 25},
        {"social_pack", 4},
        {lobby->getCreateYourOwnId(), 3},
    };
    EXPECT_EQ(scene->getList(), expected);
    // The dialogs start on the first entry's category.
    EXPECT_EQ(scene->getCategoryId(), lobby->getPuzzleOfTheWeekId());
    ASSERT_TRUE(waitReady(scene));

    // A tap opens the progress dialog of that puzzle, in its own category.
    tap(iconCentre(scene, 3));
    EXPECT_EQ(scene->getCategoryId(), "social_pack");
    EXPECT_EQ(scene->getSelectedPuzzle(), 4);
    EXPECT_TRUE(scene->getDialogs().isProgressShown());
}

TEST_F(SelectTest, EmptyInProgressListShowsTheEmptyStateAndRepairsTheCount) {
    // The stored count says two games are in progress; no game is saved.
    GameHelper::sharedHelper()->changeActivePuzzlesCount(2);
    ASSERT_EQ(MyCollection::sharedCollection()->getActivePuzzlesCount(), 2);
    PuzzleSelectBase* scene = showActive();
    ASSERT_TRUE(scene);
    auto* active = dynamic_cast<ActivePuzzleSelectScene*>(scene);
    ASSERT_TRUE(active);
    EXPECT_TRUE(scene->getList().empty());
    ASSERT_TRUE(active->getEmptyText());
    EXPECT_TRUE(active->getEmptyText()->isVisible());
    EXPECT_FALSE(active->getEmptyText()->getString().empty());
    EXPECT_EQ(MyCollection::sharedCollection()->getActivePuzzlesCount(), 0);
    // Nothing to load: ready at once, and back still leads to the lobby.
    EXPECT_TRUE(scene->isReady());
    EXPECT_TRUE(scene->getGrid().getPlaceHolders().empty());
    runtime->pressBack();
    EXPECT_EQ(departures(), std::vector<std::string>{"lobby"});
}

}  // namespace
