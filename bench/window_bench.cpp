// The real game through the real desktop window path: a 10 x 10 puzzle in a 720 x 1280 window.
// Reports, per scenario, the process's CPU time (getrusage, every thread) per presented frame
// while a group of pieces is dragged, the idle CPU share and frames per second with the puzzle
// open and nothing moving, the CPU of presenting a whole frame without composing it, the threads
// the process runs and its peak RSS.
//
// The window uses SDL's dummy video driver unless SDL_VIDEODRIVER says otherwise; to measure a
// display connection, run under Xvfb with SDL_VIDEODRIVER=x11 (bench/compare does).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/GameBenchWorld.h"
#include "engine/base/Clock.h"
#include "engine/platform/SdlWindow.h"

namespace {

constexpr double kIdleSeconds = 3;

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double peakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

int threadCount() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// The game in a window, built once for the whole run (the window and SDL stay up).
struct WindowWorld {
    WindowWorld() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        engine::Director::getInstance().reset();
        setUpGameResources("/tmp/mivo-window-bench/");
        engine::SdlWindowOptions options;
        options.size = {720, 1280};
        options.fitToDisplay = false;
        window = engine::SdlWindow::create(options, &error);
        if (!window) return;
        window->view().setDesignResolutionSize(640, 1136);
        play::registerGameSheets();
        game = openPuzzle(10, [this] { window->runOnce(0.01); });
    }
    // One pass of the loop that presents a frame, or gives up after a second.
    bool presentOne() {
        const auto before = window->framesPresented();
        const double giveUp = engine::clock::monotonicSeconds() + 1;
        while (window->framesPresented() == before) {
            if (engine::clock::monotonicSeconds() > giveUp) return false;
            window->runOnce(0.1);
        }
        return true;
    }
    engine::Vec2 toFrame(engine::Vec2 design) { return window->view().designToFrame(design); }

    std::string error;
    std::unique_ptr<engine::SdlWindow> window;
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

void report(benchmark::State& state, WindowWorld& w) {
    state.counters["threads"] = threadCount();
    state.counters["peak_rss_MB"] = peakRssMiB();
    (void)w;
}

// The puzzle open, nothing moving: the loop left to itself.
void BM_WindowIdleGame(benchmark::State& state) {
    WindowWorld& w = world();
    if (!ready(state, w)) return;
    engine::Director& director = engine::Director::getInstance();
    for (int i = 0; i < 120; ++i)  // the opening's moves end
        w.window->runOnce(0.02);
    double frames = 0, presented = 0, cpu = 0, wall = 0;
    for (auto _ : state) {
        const auto frames0 = director.framesComposed();
        const auto presented0 = w.window->framesPresented();
        const double cpu0 = processCpuSeconds();
        const double start = engine::clock::monotonicSeconds();
        for (double now = start; now - start < kIdleSeconds;
             now = engine::clock::monotonicSeconds())
            w.window->runOnce(kIdleSeconds - (now - start));
        wall += engine::clock::monotonicSeconds() - start;
        cpu += processCpuSeconds() - cpu0;
        frames += double(director.framesComposed() - frames0);
        presented += double(w.window->framesPresented() - presented0);
    }
    state.counters["frames_per_s"] = frames / wall;
    state.counters["presented_per_s"] = presented / wall;
    state.counters["cpu_percent_of_core"] = 100 * cpu / wall;
    report(state, w);
}
BENCHMARK(BM_WindowIdleGame)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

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
    report(state, w);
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
    report(state, w);
}
BENCHMARK(BM_WindowPresentWholeFrame)
    ->Iterations(300)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
