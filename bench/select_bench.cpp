// A puzzle selection scene of 25 puzzles (the premium pack) on the sample content: the frame
// after the tap that shows it with its place-holders, and the time until every icon is in.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <thread>

#include "bench/GameBenchWorld.h"
#include "engine/base/TaskQueue.h"
#include "game/catalogue/Lobby.h"
#include "game/scenes/PuzzleSelectScene.h"

namespace {

struct SelectBench {
    SelectBench()
        : dir(std::filesystem::temp_directory_path() / "mivo_select_bench"), world(prepare(dir)) {}
    ~SelectBench() { std::filesystem::remove_all(dir); }

    static std::string prepare(const std::filesystem::path& dir) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir.string() + "/";
    }

    // The scene, running after its first frame.
    PuzzleSelectScene* open() {
        engine::RefPtr<engine::Scene> scene =
            PuzzleSelectScene::createScene(Lobby::sharedLobby()->getPremiumPackId());
        auto* layer = static_cast<PuzzleSelectScene*>(scene->getChildren().front().get());
        engine::Director& director = world.runtime->director();
        if (director.getRunningScene())
            director.replaceScene(scene);
        else
            director.runWithScene(scene);
        world.runtime->step();
        return layer;
    }

    void waitReady(const PuzzleSelectScene* scene) {
        while (!scene->isReady()) {
            engine::TaskQueue::main().waitForTask(std::chrono::milliseconds(1));
            world.runtime->step();
        }
    }

    // Off the stage, so the next iteration starts from the same texture cache.
    void leave() {
        world.runtime->director().replaceScene(engine::Scene::create());
        world.runtime->step();
    }

    std::filesystem::path dir;
    GameBenchWorld world;
};

void BM_SelectionShowsPlaceHolders(benchmark::State& state) {
    SelectBench bench;
    for (auto _ : state) {
        PuzzleSelectScene* scene = bench.open();
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        if (scene->getGrid().getPlaceHolders().size() != 25)
            state.SkipWithError("no place-holders");
        bench.waitReady(scene);
        bench.leave();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectionShowsPlaceHolders)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelectionAllIconsIn(benchmark::State& state) {
    SelectBench bench;
    for (auto _ : state) {
        PuzzleSelectScene* scene = bench.open();
        bench.waitReady(scene);
        state.PauseTiming();
        if (scene->getGrid().getIcons().size() != 25) state.SkipWithError("icons missing");
        bench.leave();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectionAllIconsIn)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same without drawing the frames: what the loading chain itself costs.
void BM_SelectionAllIconsInUndrawn(benchmark::State& state) {
    SelectBench bench;
    bench.world.runtime->director().setFrameRenderer(nullptr);
    for (auto _ : state) {
        PuzzleSelectScene* scene = bench.open();
        bench.waitReady(scene);
        state.PauseTiming();
        bench.leave();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectionAllIconsInUndrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
