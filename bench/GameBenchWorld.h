#pragma once

// The world of the game benchmarks: resources at density w640, a scratch writable path, a
// 720 x 1280 headless runtime with the real renderer, and a way to open a puzzle and wait until
// it is ready for play.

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
#include "game/play/GameScene.h"
#include "game/play/PlayEntry.h"

class GameBenchWorld {
  public:
    explicit GameBenchWorld(const std::string& writablePath) {
        auto& files = engine::FileUtils::shared();
        files.setWritablePath(writablePath);
        files.setSearchPaths({MIVO_RESOURCES_DIR});
        files.setSearchResolutionsOrder({"w640"});
        engine::setContentScaleFactor(1);
        engine::SettingsStore::shared().reopen(writablePath);
        engine::AudioEngine::setBackend(nullptr);
        runtime = std::make_unique<engine::HeadlessRuntime>(engine::Size{720, 1280},
                                                            engine::Size{640, 1136});
        runtime->director().setFrameRenderer(std::make_shared<engine::Renderer>());
        MivoGame::sharedGame()->setDeviceType(PLATFORM_16_9);
        play::registerGameSheets();
    }

    // A fresh game scene for the puzzle, running, once it is ready for play (or failed). The
    // picture decodes cold: the previous game goes first, and its textures with it.
    GameScene* open(int side) {
        closeRunningScene();
        engine::RefPtr<engine::Scene> scene = play::createPuzzleScene("free_pack", 1, side, false);
        auto* game = static_cast<GameScene*>(scene->getChildren().front().get());
        if (runtime->director().getRunningScene())
            runtime->director().replaceScene(scene);
        else
            runtime->director().runWithScene(scene);
        gameRunning_ = true;
        while (!game->isReady() && !game->hasLoadFailed()) {
            runtime->step();
            std::this_thread::yield();
        }
        return game;
    }

    // Drops what only the cache holds, then leaves the running game for an empty scene: the game
    // takes its picture out of the cache as it goes, while the art every game shares (sheets,
    // backgrounds) stays loaded, as it does for a player.
    void closeRunningScene() {
        if (!gameRunning_) return;
        engine::TextureCache::shared().removeUnusedTextures();
        runtime->director().replaceScene(engine::Scene::create());
        runtime->step();
        gameRunning_ = false;
    }

    // For a world that opens its games itself.
    void markGameRunning() { gameRunning_ = true; }

    std::unique_ptr<engine::HeadlessRuntime> runtime;

  private:
    bool gameRunning_ = false;
};
