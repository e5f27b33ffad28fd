// The game's own routes table and the scene a launch opens with.

#include <gtest/gtest.h>

#include "engine/io/FileUtils.h"
#include "engine/platform/HeadlessRuntime.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/app/AppDelegate.h"
#include "game/app/Platform.h"
#include "game/app/Routes.h"
#include "game/catalogue/Lobby.h"
#include "game/play/PlayEntry.h"
#include "game/scenes/ActivePuzzleSelectScene.h"
#include "game/scenes/DownloadingScene.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/PuzzleCategoryScene.h"
#include "game/scenes/PuzzleSelectScene.h"
#include "game/scenes/SettingScene.h"
#include "game/scenes/SplashScene.h"
#include "game/scenes/StoreScene.h"
#include "game/scenes/WeeklyPuzzleSelectScene.h"
#include "tests/support/GameTestEnvironment.h"

namespace {

// The scene's first child as the given layer type. Null stands for a null scene, an empty one or a
// child of another type, so one check covers all three. The pointer is borrowed: the caller has to
// hold the scene for as long as it uses the layer.
template <typename Layer>
Layer* layerOf(const engine::RefPtr<engine::Scene>& scene) {
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<Layer*>(scene->getChildren().front().get());
}

TEST(GameRoutes, LeadToTheScreensOfTheGame) {
    GameTestEnvironment env;
    engine::HeadlessRuntime runtime({640, 1136});
    // The sheets go into the shared frame cache before any scene is made, and the test's last line
    // empties that cache again for whatever runs next in the process.
    ASSERT_TRUE(play::registerGameSheets());
    const Routes table = gameRoutes();

    engine::RefPtr<engine::Scene> lobby = makeScene(table.lobby);
    ASSERT_TRUE(layerOf<LobbyScene>(lobby));
    EXPECT_EQ(lobby->getTag(), SCENE_TAG_LOBBY);

    engine::RefPtr<engine::Scene> settings = makeScene(table.settings);
    ASSERT_TRUE(layerOf<SettingScene>(settings));
    EXPECT_EQ(settings->getTag(), SCENE_TAG_SETTINGS);
    engine::RefPtr<engine::Scene> store = makeScene(table.store);
    ASSERT_TRUE(layerOf<StoreScene>(store));
    EXPECT_EQ(store->getTag(), SCENE_TAG_STORE);

    engine::RefPtr<engine::Scene> download = makeScene(table.download, "mosaics", true);
    const DownloadingScene* downloading = layerOf<DownloadingScene>(download);
    ASSERT_TRUE(downloading);
    EXPECT_EQ(downloading->getCategoryId(), "mosaics");

    // The temporary scene lives until the end of this statement, which is enough for a null check;
    // the scenes whose layers are read afterwards are kept in variables.
    EXPECT_TRUE(layerOf<PuzzleCategoryScene>(makeScene(table.categories)));
    engine::RefPtr<engine::Scene> selectScene = makeScene(table.puzzleSelect, "social_pack");
    const auto* select = layerOf<PuzzleSelectScene>(selectScene);
    ASSERT_TRUE(select);
    EXPECT_EQ(select->getCategoryId(), "social_pack");
    // No origin is passed in by the test; the table's routes supply it, with a different code for
    // each way in: 1 here, 2 for the active puzzles and 3 for the weekly ones.
    EXPECT_EQ(select->getOriginCode(), 1);
    engine::RefPtr<engine::Scene> activeScene = makeScene(table.activePuzzles);
    const auto* active = layerOf<ActivePuzzleSelectScene>(activeScene);
    ASSERT_TRUE(active);
    EXPECT_EQ(active->getOriginCode(), 2);
    engine::RefPtr<engine::Scene> weeklyScene = makeScene(table.weeklyPuzzles);
    const auto* weekly = layerOf<WeeklyPuzzleSelectScene>(weeklyScene);
    ASSERT_TRUE(weekly);
    // The weekly route takes no category either, so its scene is compared with the id the
    // catalogue gives.
    EXPECT_EQ(weekly->getCategoryId(), Lobby::sharedLobby()->getPuzzleOfTheWeekId());
    EXPECT_EQ(weekly->getOriginCode(), 3);
    engine::SpriteFrameCache::shared().removeSpriteFrames();
}

// The splash opens the game; without the game's art the game still starts, on a plain screen.
TEST(OpeningScene, IsTheSplashOrWithoutTheArtAPlainScreen) {
    for (const bool withArt : {true, false}) {
        SCOPED_TRACE(withArt ? "with the art" : "without it");
        GameTestEnvironment env;
        engine::HeadlessRuntime runtime({640, 1136});
        // The frame cache is shared by both rounds; frames left from the round with the art would
        // hide that it is missing in the second.
        engine::SpriteFrameCache::shared().removeSpriteFrames();
        // Replaces the whole list of search paths, leaving just the writable directory, where the
        // art is not found.
        if (!withArt) engine::FileUtils::shared().setSearchPaths({env.writablePath()});
        engine::RefPtr<engine::Scene> opening = openingScene();
        // Checked apart from the layer, because layerOf gives null for a missing scene as well as
        // for an empty one, and the plain screen has to be a real scene without children.
        ASSERT_TRUE(opening);
        if (withArt)
            EXPECT_TRUE(layerOf<SplashScene>(opening));
        else
            EXPECT_TRUE(opening->getChildren().empty());
        engine::SpriteFrameCache::shared().removeSpriteFrames();
    }
}

}  // namespace
