// Leaving the game scene for its origin, and the weekly puzzle's category offer at its end.

#include "engine/io/SettingsStore.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Scene.h"
#include "game/app/MivoGame.h"
#include "game/catalogue/ContentServer.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "game/play/GameHelper.h"
#include "game/play/PlayEntry.h"
#include "tests/game/ingame/IngameFixture.h"

namespace {

using LeavingTest = IngameTest;

// Each case builds its scene straight from createPuzzleScene() so that the origin can be passed
// in. The fixture's game pointer is then aimed at that scene's first child, because the tap
// helpers act on it.
TEST_F(LeavingTest, QuitGoesToTheSceneOfOriginAndShowsTheAdOnlyOnTheWayToTheLobby) {
    struct Case {
        int origin;
        const char* to;
        bool ad;
    };
    // Origins 1, 2, 3 and 5 each lead back to their own scene without an ad. Origin 9 has no scene
    // of its own here and ends like 4, in the lobby with one ad.
    for (const Case& c : {Case{1, "puzzle select", false}, Case{2, "active puzzles", false},
                          Case{3, "weekly puzzles", false}, Case{4, "lobby", true},
                          Case{5, "create your own", false}, Case{9, "lobby", true}}) {
        SCOPED_TRACE(c.origin);
        // Both records outlive a pass of the loop, so they are emptied here. Otherwise the checks
        // for exactly one scene reached and for the ad count would add up over the cases.
        leftTo.reached.clear();
        env->host().calls.clear();
        engine::RefPtr<engine::Scene> scene =
            play::createPuzzleScene("free_pack", 2, 4, false, c.origin);
        ASSERT_TRUE(scene);
        game = static_cast<GameScene*>(scene->getChildren().front().get());
        // Only the first pass finds no running scene. Later passes replace the one that the
        // previous quit led to. The cast gives both arms of the conditional the type void.
        runtime->director().getRunningScene() ? runtime->director().replaceScene(scene)
                                              : (void)runtime->director().runWithScene(scene);
        waitForLoad(*runtime, *game);
        ASSERT_TRUE(game->isReady());

        tapNode(game->getMenu()->getButton());
        tapMenuItem("quit");
        ASSERT_EQ(leftTo.reached.size(), 1u);
        EXPECT_EQ(leftTo.reached[0].name, c.to);
        EXPECT_EQ(runtime->director().getRunningScene(), leftTo.reached[0].scene);
        EXPECT_EQ(env->host().callsTo("showFullscreenAd").size(), c.ad ? 1u : 0u);
        // The unfinished puzzle was saved on the way out.
        EXPECT_TRUE(GameHelper::sharedHelper()->isPuzzleStateSaved("free_pack", 2));
        // The puzzle select scene shows one category, so it must be handed the one the puzzle came
        // from.
        if (c.origin == 1) {
            EXPECT_EQ(leftTo.category, "free_pack");
        }
    }
}

// Origin 2 normally leads to the active puzzles, as in the quit test. Solving the only active
// puzzle empties that list, so back goes to the lobby instead and the lobby's ad comes with it.
TEST_F(LeavingTest, SolvedPuzzleFromTheActiveListReturnsToTheLobbyWhenNoneIsLeft) {
    engine::RefPtr<engine::Scene> scene = play::createPuzzleScene("free_pack", 1, 4, false, 2);
    ASSERT_TRUE(scene);
    game = static_cast<GameScene*>(scene->getChildren().front().get());
    ASSERT_TRUE(runtime->director().runWithScene(scene));
    waitForLoad(*runtime, *game);
    ASSERT_TRUE(game->isReady());
    for (const auto& p : game->getAllPieces()) {
        // A piece with getStorePiece() set is not on the board yet, so it is moved there before
        // placePieces() locks it at its correct spot.
        if (p->getStorePiece()) putOnBoard(p.get(), p->getCorrectPosition());
        game->placePieces(p.get(), false);
    }
    settle(2);
    ASSERT_TRUE(game->isSolved());
    // The fallback to the lobby depends on this count being 0. With another puzzle still active,
    // the check below would be testing a different path.
    ASSERT_EQ(MyCollection::sharedCollection()->getActivePuzzlesCount(), 0);
    runtime->pressBack();
    EXPECT_EQ(leftTo.names(), std::vector<std::string>{"lobby"});
    EXPECT_EQ(env->host().callsTo("showFullscreenAd").size(), 1u);
}

// With the weekly route removed, origin 3 has nowhere to go. The scene then pops itself and
// uncovers whatever it was pushed on, without reaching any route.
TEST_F(LeavingTest, WithoutTheSceneOfOriginTheScenePopsItself) {
    leftTo.remove(&Routes::weeklyPuzzles);
    // A plain scene has to be running first, so that the pop has something to return to and the
    // test can recognise it.
    engine::RefPtr<engine::Scene> under = engine::Scene::create();
    ASSERT_TRUE(runtime->director().runWithScene(under));
    runtime->step();
    engine::RefPtr<engine::Scene> scene = play::createPuzzleScene("free_pack", 1, 4, false, 3);
    game = static_cast<GameScene*>(scene->getChildren().front().get());
    runtime->director().pushScene(scene);
    waitForLoad(*runtime, *game);
    ASSERT_TRUE(game->isReady());
    runtime->pressBack();
    runtime->step();
    EXPECT_TRUE(leftTo.reached.empty());
    EXPECT_EQ(runtime->director().getRunningScene(), under.get());
}

}  // namespace

