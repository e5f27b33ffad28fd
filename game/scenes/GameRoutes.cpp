#include "game/app/AppDelegate.h"
#include "game/app/Routes.h"
#include "game/play/GameScene.h"
#include "game/scenes/ActivePuzzleSelectScene.h"
#include "game/scenes/CYOPuzzleSelectScene.h"
#include "game/scenes/DownloadingScene.h"
#include "game/scenes/GameCategoryOffer.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/PuzzleCategoryScene.h"
#include "game/scenes/PuzzleSelectScene.h"
#include "game/scenes/SettingScene.h"
#include "game/scenes/SplashScene.h"
#include "game/scenes/StoreScene.h"
#include "game/scenes/WeeklyPuzzleSelectScene.h"

// Every destination that has a screen in the game; the other entries stay empty, and the scenes
// that lead there keep their fallbacks.
Routes gameRoutes() {
    Routes table;
    table.lobby = [] { return LobbyScene::createScene(); };
    table.settings = [] { return SettingScene::createScene(); };
    table.store = [] { return StoreScene::createScene(); };
    table.categories = [] { return PuzzleCategoryScene::createScene(); };
    table.download = [](const std::string& categoryId, bool fromCategories) {
        return DownloadingScene::createScene(categoryId, fromCategories);
    };
    table.game = [](int origin) {
        engine::RefPtr<engine::Scene> scene = GameScene::createScene(origin);
        attachCategoryOffer(scene.get());
        return scene;
    };
    table.puzzleSelect = [](const std::string& categoryId) {
        return PuzzleSelectScene::createScene(categoryId);
    };
    table.activePuzzles = [] { return ActivePuzzleSelectScene::createScene(); };
    table.weeklyPuzzles = [] { return WeeklyPuzzleSelectScene::createScene(); };
    table.createYourOwn = [] { return CYOPuzzleSelectScene::createScene(); };
    return table;
}

// Without the art (a build that generated other densities) the game still starts, on a plain
// screen.
engine::RefPtr<engine::Scene> openingScene() {
    if (auto splash = SplashScene::createScene()) return splash;
    if (auto lobby = LobbyScene::createScene()) return lobby;
    return engine::Scene::create();
}
