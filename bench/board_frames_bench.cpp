// Frames of the real game scene (720 x 1280, headless, density w640), the way a player makes
// them: dragging a group over a full board, panning and zooming the board, and the first frame
// after the pieces are cut. Each reports the median time the renderer spends composing a frame
// (compose_ms), the thread's CPU per stepped frame (cpu_ms: input, actions and composing) and
// the median share of the frame that was composed again (damaged_share); the drag also reports
// its costly frames, the one that lifts the group and the one that sets it down (pickup_ms,
// drop_ms).
//
// The growth table runs the same at 4, 6, 8, 10, 20 and 30 pieces per side: creation to ready,
// the first frame, the drag frame and the resident memory once the puzzle is ready.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "bench/GameBenchWorld.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "game/play/GameHelper.h"
#include "game/play/GameScene.h"
#include "game/play/GameSceneOrder.h"
#include "game/play/HelpPages.h"
#include "game/play/PanZoomLayer.h"
#include "game/play/PieceTray.h"
#include "game/play/PlayEntry.h"

namespace {

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double residentMB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * 4096.0 / (1024.0 * 1024.0);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The game's renderer, timed: every composed frame's duration is kept.
class TimedRenderer final : public engine::FrameRenderer {
  public:
    void render(const engine::DrawList& list, const engine::FrameInfo& info) override {
        const auto start = std::chrono::steady_clock::now();
        renderer_.render(list, info);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        long long area = 0;
        for (const engine::PixelRect& r : renderer_.damage())
            area += r.area();
        damagedShares.push_back(double(area) /
                                (double(renderer_.width()) * double(renderer_.height())));
    }
    std::vector<double> times;
    // Of each composed frame, the part of the frame composed (rectangles may overlap).
    std::vector<double> damagedShares;

  private:
    engine::Renderer renderer_;
};

struct World : GameBenchWorld {
    World() : GameBenchWorld("/tmp/mivo-board-frames-bench/") {
        runtime->director().setFrameRenderer(timed);
        GameHelper::setLargestSide(30);
    }

    // Opens a puzzle and keeps how long it took to be ready and what its first frame cost.
    GameScene* open(int side) {
        closeRunningScene();
        const auto start = std::chrono::steady_clock::now();
        engine::RefPtr<engine::Scene> scene = play::createPuzzleScene("free_pack", 1, side, false);
        auto* game = static_cast<GameScene*>(scene->getChildren().front().get());
        if (runtime->director().getRunningScene())
            runtime->director().replaceScene(scene);
        else
            runtime->director().runWithScene(scene);
        std::size_t framesBeforeReady = timed->times.size();
        while (!game->isReady() && !game->hasLoadFailed()) {
            framesBeforeReady = timed->times.size();
            runtime->step();
            std::this_thread::yield();
        }
        creationMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        // The frame of the step that cut the pieces, or the next one composed.
        while (timed->times.size() <= framesBeforeReady && runtime->step() == 0) {
        }
        firstFrameMs = timed->times[framesBeforeReady];
        // The first game ever shows the help over the board; the frames measured are of play.
        if (game->getHelp()->isShown()) {
            game->getHelp()->hide();
            runtime->step(2);
        }
        return game;
    }

    std::shared_ptr<TimedRenderer> timed = std::make_shared<TimedRenderer>();
    double creationMs = 0, firstFrameMs = 0;
};

World& world() {
    static World w;
    return w;
}

// Every piece out of the tray onto the board, a little off its place; the first row's first ten
// pieces (fewer on a smaller puzzle) joined into the group that is dragged.
Piece* spreadOverBoard(GameScene* game, int side) {
    return spreadOnBoard(game, std::min(side, 10));
}

struct FrameFigures {
    double composeMs = 0, cpuMs = 0, damagedShare = 0;
    // A drag's costly frames: the one that lifts the group (its shadows leave the resting ones)
    // and the one that sets it down.
    double pickupMs = 0, dropMs = 0;
    std::size_t framesComposed = 0;
};

// Steps `frames` frames, calling change(i) before each; the median compose time of the frames
// composed, and the CPU per stepped frame.
template <class Change>
FrameFigures stepFrames(World& w, int frames, Change change) {
    w.timed->times.clear();
    w.timed->damagedShares.clear();
    const double cpu0 = threadCpuMs();
    for (int i = 0; i < frames; ++i) {
        change(i);
        w.runtime->step();
    }
    FrameFigures figures;
    figures.composeMs = median(w.timed->times);
    figures.cpuMs = (threadCpuMs() - cpu0) / frames;
    figures.damagedShare = median(w.timed->damagedShares);
    figures.framesComposed = w.timed->times.size();
    return figures;
}

FrameFigures dragFrames(World& w, GameScene* game, int side, int frames) {
    Piece* grab = spreadOverBoard(game, side);
    w.runtime->step(2);
    engine::Vec2 finger = grab->getParent()->convertToWorldSpace(grab->getPosition());
    // The frame the touch lands in, as composed.
    auto composedIn = [&w](auto&& touch) {
        w.timed->times.clear();
        touch();
        w.runtime->step();
        return w.timed->times.empty() ? 0.0 : w.timed->times.back();
    };
    const double pickup = composedIn([&] { w.runtime->touchDown(0, finger); });
    const engine::Vec2 rest = grab->getPosition();
    float moved = 0;
    FrameFigures figures = stepFrames(w, frames, [&](int i) {
        if (i == 30) moved = grab->getPosition().distance(rest);
        finger.x += (i / 60) % 2 ? -2.0f : 2.0f;
        w.runtime->touchMove(0, finger);
    });
    // A drag that missed the group measures nothing.
    if (moved < 1) figures.composeMs = figures.cpuMs = -1;
    figures.pickupMs = pickup;
    figures.dropMs = composedIn([&] { w.runtime->touchUp(0); });
    return figures;
}

void report(benchmark::State& state, const FrameFigures& f, int frames) {
    state.counters["compose_ms"] = f.composeMs;
    state.counters["cpu_ms"] = f.cpuMs;
    state.counters["damaged_share"] = f.damagedShare;
    state.counters["frames_composed_per_step"] = double(f.framesComposed) / frames;
}

constexpr int kFrames = 240;

void BM_DragFrame(benchmark::State& state) {
    World& w = world();
    const int side = int(state.range(0));
    FrameFigures f;
    for (auto _ : state) {
        state.PauseTiming();
        GameScene* game = w.open(side);
        state.ResumeTiming();
        f = dragFrames(w, game, side, kFrames);
    }
    report(state, f, kFrames);
    state.counters["pickup_ms"] = f.pickupMs;
    state.counters["drop_ms"] = f.dropMs;
}
BENCHMARK(BM_DragFrame)->Arg(10)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);