namespace {

class OfferTest : public IngameTest {
  protected:
    // Locks every piece at its correct position, then steps the runtime briefly instead of
    // settling. The caller can then still see the time between the solved puzzle and the offer.
    void solve() {
        for (const auto& p : game->getAllPieces()) {
            if (p->getStorePiece()) putOnBoard(p.get(), p->getCorrectPosition());
            game->placePieces(p.get(), false);
        }
        runtime->step(2);
    }
    // The catalogue arrives from the content server in real time; the offer is decided when the
    // game scene loads, so the catalogue must be in by then.
    void startOnceOnline(const PuzzleChoice& choice) {
        ASSERT_TRUE(
            waitInRealTime(*runtime, [] { return Lobby::sharedLobby()->getInternetAvailable(); }));
        start(choice);
    }
};

// The offer waits for the stars: nothing is shown right after solving, and the category appears
// once the scene has settled. While it is up, back only hides it, and a second press is needed to
// leave.
TEST_F(OfferTest, WeeklyPuzzleOffersItsCategoryAfterTheStarsAndBackClosesTheOfferFirst) {
    std::vector<std::string> shown;
    int hidden = 0;
    startOnceOnline({.category = "puzzle_of_the_week", .index = 2});
    // Two recorders stand in for the real dialog. The first collects the category passed on
    // showing, the second counts how often the offer is hidden.
    game->getCategoryOffer().setDialog(
        {[&shown](const std::string& id) { shown.push_back(id); }, [&hidden]() { ++hidden; }});
    const std::string category = Lobby::sharedLobby()->getPuzzleOfTheWeekId(2);
    ASSERT_FALSE(category.empty());
    EXPECT_EQ(game->getCategoryOffer().getCategory(), category);
    solve();
    ASSERT_TRUE(game->isSolved());
    EXPECT_TRUE(shown.empty());
    settle(4);
    EXPECT_EQ(shown, std::vector<std::string>{category});
    EXPECT_TRUE(game->getCategoryOffer().isShown());

    runtime->pressBack();
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(game->getCategoryOffer().isShown());
    EXPECT_TRUE(leftTo.reached.empty());
    runtime->pressBack();
    EXPECT_EQ(leftTo.names(), std::vector<std::string>{"lobby"});
}

TEST_F(OfferTest, OfferComesAtTheCardsTimingAfterTheStarsAndOnlyOnline) {
    struct Case {
        const char* name;
        // Pieces along one side of the square, so 4 cuts 16 pieces and 9 cuts 81.
        int pieces;
        bool online;
        int stars;
    };
    // Offline last: it points the catalogue at a port where nothing listens.
    const Case cases[] = {
        {"one star", 4, true, 1}, {"three stars", 9, true, 3}, {"offline", 4, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.online) {
            // The address and the zeroed update time go in before the services are relaunched, so
            // the new lobby starts out with both.
            ASSERT_TRUE(ContentServer::setBaseUrl("http://127.0.0.1:1/"));
            MivoGame::sharedGame()->settings().setDoubleForKey("store_update_scheduled_time", 0);
            env->relaunchServices();
            // The returned lobby is ignored. The call is made to bring the lobby up, and the
            // message box awaited next shows that its attempt has ended.
            Lobby::sharedLobby();
            ASSERT_TRUE(
                waitInRealTime(*runtime, [] { return !engine::recordedMessageBoxes().empty(); }));
        }
        ASSERT_TRUE(waitInRealTime(
            *runtime, [&c] { return Lobby::sharedLobby()->getInternetAvailable() == c.online; }));
        start({.pieces = c.pieces, .category = "puzzle_of_the_week", .index = 2});
        std::vector<std::string> shown;
        game->getCategoryOffer().setDialog(
            {[&shown](const std::string& id) { shown.push_back(id); }, [] {}});
        // The id of the weekly puzzle is known offline too. The empty offer in that case therefore
        // comes from being offline and not from a missing category.
        const std::string category = Lobby::sharedLobby()->getPuzzleOfTheWeekId(2);
        ASSERT_FALSE(category.empty());
        EXPECT_EQ(game->getCategoryOffer().getCategory(), c.online ? category : "");

        for (const auto& p : game->getAllPieces()) {
            if (p->getStorePiece()) putOnBoard(p.get(), p->getCorrectPosition());
            game->placePieces(p.get(), false);
        }
        // The time until the offer is counted from the moment the puzzle is solved, so the runtime
        // stops as soon as that happens. The fixed steps in solve() would run past that moment.
        ASSERT_TRUE(runtime->runUntil([this] { return game->isSolved(); }, 1));
        ASSERT_EQ(game->getCompletionCard()->getStarCount(), c.stars);
        // One star gives 0.2 + 0.6 = 0.8 and three stars give 0.2 + 1.8 = 2.0. The clock stops
        // 0.05 before that time, where nothing may be shown, and then moves to 0.05 after it,
        // where the offer must be up if online.
        const double due = 0.2 + 0.6 * c.stars;
        runtime->advance(due - 0.05);
        EXPECT_TRUE(shown.empty());
        runtime->advance(0.1);
        EXPECT_EQ(shown,
                  c.online ? std::vector<std::string>{category} : std::vector<std::string>{});
    }
}

TEST_F(OfferTest, NoOfferOutsideTheWeeklyPuzzleOrForACollectedCategory) {
    startOnceOnline({});
    EXPECT_TRUE(game->getCategoryOffer().getCategory().empty());
    const std::string category = Lobby::sharedLobby()->getPuzzleOfTheWeekId(1);
    // The category is collected before the scene starts, because the scene settles its offer while
    // loading and a later addition would not be seen.
    MyCollection::sharedCollection()->addNewCategory(category);
    start({.category = "puzzle_of_the_week", .index = 1});
    EXPECT_TRUE(game->getCategoryOffer().getCategory().empty());
}

// A puzzle opened straight away (the desktop's --puzzle) leaves for the scene that lists it, like
// a puzzle started there; the quit test above follows each origin to its scene.
TEST(PuzzleOpenedStraightAway, LeavesForTheSelectionSceneOfItsCategory) {
    struct Case {
        const char* category;
        int origin;
    };
    for (const Case c : {Case{"free_pack", GameScene::kFromPuzzleSelect},
                         Case{"social_pack", GameScene::kFromPuzzleSelect},
                         Case{"premium_pack", GameScene::kFromPuzzleSelect},
                         Case{"mosaics", GameScene::kFromPuzzleSelect},
                         Case{"puzzle_of_the_week", GameScene::kFromWeeklyPuzzles},
                         Case{"create_your_own", GameScene::kFromCreateYourOwn}}) {
        // The category is added to the message because the loop sets no trace, so a failure would
        // otherwise not tell which case it was.
        EXPECT_EQ(play::selectionOriginOf(c.category), c.origin) << c.category;
    }
}

}  // namespace
