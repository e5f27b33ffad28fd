// The lobby on the game's own routes table: each item opens its real scene, a pushed scene gives
// the lobby back, a puzzle made from a photo starts from the lobby and comes back to it, and a
// collection that names categories the catalogue no longer lists still works.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/MessageBox.h"
#include "engine/scene/Director.h"
#include "game/app/AppDelegate.h"
#include "game/app/MivoGame.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "game/play/GameHelper.h"
#include "game/play/GameScene.h"
#include "game/scenes/ActivePuzzleSelectScene.h"
#include "game/scenes/DownloadingScene.h"
#include "game/scenes/PuzzleCategoryScene.h"
#include "game/scenes/SettingScene.h"
#include "game/scenes/WeeklyPuzzleSelectScene.h"
#include "game/ui/CreateYourOwnDialog.h"
#include "tests/game/scenes/lobby/LobbyWorld.h"
#include "tests/support/RealTime.h"

namespace {

using engine::Vec2;

template <typename Layer>
Layer* inFront() {
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    if (!running || running->getChildren().empty()) return nullptr;
    return dynamic_cast<Layer*>(running->getChildren().front().get());
}

class LobbyDestinationsTest : public LobbyWorld {
  protected:
    LobbyDestinationsTest() { useGameRoutes(); }

    // After a tap: the slide is over.
    void settle() { runtime->advance(0.6); }
};

TEST_F(LobbyDestinationsTest, EachItemOpensItsScene) {
    GameHelper::sharedHelper()->changeActivePuzzlesCount(1);
    struct Case {
        int item;
        std::function<bool()> arrived;
    };
    const std::vector<Case> cases = {
        {LobbyScene::kActivePuzzles, [] { return inFront<ActivePuzzleSelectScene>() != nullptr; }},
        {LobbyScene::kMyCollection, [] { return inFront<PuzzleCategoryScene>() != nullptr; }},
        {LobbyScene::kPuzzleOfTheWeek,
         [] { return inFront<WeeklyPuzzleSelectScene>() != nullptr; }},
        {LobbyScene::kSettings, [] { return inFront<SettingScene>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(LobbyScene::kItemNames[c.item]);
        open();
        tap(itemCentre(c.item));
        settle();
        EXPECT_TRUE(c.arrived());
    }
}

TEST_F(LobbyDestinationsTest, SettingsPushedOverTheLobbyGiveItBack) {
    open();
    LobbyScene* first = lobby;
    tap(itemCentre(LobbyScene::kSettings));
    settle();
    SettingScene* settings = inFront<SettingScene>();
    ASSERT_NE(settings, nullptr);
    settings->callBackScene();
    settle();
    ASSERT_EQ(inFront<LobbyScene>(), first);
    // In front again with its listeners: the back key asks to leave, the items lead on.
    back();
    EXPECT_EQ(callsTo("showConfirmDialog"), 1);
    answerConfirm(false);
    tap(itemCentre(LobbyScene::kMyCollection));
    settle();
    EXPECT_NE(inFront<PuzzleCategoryScene>(), nullptr);
}

TEST_F(LobbyDestinationsTest, APuzzleMadeFromAPhotoStartsFromTheLobbyAndLeadsBackThere) {
    open();
    tap(itemCentre(LobbyScene::kCreateYourOwn));
    runtime->advance(0.5);
    CreateYourOwnDialog& dialog = lobby->createDialog();
    ASSERT_TRUE(dialog.isShown());
    tap(centreOf(dialog.getBrowseButton()));
    const std::vector<HostCall> photo = env->host().callsTo("takePhotoFromGallery");
    ASSERT_EQ(photo.size(), 1u);
    writePicture(photo[0].args.at(0), 0xff3080c0, 300);
    answerImage(1);
    ASSERT_TRUE(dialog.isPhotoReady());
    tap(centreOf(dialog.getPlayButton()));
    const std::vector<HostCall> picture = env->host().callsTo("createYourOwnPuzzleImage");
    ASSERT_EQ(picture.size(), 1u);
    writePicture(picture[0].args.at(0), 0xff3080c0, 600);
    answerImage(2);

    GameScene* game = inFront<GameScene>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getOrigin(), LobbyScene::kOriginCode);
    EXPECT_EQ(GameHelper::sharedHelper()->getPuzzleCategoryId(), "create_your_own");
    ASSERT_TRUE(waitFor([&] { return game->isReady() || game->hasLoadFailed(); }));
    EXPECT_TRUE(game->isReady());
    game->callBackScene();
    settle();
    EXPECT_NE(inFront<LobbyScene>(), nullptr);
    EXPECT_EQ(callsTo("showFullscreenAd"), 1);
}

TEST_F(LobbyDestinationsTest, CategoriesTheCatalogueNoLongerListsAreHarmless) {
    useCatalogue(5);
    // Kept by an earlier run: fetched once, then dropped from the catalogue.
    MyCollection::sharedCollection()->addNewCategory("retired_category");
    open();
    EXPECT_TRUE(lobby->getNewBadge()->isVisible());
    tap(itemCentre(LobbyScene::kMyCollection));
    settle();
    PuzzleCategoryScene* categories = inFront<PuzzleCategoryScene>();
    ASSERT_NE(categories, nullptr);
    ASSERT_TRUE(waitFor([&] { return categories->isReady(); }));
    const std::vector<std::string>& list = categories->getList();
    const auto at = std::find(list.begin(), list.end(), "retired_category");
    ASSERT_NE(at, list.end());
    // Its icon shows the place-holder picture; a tap says why it cannot open, and stays usable.
    engine::clearRecordedMessageBoxes();
    categories->openCategory("retired_category");
    settle();
    ASSERT_TRUE(waitFor([] { return inFront<PuzzleCategoryScene>() != nullptr; }));
    runtime->advance(0.6);
    // The message says the category is no longer offered, not that the network failed.
    ASSERT_EQ(engine::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::recordedMessageBoxes()[0].title,
              MivoGame::sharedGame()->getLocalizedString("category_withdrawn"));
    EXPECT_EQ(inFront<PuzzleCategoryScene>(), categories) << "the scene stays";
}

TEST_F(LobbyWorld, ALaunchGoesThroughTheSplashToTheLobbyAndEndsThroughItsExit) {
    AppDelegate app;
    ASSERT_TRUE(runtime->launch(app));
    runtime->step();
    ASSERT_TRUE(waitFor([] { return inFront<LobbyScene>() != nullptr; }));
    lobby = inFront<LobbyScene>();
    ASSERT_TRUE(waitFor([&] { return lobby->isReady(); }));
    runtime->advance(0.5);
    back();
    ASSERT_EQ(callsTo("showConfirmDialog"), 1);
    answerConfirm(true);
    runtime->advance(LobbyScene::kExitDelaySeconds + 0.05);
    EXPECT_TRUE(runtime->director().isQuitRequested());
}

// The app sent to the background in the middle of a slide: the slide ends once it is back.
TEST_F(LobbyDestinationsTest, BackgroundMidSlideAndBack) {
    open();
    tap(itemCentre(LobbyScene::kMyCollection));
    runtime->advance(0.1);
    runtime->enterBackground();
    runtime->advance(1);
    runtime->enterForeground();
    settle();
    EXPECT_NE(inFront<PuzzleCategoryScene>(), nullptr);
}

}  // namespace
