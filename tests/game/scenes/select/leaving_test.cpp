// Leaving a selection scene: the back button and the back key only once ready, the back key
// closing a dialog first and leaving the open slide menu alone, where each scene leads and the
// advertisement on the way to the lobby; and the thumbnails leaving the texture cache with it.

#include <functional>
#include <string>
#include <vector>

#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/catalogue/Lobby.h"
#include "game/play/GameHelper.h"
#include "game/play/GameScene.h"
#include "game/scenes/ActivePuzzleSelectScene.h"
#include "tests/game/scenes/select/SelectWorld.h"
#include "tests/support/ShowScene.h"

namespace {

// Gives world coordinates, as the runtime's taps expect, for a node at any depth.
engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

TEST_F(SelectTest, BackWhileLoadingDoesNothingThenEachSceneLeadsToItsParent) {
    // Lists long enough that loading is still under way a few frames after the scene shows.
    for (int index = 1; index <= 15; ++index)
        saveGame("free_pack", index, 50);
    struct Case {
        const char* what;
        // A function rather than a scene, because opening one replaces the scene that is running;
        // each is opened only when its turn comes.
        std::function<PuzzleSelectBase*()> open;
        const char* parent;
        int ads;
    };
    const Case cases[] = {
        {"a category's puzzles", [this] { return showCategory("free_pack"); }, "categories", 0},
        {"the puzzles in progress", [this] { return showActive(); }, "lobby", 1},
        {"the weekly puzzles", [this] { return showWeekly(); }, "lobby", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Departures and advertisement requests add up over the whole loop, so each case is judged
        // by the difference from these two values.
        const std::size_t before = departures().size();
        const int adsBefore = adRequests();
        PuzzleSelectBase* scene = c.open();
        ASSERT_TRUE(scene);
        takeSounds();
        // If everything has loaded by now, the back button would rightly leave the scene, so this
        // part is passed over.
        if (!scene->isReady()) {
            runtime->pressBack();
            tap(centreOf(scene->getTopBar()->getBackButton()));
            EXPECT_EQ(departures().size(), before);
            EXPECT_TRUE(takeSounds().empty());
        }
        ASSERT_TRUE(waitReady(scene));
        // Ready: the back key closes an open dialog first.
        tap(iconCentre(scene, 0));
        runtime->advance(0.5);
        ASSERT_TRUE(scene->getDialogs().overlay().isShown());
        runtime->pressBack();
        runtime->advance(0.5);
        EXPECT_FALSE(scene->getDialogs().overlay().isShown());
        EXPECT_EQ(departures().size(), before);
        // Drops the sounds of opening and closing the dialog, so that the exact comparison below
        // sees only what the back button plays.
        takeSounds();

        tap(centreOf(scene->getTopBar()->getBackButton()));
        // The route is taken within the one frame that a tap runs, before the slide has finished.
        ASSERT_EQ(departures().size(), before + 1);
        EXPECT_EQ(departures().back(), c.parent);
        EXPECT_EQ(adRequests() - adsBefore, c.ads);
        EXPECT_EQ(takeSounds(), std::vector<std::string>{"Jigsaw_Back_Transition"});
        // The slide is under way; a second release leaves nothing more.
        runtime->pressBack();
        EXPECT_EQ(departures().size(), before + 1);
        // Lets the slide end before the next case shows its scene.
        runtime->advance(0.5);
    }
}

TEST_F(SelectTest, BackKeyLeavesTheOpenSlideMenuToItself) {
    PuzzleSelectBase* scene = showCategory("free_pack");
    ASSERT_TRUE(waitReady(scene));
    // The menu exists only once the scene is ready, which is why the wait comes first.
    scene->getSlideMenu()->showSlideMenu();
    runtime->advance(0.5);
    ASSERT_TRUE(scene->getSlideMenu()->isVisible());
    runtime->pressBack();
    runtime->advance(0.5);
    // One press closes the menu and goes no further: no scene is left, and the menu is hidden.
    EXPECT_TRUE(departures().empty());
    EXPECT_FALSE(scene->getSlideMenu()->isVisible());
}

TEST_F(SelectTest, LeavingReturnsTheTextureCacheToItsSizeBeforeEntering) {
    // The category's art the scene shares with others is in before it starts.
    PuzzleSelectBase* warm = showCategory("free_pack");
    ASSERT_TRUE(waitReady(warm));
    // An empty scene takes the place of the warm one, so its own thumbnails can go before the
    // count is taken while the shared art stays in it.
    showScene(*runtime, engine::Scene::create());
    runtime->step();
    const std::size_t before = engine::TextureCache::shared().textureCount();

    PuzzleSelectBase* scene = showCategory(Lobby::sharedLobby()->getPremiumPackId());
    ASSERT_TRUE(waitReady(scene));
    // Shows that the scene did add textures; without this the equal counts at the end would prove
    // nothing.
    EXPECT_GT(engine::TextureCache::shared().textureCount(), before);
    tap(centreOf(scene->getTopBar()->getBackButton()));
    // The leaving scene still needs its art during the slide, so the cache is compared only after
    // a full second.
    runtime->advance(1);
    ASSERT_EQ(departures(), std::vector<std::string>{"categories"});
    EXPECT_EQ(engine::TextureCache::shared().textureCount(), before);
}

}  // namespace

namespace {

TEST_F(SelectTest, PlayOpensTheGameSceneWithEachScenesOriginCode) {
    const std::string weekly = Lobby::sharedLobby()->getPuzzleOfTheWeekId();
    // Gives the list of puzzles in progress an entry to tap. The other two cases expect puzzle 1,
    // which has no saved game at the start.
    saveGame("social_pack", 5, 30);
    struct Case {
        const char* what;
        std::function<PuzzleSelectBase*()> open;
        int origin;
        PuzzleRef puzzle;
    };
    const Case cases[] = {
        {"a category's puzzles",
         [this] { return showCategory("free_pack"); },
         GameScene::kFromPuzzleSelect,
         {"free_pack", 1}},
        {"the puzzles in progress",
         [this] { return showActive(); },
         GameScene::kFromActivePuzzles,
         {"social_pack", 5}},
        {"the weekly puzzles",
         [this] { return showWeekly(); },
         GameScene::kFromWeeklyPuzzles,
         {weekly, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PuzzleSelectBase* scene = c.open();
        ASSERT_TRUE(waitReady(scene));
        tap(iconCentre(scene, 0));
        runtime->advance(0.5);
        DifficultyDialog& dialogs = scene->getDialogs();
        // A puzzle with a saved game opens the progress dialog, where the way into the game is the
        // resume button; the others start from the difficulty dialog's play button.
        engine::Node* play =
            dialogs.isProgressShown() ? dialogs.getResumeButton() : dialogs.getPlayButton();
        tap(centreOf(play));
        runtime->step();
        engine::Scene* running = runtime->director().getRunningScene();
        ASSERT_TRUE(running);
        ASSERT_FALSE(running->getChildren().empty());
        // As with the selection scenes, the layer of interest is the first child of the running
        // scene. A cast that gives null means that play led somewhere else.
        const auto* game = dynamic_cast<const GameScene*>(running->getChildren().front().get());
        ASSERT_TRUE(game);
        EXPECT_EQ(game->getOrigin(), c.origin);
        const GameHelper* helper = GameHelper::sharedHelper();
        // The helper holds the puzzle chosen for play. It has to name the puzzle's own category,
        // so the second case gives "social_pack" and 5 although the tap was on slot 0 of a mixed
        // list.
        EXPECT_EQ((PuzzleRef{helper->getPuzzleCategoryId(), helper->getPuzzleIdx()}), c.puzzle);
    }
}

}  // namespace
