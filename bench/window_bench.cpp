// The real game through the real desktop window path: a 10 x 10 puzzle in a 720 x 1280 window.
// Reports the process's CPU time (getrusage, every thread) per presented frame while a group of
// pieces is dragged, the CPU of presenting a whole frame without composing it, the threads the
// process runs and its peak RSS. Idle screens are idle_bench's.
//
// The window: see WindowBenchWorld.h.

#include <benchmark/benchmark.h>

#include "bench/WindowBenchWorld.h"

namespace {

struct WindowWorld : WindowBenchWorld {
    WindowWorld() : WindowBenchWorld("/tmp/mivo-window-bench/") {
        if (window) game = openPuzzle(10);
    }
    GameScene* game = nullptr;
};

WindowWorld& world() {
    static WindowWorld w;
    return w;
}

bool ready(benchmark::State& state, WindowWorld& w) {
    if (!w.window)
        state.SkipWithError(w.error.c_str());
    else if (!w.game || !w.game->isReady())
        state.SkipWithError("the puzzle did not load");
    else
        return true;
    return false;
}

void report(benchmark::State& state) {
    state.counters["threads"] = threadCount();
    state.counters["peak_rss_MB"] = peakRssMiB();
}

// A group of ten pieces dragged over a board of a hundred, one presented frame a move.
void BM_WindowDragFrame(benchmark::State& state) {
    WindowWorld& w = world();
    if (!ready(state, w)) return;
    Piece* grab = spreadOnBoard(w.game);
    engine::Vec2 finger = grab->getParent()->convertToWorldSpace(grab->getPosition());
    w.window->view().handleTouchesBegin({{0, w.toFrame(finger)}});
    w.presentOne();
    float direction = 1;
    int moves = 0;
    double presented = 0, cpu = 0;
    for (auto _ : state) {
        if (++moves % 60 == 0) direction = -direction;
        finger.x += 2 * direction;
        w.window->view().handleTouchesMove({{0, w.toFrame(finger)}});
        const auto presented0 = w.window->framesPresented();
        const double cpu0 = processCpuSeconds();
        if (!w.presentOne()) {
            state.SkipWithError("no frame presented");
            break;
        }
        cpu += processCpuSeconds() - cpu0;
        presented += double(w.window->framesPresented() - presented0);
    }
    w.window->view().handleTouchesEnd({{0, w.toFrame(finger)}});
    w.presentOne();
    state.counters["cpu_ms_per_presented_frame"] = presented > 0 ? 1000 * cpu / presented : 0;
    report(state);
}
BENCHMARK(BM_WindowDragFrame)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

// The window path alone: the last frame shown again, whole, without composing.
void BM_WindowPresentWholeFrame(benchmark::State& state) {
    WindowWorld& w = world();
    if (!ready(state, w)) return;
    w.presentOne();
    double cpu = 0;
    for (auto _ : state) {
        const double cpu0 = processCpuSeconds();
        if (!w.window->presentFrame({})) {
            state.SkipWithError("nothing presented");
            break;
        }
        cpu += processCpuSeconds() - cpu0;
    }
    state.counters["cpu_ms_per_present"] = 1000 * cpu / double(state.iterations());
    report(state);
}
BENCHMARK(BM_WindowPresentWholeFrame)
    ->Iterations(300)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
