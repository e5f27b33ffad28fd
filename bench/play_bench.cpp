// Jigsaw play: a 10 x 10 game from scene creation to ready for play, composing its pieces again
// after a zoom, and the frame time while a group of 10 pieces is dragged across a board of 100
// pieces (720 x 1280 frame, headless).

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "bench/GameBenchWorld.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/ContentScale.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/HeadlessRuntime.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "game/app/MivoGame.h"
#include "game/play/GameScene.h"
#include "game/play/GameSceneOrder.h"
#include "game/play/PlayEntry.h"

namespace {

struct World : GameBenchWorld {
    World() : GameBenchWorld("/tmp/mivo-play-bench/") {}
    GameScene* open() { return GameBenchWorld::open(10); }
};

World& world() {
    static World w;
    return w;
}

void BM_TenByTenReadyForPlay(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        // The last game and its picture go untimed; the picture is decoded again every time.
        state.PauseTiming();
        w.closeRunningScene();
        state.ResumeTiming();
        GameScene* game = w.open();
        benchmark::DoNotOptimize(game);
        if (game->getAllPieces().size() != 100) state.SkipWithError("the puzzle did not load");
    }
}
BENCHMARK(BM_TenByTenReadyForPlay)->Unit(benchmark::kMillisecond)->UseRealTime();

// A zoom that settles at 2.5 with the whole 10 x 10 board on screen composes every piece again
// (the worst case; usually only the pieces in sight are), then back at the start scale.
void BM_RecomposeHundredPiecesAfterAZoom(benchmark::State& state) {
    World& w = world();
    GameScene* game = w.open();
    const float start = game->getAllPieces()[0]->getComposedScale();
    bool zoomed = false;
    for (auto _ : state) {
        zoomed = !zoomed;
        for (const auto& p : game->getAllPieces())
            if (p->recompose(zoomed ? 2.5f : start)) p->composeNow();
        play::releasePieceArt();
    }
}
BENCHMARK(BM_RecomposeHundredPiecesAfterAZoom)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DragGroupOfTenOverHundredPieces(benchmark::State& state) {
    World& w = world();
    GameScene* game = w.open();
    // Every piece on the board; the first row joined into one group.
    for (int i = 99; i >= 0; --i) {
        engine::RefPtr<Piece> p = game->getAllPieces()[std::size_t(i)];
        game->getTray()->remove(p.get());
        game->getBoardFrame()->addChild(p, kLooseZ);
        p->setScale(1);
        p->setStorePiece(false);
        p->setVisible(true);
        p->setPosition(p->getCorrectPosition() + engine::Vec2(float(i % 7) * 9, float(i % 5) * 9));
    }
    for (int i = 1; i < 10; ++i)
        game->getAllPieces()[0]->addConnectedPieceRecursively(game->getAllPieces()[std::size_t(i)]);
    Piece* grab = game->getAllPieces()[0].get();
    engine::Vec2 finger = grab->getParent()->convertToWorldSpace(grab->getPosition());
    w.runtime->touchDown(0, finger);
    w.runtime->step();
    float direction = 1;
    int moves = 0;
    for (auto _ : state) {
        if (++moves % 60 == 0) direction = -direction;
        finger.x += 2 * direction;
        w.runtime->touchMove(0, finger);
        w.runtime->step();
    }
    w.runtime->touchUp(0);
    w.runtime->step();
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_DragGroupOfTenOverHundredPieces)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("median",
                        [](const std::vector<double>& v) {
                            std::vector<double> s = v;
                            std::sort(s.begin(), s.end());
                            return s[s.size() / 2];
                        })
    ->Repetitions(5);

}  // namespace
