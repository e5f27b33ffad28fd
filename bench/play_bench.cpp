// Jigsaw play: a 10 x 10 game from scene creation to ready for play, composing its pieces again
// after a zoom, and the frame time while a group of 10 pieces is dragged across a board of 100
// pieces (720 x 1280 frame, headless).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>

#include "bench/GameBenchWorld.h"
#include "game/play/GameHelper.h"

namespace {

constexpr int kSide = 10;

struct World : GameBenchWorld {
    World() : GameBenchWorld("/tmp/mivo-play-bench/") {}
};

World& world() {
    static World w;
    return w;
}

// Creation to playable, the picture decoded every time: the scene before is gone (and its
// texture with it) before the clock starts.
void BM_TenByTenReadyForPlay(benchmark::State& state) {
    World& w = world();
    auto step = [&w] { w.step(); };
    std::string picture;  // the cache key of the picture the last open decoded
    for (auto _ : state) {
        state.PauseTiming();
        clearStage(step);
        const bool cold =
            picture.empty() || !engine::TextureCache::shared().getTextureForKey(picture);
        state.ResumeTiming();
        GameScene* game = openPuzzle(kSide, step);
        benchmark::DoNotOptimize(game);
        if (!cold) state.SkipWithError("the picture was still cached");
        if (game->getAllPieces().size() != kSide * kSide)
            state.SkipWithError("the puzzle did not load");
        picture =
            engine::TextureCache::shared().keyFor(engine::FileUtils::shared().fullPathForFilename(
                GameHelper::sharedHelper()->getPuzzleImagePath()));
    }
}
BENCHMARK(BM_TenByTenReadyForPlay)->Unit(benchmark::kMillisecond)->UseRealTime();

// A zoom that settles at 2.5 with the whole 10 x 10 board on screen composes every piece again
// (the worst case; usually only the pieces in sight are), then back at the start scale.
void BM_RecomposeHundredPiecesAfterAZoom(benchmark::State& state) {
    World& w = world();
    GameScene* game = w.open(kSide);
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
    GameScene* game = w.open(kSide);
    Piece* grab = spreadOnBoard(game);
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
