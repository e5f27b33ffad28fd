#include "game/app/AppDelegate.h"
#include "game/app/Routes.h"
#include "game/play/GameScene.h"
#include "game/scenes/CYOPuzzleSelectScene.h"
#include "game/scenes/DownloadingScene.h"
#include "game/scenes/LaunchScene.h"
#include "game/scenes/SettingScene.h"
#include "game/scenes/SplashScene.h"

// Every destination that has a screen in the game; the other entries stay empty, and the scenes
// that lead there keep their fallbacks.
Routes gameRoutes() {
    Routes table;
    table.settings = [] { return SettingScene::createScene(); };
    table.download = [](const std::string& categoryId, bool fromCategories) {
        return DownloadingScene::createScene(categoryId, fromCategories);
    };
    table.game = [](int origin) { return GameScene::createScene(origin); };
    table.createYourOwn = [] { return CYOPuzzleSelectScene::createScene(); };
    return table;
}

engine::RefPtr<engine::Scene> openingScene() {
    if (auto splash = SplashScene::createScene()) return splash;
    return LaunchScene::createScene();
}
