// From the lobby to a game ready for play, by taps as a player makes them: the collection, the
// free pack, its first puzzle, 10 x 10 pieces, play. Measured as process CPU (the decoders'
// threads included), with the scene slides left out: they last a fixed time whatever the code
// does, and their frames are the renderer's cost, measured by render_bench.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/GameBenchWorld.h"
#include "engine/base/TaskQueue.h"
#include "engine/scene/Director.h"
#include "game/app/Routes.h"
#include "game/play/GameScene.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/PuzzleCategoryScene.h"
#include "game/scenes/PuzzleSelectScene.h"

namespace {

template <typename Layer>
Layer* inFront(engine::Director& director) {
    engine::Scene* running = director.getRunningScene();
    if (!running || running->getChildren().empty()) return nullptr;
    return dynamic_cast<Layer*>(running->getChildren().front().get());
}

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

struct JourneyBench {
    JourneyBench()
        : dir(std::filesystem::temp_directory_path() / "mivo_journey_bench"), world(prepare(dir)) {
        installRoutes(gameRoutes());
    }
    ~JourneyBench() {
        installRoutes({});
        std::filesystem::remove_all(dir);
    }

    static std::string prepare(const std::filesystem::path& path) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path.string() + "/";
    }

    engine::Director& director() { return world.runtime->director(); }

    // Steps frames until `done`, waiting for the workers' results in between.
    bool stepUntil(const std::function<bool()>& done) {
        for (int n = 0; n < 3000 && !done(); ++n) {
            engine::TaskQueue::main().waitForTask(std::chrono::milliseconds(1));
            world.runtime->step();
        }
        return done();
    }

    // The slide to the scene of `Layer`, untimed; null when that scene does not come.
    template <typename Layer>
    Layer* slideTo(benchmark::State& state) {
        state.PauseTiming();
        stepUntil([this] {
            return !director().isTransitionRunning() && inFront<Layer>(director()) != nullptr;
        });
        state.ResumeTiming();
        return inFront<Layer>(director());
    }

    LobbyScene* openLobby() {
        engine::RefPtr<engine::Scene> scene = LobbyScene::createScene();
        if (director().getRunningScene())
            director().replaceScene(scene);
        else
            director().runWithScene(scene);
        world.runtime->step();
        LobbyScene* lobby = inFront<LobbyScene>(director());
        if (!lobby || !stepUntil([lobby] { return lobby->isReady(); })) return nullptr;
        world.runtime->advance(0.3);
        return lobby;
    }

    // False, with the reason, when a step of the journey did not come.
    bool journey(benchmark::State& state, LobbyScene* lobby) {
        world.runtime->tap(centreOf(lobby->getItem(LobbyScene::kMyCollection)));
        auto* categories = slideTo<PuzzleCategoryScene>(state);
        if (!categories || !stepUntil([categories] { return categories->isReady(); }))
            return fail(state, "no collection");
        world.runtime->tap(centreOf(categories->getGrid().getIcons().front()));
        auto* select = slideTo<PuzzleSelectScene>(state);
        if (!select || !stepUntil([select] { return select->isReady(); }))
            return fail(state, "no puzzles");
        world.runtime->tap(centreOf(select->getGrid().getIcons().front()));
        DifficultyDialog& dialog = select->getDialogs();
        world.runtime->advance(DialogOverlay::kDimSeconds);
        if (!dialog.overlay().isShown()) return fail(state, "no difficulty dialog");
        dialog.changeSliderProgress(dialog.getTrack()->getContentSize().width, false);
        if (dialog.getGameMode() != 10) return fail(state, "not 10 x 10");
        world.runtime->tap(centreOf(dialog.getPlayButton()));
        stepUntil([this] { return inFront<GameScene>(director()) != nullptr; });
        auto* game = inFront<GameScene>(director());
        if (!game || !stepUntil([game] { return game->isReady() || game->hasLoadFailed(); }) ||
            !game->isReady())
            return fail(state, "no game");
        return true;
    }

    static bool fail(benchmark::State& state, const char* why) {
        state.SkipWithError(why);
        return false;
    }

    std::filesystem::path dir;
    GameBenchWorld world;
};

void BM_LobbyToAGameReadyForPlay(benchmark::State& state) {
    JourneyBench bench;
    for (auto _ : state) {
        state.PauseTiming();
        LobbyScene* lobby = bench.openLobby();
        if (!lobby) {
            state.SkipWithError("no lobby");
            break;
        }
        state.ResumeTiming();
        if (!bench.journey(state, lobby)) break;
    }
}
BENCHMARK(BM_LobbyToAGameReadyForPlay)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(10);

}  // namespace
