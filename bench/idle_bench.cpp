// Screens left alone in a real desktop window: each of the game's screens, the puzzle open and
// the completion card after its animation, the loop left to itself for a few seconds once the
// screen has settled. Reports the frames composed per second (the goal is none) and the
// process's CPU time as a share of one core (getrusage, every thread; the bench world plays no
// sound, so the music's mixing is not counted).
//
//   Idle/<screen>      as the player reaches it
//   IdleWithTimers     the puzzle open, with a one-second timer that changes nothing on screen
//                      and a worker thread that posts a task twice a second, as the game's
//                      checks and downloads do
//
// The window: see WindowBenchWorld.h.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "bench/WindowBenchWorld.h"
#include "engine/base/TaskQueue.h"
#include "game/app/Routes.h"

namespace {

constexpr double kIdleSeconds = 3;

WindowBenchWorld& world() {
    static WindowBenchWorld w("/tmp/mivo-idle-bench/");
    return w;
}

void solve(GameScene& game) {
    for (const auto& p : game.getAllPieces()) {
        if (p->getPlaced()) continue;
        engine::RefPtr<Piece> keep = p;
        if (p->getStorePiece()) {
            game.getTray()->remove(p.get());
            game.getBoardFrame()->addChild(keep, kLooseZ);
            p->setScale(1);
            p->setStorePiece(false);
            p->setVisible(true);
        }
        p->setPosition(p->getCorrectPosition());
        game.placePieces(p.get(), false);
    }
}

// How the player reaches each screen; one line a screen.
struct Screen {
    const char* name;
    std::function<bool(WindowBenchWorld&)> open;
};
const Screen kScreens[] = {
    {"Lobby", [](WindowBenchWorld& w) { return w.show(makeScene(gameRoutes().lobby)), true; }},
    {"Store", [](WindowBenchWorld& w) { return w.show(makeScene(gameRoutes().store)), true; }},
    {"Settings",
     [](WindowBenchWorld& w) { return w.show(makeScene(gameRoutes().settings)), true; }},
    {"Categories",
     [](WindowBenchWorld& w) { return w.show(makeScene(gameRoutes().categories)), true; }},
    {"PuzzleSelect",
     [](WindowBenchWorld& w) {
         return w.show(makeScene(gameRoutes().puzzleSelect, "free_pack")), true;
     }},
    {"ActivePuzzles",
     [](WindowBenchWorld& w) { return w.show(makeScene(gameRoutes().activePuzzles)), true; }},
    {"WeeklyPuzzles",
     [](WindowBenchWorld& w) { return w.show(makeScene(gameRoutes().weeklyPuzzles)), true; }},
    {"CreateYourOwn",
     [](WindowBenchWorld& w) { return w.show(makeScene(gameRoutes().createYourOwn)), true; }},
    {"Game", [](WindowBenchWorld& w) { return w.openPuzzle(10)->isReady(); }},
    {"CompletionCard",
     [](WindowBenchWorld& w) {
         GameScene* game = w.openPuzzle(4);
         if (!game->isReady()) return false;
         solve(*game);
         w.settle();
         return game->isSolved();
     }},
};

// The loop left to itself for kIdleSeconds, with the counters it reports.
void idle(benchmark::State& state, WindowBenchWorld& w) {
    engine::Director& director = engine::Director::getInstance();
    double frames = 0, cpu = 0, wall = 0;
    for (auto _ : state) {
        const auto frames0 = director.framesComposed();
        const double cpu0 = processCpuSeconds();
        const double start = engine::clock::monotonicSeconds();
        for (double now = start; now - start < kIdleSeconds;
             now = engine::clock::monotonicSeconds())
            w.window->runOnce(kIdleSeconds - (now - start));
        wall += engine::clock::monotonicSeconds() - start;
        cpu += processCpuSeconds() - cpu0;
        frames += double(director.framesComposed() - frames0);
    }
    state.counters["frames_per_s"] = frames / wall;
    state.counters["cpu_percent_of_core"] = 100 * cpu / wall;
}

void BM_Idle(benchmark::State& state, const Screen& screen) {
    WindowBenchWorld& w = world();
    if (!w.window) return state.SkipWithError(w.error.c_str());
    if (!screen.open(w)) return state.SkipWithError("the screen did not open");
    w.settle();
    idle(state, w);
}

void BM_IdleWithTimers(benchmark::State& state) {
    WindowBenchWorld& w = world();
    if (!w.window) return state.SkipWithError(w.error.c_str());
    GameScene* game = w.openPuzzle(10);
    if (!game->isReady()) return state.SkipWithError("the puzzle did not load");
    w.settle();
    int timerCalls = 0;
    std::atomic<int> tasksRun{0};
    std::atomic<bool> stop{false};
    game->schedule([&](float) { ++timerCalls; }, "check", 1.0f);
    std::thread worker([&] {
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            engine::TaskQueue::main().post([&] { ++tasksRun; });
        }
    });
    idle(state, w);
    stop = true;
    worker.join();
    game->unschedule("check");
    state.counters["timer_calls"] = timerCalls;
    state.counters["tasks_run"] = tasksRun.load();
}

const bool kRegistered = [] {
    for (const Screen& screen : kScreens)
        benchmark::RegisterBenchmark((std::string("BM_Idle/") + screen.name).c_str(),
                                     [&screen](benchmark::State& state) { BM_Idle(state, screen); })
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kSecond);
    return true;
}();

}  // namespace

BENCHMARK(BM_IdleWithTimers)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
