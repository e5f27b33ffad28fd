#pragma once

// The world of the game benchmarks: resources at density w640, a scratch writable path, a
// 720 x 1280 headless runtime with the real renderer, and a way to open a puzzle and wait until
// it is ready for play.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/base/ContentScale.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/HeadlessRuntime.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "game/app/MivoGame.h"
#include "game/play/GameHelper.h"
#include "game/play/GameScene.h"
#include "game/play/GameSceneOrder.h"
#include "game/play/PlayEntry.h"

// The game's files, store and sheets, as a 16:9 phone sees them; no window or runtime.
inline void setUpGameResources(const std::string& writablePath) {
    auto& files = engine::FileUtils::shared();
    files.setWritablePath(writablePath);
    files.setSearchPaths({MIVO_RESOURCES_DIR});
    files.setSearchResolutionsOrder({"w640"});
    engine::setContentScaleFactor(1);
    engine::SettingsStore::shared().reopen(writablePath);
    engine::AudioEngine::setBackend(nullptr);
    MivoGame::sharedGame()->setDeviceType(PLATFORM_16_9);
    // A returning player: the first game's help would cover the board.
    GameHelper::sharedHelper()->isNewbie();
}

// Takes the running scene off the stage (a blank one in its place). A game scene drops its
// picture from the cache as it goes, so the next puzzle decodes its picture cold; the art that
// the splash preloads for every game stays cached, as it does in the game.
inline void clearStage(const std::function<void()>& step) {
    engine::Director& director = engine::Director::getInstance();
    if (!director.getRunningScene()) return;
    engine::RefPtr<engine::Scene> blank = engine::Scene::create();
    director.replaceScene(blank);
    while (director.getRunningScene() != blank.get())
        step();
}

// A fresh game scene for the puzzle, on the stage in place of whatever runs, once it is ready
// for play (or failed).
inline GameScene* openPuzzle(int side, const std::function<void()>& step) {
    engine::Director& director = engine::Director::getInstance();
    engine::RefPtr<engine::Scene> scene = play::createPuzzleScene("free_pack", 1, side, false);
    auto* game = static_cast<GameScene*>(scene->getChildren().front().get());
    if (director.getRunningScene())
        director.replaceScene(scene);
    else
        director.runWithScene(scene);
    while (!game->isReady() && !game->hasLoadFailed()) {
        step();
        std::this_thread::yield();
    }
    return game;
}

// Every piece on the board near its place, the first `grouped` pieces (the first row when not
// given) joined into one group; returns the group's first piece.
inline Piece* spreadOnBoard(GameScene* game, int grouped = -1) {
    const int count = int(game->getAllPieces().size());
    for (int i = count - 1; i >= 0; --i) {
        engine::RefPtr<Piece> p = game->getAllPieces()[std::size_t(i)];
        game->getTray()->remove(p.get());
        game->getBoardFrame()->addChild(p, kLooseZ);
        p->setScale(1);
        p->setStorePiece(false);
        p->setVisible(true);
        p->setPosition(p->getCorrectPosition() + engine::Vec2(float(i % 7) * 9, float(i % 5) * 9));
    }
    if (grouped < 0) grouped = int(std::lround(std::sqrt(count)));
    for (int i = 1; i < std::min(grouped, count); ++i)
        game->getAllPieces()[0]->addConnectedPieceRecursively(game->getAllPieces()[std::size_t(i)]);
    return game->getAllPieces().empty() ? nullptr : game->getAllPieces()[0].get();
}

class GameBenchWorld {
  public:
    explicit GameBenchWorld(const std::string& writablePath) {
        setUpGameResources(writablePath);
        runtime = std::make_unique<engine::HeadlessRuntime>(engine::Size{720, 1280},
                                                            engine::Size{640, 1136});
        runtime->director().setFrameRenderer(std::make_shared<engine::Renderer>());
        play::registerGameSheets();
    }

    void step() { runtime->step(); }
    // A fresh game scene for a side x side puzzle, decoded cold, ready for play.
    GameScene* open(int side) {
        closeRunningScene();
        return openPuzzle(side, [this] { step(); });
    }

    // Leaves the running game for an empty scene: the game takes its picture out of the cache as
    // it goes, while the art every game shares (sheets, backgrounds) stays loaded, as it does for
    // a player.
    void closeRunningScene() { clearStage([this] { step(); }); }

    std::unique_ptr<engine::HeadlessRuntime> runtime;
};
