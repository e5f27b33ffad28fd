/*
 * Yields a puzzle scene when the game's sprite sheet is registered and a plain white scene
 * otherwise. Both ways in share createFirstPuzzle, whose null while the sheet is absent makes
 * createScene fall back to create and makes openFirstPuzzle leave the white screen up. The white
 * scene makes its own attempt once its entering transition has finished.
 */
#include "game/scenes/LaunchScene.h"

#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "game/catalogue/CategoryId.h"
#include "game/catalogue/Lobby.h"
#include "game/play/PlayEntry.h"

namespace {
constexpr engine::Color4B kBackground{255, 255, 255, 255};
constexpr int kOriginLobby = 4;
}  // namespace

engine::RefPtr<engine::Scene> LaunchScene::createScene() {
    if (engine::RefPtr<engine::Scene> puzzle = createFirstPuzzle()) return puzzle;
    return create();
}

engine::RefPtr<engine::Scene> LaunchScene::createFirstPuzzle() {
    // Only after the splash has registered the game's sheets.
    if (!engine::SpriteFrameCache::shared().isSpriteFramesWithFileLoaded("game-2.plist"))
        return nullptr;
    // The catalogue starts its fetch (or cache load) on creation.
    Lobby::sharedLobby();
    return play::createPuzzleScene(category::kFreePack, 1, kQuickPlayPieces, false, kOriginLobby);
}

engine::RefPtr<LaunchScene> LaunchScene::create() {
    engine::RefPtr<LaunchScene> scene(new LaunchScene());
    if (!scene->init()) return nullptr;
    return scene;
}

bool LaunchScene::init() {
    if (!Scene::init()) return false;
    auto background = engine::LayerColor::create(kBackground);
    if (!background) return false;
    addChild(background);
    return true;
}

void LaunchScene::onEnterTransitionDidFinish() {
    // createFirstPuzzle makes the same call, but only past its sheet check; made here too, the
    // catalogue is created even when this screen stays.
    Lobby::sharedLobby();
    // Alone, without the game's art, this stays a plain screen.
    if (engine::SpriteFrameCache::shared().isSpriteFramesWithFileLoaded("game-2.plist"))
        scheduleOnce([this](float) { openFirstPuzzle(); }, 0, "open_first_puzzle");
}

void LaunchScene::openFirstPuzzle() {
    if (auto puzzle = createFirstPuzzle()) engine::Director::getInstance().replaceScene(puzzle);
}