// A 10 x 10 game with every piece spread over the board; its pan-and-zoom layer.
PanZoomLayer* openSpreadBoard(World& w) {
    GameScene* game = w.open(10);
    spreadOverBoard(game, 10);
    return game->getBoard();
}

// The whole board moves every frame: zoomed in, then panned to and fro.
void BM_PanFrame(benchmark::State& state) {
    World& w = world();
    FrameFigures f;
    for (auto _ : state) {
        state.PauseTiming();
        PanZoomLayer* board = openSpreadBoard(w);
        board->setScale(board->GetMaxScale());
        w.runtime->step(2);
        const engine::Vec2 start = board->getPosition();
        state.ResumeTiming();
        f = stepFrames(w, kFrames, [&](int i) {
            const float offset = float((i % 40) < 20 ? i % 20 : 20 - i % 20) * 3.5f;
            board->setPosition(start + engine::Vec2(-offset, -offset * 0.5f));
        });
    }
    report(state, f, kFrames);
}
BENCHMARK(BM_PanFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The board's scale changes every frame, between its smallest and largest.
void BM_ZoomFrame(benchmark::State& state) {
    World& w = world();
    FrameFigures f;
    for (auto _ : state) {
        state.PauseTiming();
        PanZoomLayer* board = openSpreadBoard(w);
        const float lo = board->GetMinScale(), hi = std::max(lo, board->GetMaxScale());
        w.runtime->step(2);
        state.ResumeTiming();
        f = stepFrames(w, kFrames, [&](int i) {
            const float t = float((i % 60) < 30 ? i % 30 : 30 - i % 30) / 30.0f;
            board->setScale(lo + (hi - lo) * t);
        });
    }
    report(state, f, kFrames);
}
BENCHMARK(BM_ZoomFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// Creation to ready and the first frame after cutting, cold every time (the previous puzzle's
// textures are dropped before the next opens).
void BM_FirstFrameAfterCutting(benchmark::State& state) {
    World& w = world();
    std::vector<double> first, creation;
    for (auto _ : state) {
        w.open(int(state.range(0)));
        first.push_back(w.firstFrameMs);
        creation.push_back(w.creationMs);
    }
    state.counters["first_frame_ms"] = median(first);
    state.counters["creation_ms"] = median(creation);
}
BENCHMARK(BM_FirstFrameAfterCutting)->Arg(10)->Iterations(9)->Unit(benchmark::kMillisecond);

// One row of the growth table per side.
void BM_Growth(benchmark::State& state) {
    World& w = world();
    const int side = int(state.range(0));
    FrameFigures drag;
    double creation = 0, first = 0, memory = 0;
    for (auto _ : state) {
        GameScene* game = w.open(side);
        creation = w.creationMs;
        first = w.firstFrameMs;
        memory = residentMB();
        drag = dragFrames(w, game, side, 120);
    }
    state.counters["creation_ms"] = creation;
    state.counters["first_frame_ms"] = first;
    state.counters["drag_compose_ms"] = drag.composeMs;
    state.counters["drag_cpu_ms"] = drag.cpuMs;
    state.counters["rss_MB"] = memory;
}
BENCHMARK(BM_Growth)->Arg(4)->Arg(6)->Arg(8)->Arg(10)->Arg(20)->Arg(30)->Iterations(1)->Unit(
    benchmark::kMillisecond);

}  // namespace
