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

    // A fresh game scene for the puzzle, running, once it is ready for play (or failed).
    GameScene* open(int side) {
        engine::TextureCache::shared().removeUnusedTextures();
        engine::RefPtr<engine::Scene> scene = play::createPuzzleScene("free_pack", 1, side, false);
        auto* game = static_cast<GameScene*>(scene->getChildren().front().get());
        if (runtime->director().getRunningScene())
            runtime->director().replaceScene(scene);
        else
            runtime->director().runWithScene(scene);
        while (!game->isReady() && !game->hasLoadFailed()) {
            runtime->step();
            std::this_thread::yield();
        }
        return game;
    }

    std::unique_ptr<engine::HeadlessRuntime> runtime;
};
