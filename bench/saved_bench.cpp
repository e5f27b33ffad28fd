// Saving and resuming a 10 x 10 puzzle: building the document, the whole save with the store's
// durable flush, the save as the game scene does it on leaving and as its autosave does it
// during play, parsing, and a resumed game from scene creation to ready for play (720 x 1280
// frame, headless).

#include <benchmark/benchmark.h>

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
#include "game/play/GameHelper.h"
#include "game/play/GameScene.h"
#include "game/play/GameSceneOrder.h"
#include "game/play/PlayEntry.h"
#include "game/play/SavedPuzzleState.h"

namespace {

constexpr int kSide = 10;

struct World : GameBenchWorld {
    World() : GameBenchWorld("/tmp/mivo-saved-bench/") {}
    GameScene* open() { return GameBenchWorld::open(kSide); }
    // A game in progress: half the pieces on the board in groups of five, a row locked.
    GameScene* openInProgress() {
        GameHelper::sharedHelper()->setPuzzleStateSaved("free_pack", 1, false);
        GameScene* game = open();
        const auto pieces = game->getAllPieces();
        for (int i = 0; i < 50; ++i) {
            Piece* p = pieces[std::size_t(i)].get();
            game->getTray()->remove(p);
            game->getBoardFrame()->addChild(engine::RefPtr<Piece>(p), kLooseZ);
            p->setScale(1);
            p->setStorePiece(false);
            p->setVisible(true);
            p->setPosition(p->getCorrectPosition() + engine::Vec2(13.7f, -21.3f));
            if (i % 5 != 0) p->addConnectedPieceRecursively(pieces[std::size_t(i - 1)]);
            if (i < kSide) p->setPlaced(true);
        }
        return game;
    }
};

World& world() {
    static World w;
    return w;
}

// A 10 x 10 state read back from the store after a save of the game in progress.
std::vector<SavedPiece> savedPieces() {
    World& w = world();
    w.openInProgress()->saveGameState();
    GameHelper* helper = GameHelper::sharedHelper();
    helper->init("free_pack", 1, kSide, false);
    helper->loadSavedGameState();
    std::vector<SavedPiece> pieces;
    for (int i = 0; i < helper->getSavedPieceCount(); ++i) {
        const std::vector<int> e = helper->getSavedPieceEdges(i);
        pieces.push_back({e[0], e[2], e[1], e[3], helper->isSavedPiecePlaced(i),
                          helper->getSavedPosition(i), 0, helper->getSavedConnectedPieces(i)});
    }
    return pieces;
}

void BM_BuildDocument(benchmark::State& state) {
    const std::vector<SavedPiece> pieces = savedPieces();
    for (auto _ : state)
        benchmark::DoNotOptimize(saved_state::buildDocument(pieces, false));
    state.counters["bytes"] = double(saved_state::buildDocument(pieces, false).size());
}
BENCHMARK(BM_BuildDocument)->Unit(benchmark::kMicrosecond);

void BM_ParseDocument(benchmark::State& state) {
    const std::string text = saved_state::buildDocument(savedPieces(), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(saved_state::parseDocument(text, kSide, false));
}
BENCHMARK(BM_ParseDocument)->Unit(benchmark::kMicrosecond);

// GameHelper::saveGameState: the document, the four keys and the durable flush.
void BM_StoreWriteAndFlush(benchmark::State& state) {
    const std::vector<SavedPiece> pieces = savedPieces();
    std::vector<std::vector<int>> connected;
    std::vector<engine::Vec2> positions;
    std::vector<int> left, top, right, bottom, angles;
    std::vector<bool> placed;
    for (const SavedPiece& p : pieces) {
        connected.push_back(p.connected);
        positions.push_back(p.position);
        left.push_back(p.edgeLeft);
        top.push_back(p.edgeTop);
        right.push_back(p.edgeRight);
        bottom.push_back(p.edgeBottom);
        angles.push_back(0);
        placed.push_back(p.placed);
    }
    GameHelper* helper = GameHelper::sharedHelper();
    for (auto _ : state) {
        // Each round a slightly different document, as each save would be.
        positions[0].x += 1;
        helper->saveGameState(connected, positions, left, top, right, bottom, placed, angles);
    }
}
BENCHMARK(BM_StoreWriteAndFlush)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor under every save: one small value written and durably committed.
void BM_StoreFlushAlone(benchmark::State& state) {
    world();
    engine::SettingsStore& store = engine::SettingsStore::shared();
    int n = 0;
    for (auto _ : state) {
        store.setIntegerForKey("bench_counter", ++n);
        store.flush();
    }
}
BENCHMARK(BM_StoreFlushAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

// GameScene::saveGameState on leaving: collecting 100 pieces, then the whole save.
void BM_SaveFromScene(benchmark::State& state) {
    GameScene* game = world().openInProgress();
    for (auto _ : state) {
        game->getAllPieces()[60]->setPositionX(game->getAllPieces()[60]->getPositionX() + 1);
        game->saveGameState();
    }
}
BENCHMARK(BM_SaveFromScene)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One save of the autosave during play, as the player sees it: the frame in which the timer comes
// due after a release (collecting 100 pieces, the document, the durable flush), against the same
// frame a moment earlier, before the save is due. The release and the frames that draw it are
// not timed.
void autosaveFrame(benchmark::State& state, bool due) {
    World& w = world();
    GameScene* game = w.openInProgress();
    engine::HeadlessRuntime& runtime = *w.runtime;
    Piece* loose = game->getAllPieces()[47].get();
    const Autosave& autosave = *game->getAutosave();
    const float frame = float(runtime.director().getAnimationInterval());
    for (auto _ : state) {
        state.PauseTiming();
        // A tap on a loose piece of a group: a release, so a change to save.
        const engine::Vec2 at = loose->getParent()->convertToWorldSpace(loose->getPosition());
        runtime.touchDown(0, at);
        runtime.step();
        runtime.touchUp(0, at);
        runtime.step(10);  // its moves and redraws done
        const int before = autosave.savesMade();
        state.ResumeTiming();
        runtime.director().tick(due ? Autosave::kDelay : frame);
        state.PauseTiming();
        if (autosave.savesMade() != before + (due ? 1 : 0))
            state.SkipWithError("the autosave did not run as planned");
        if (!due) runtime.director().tick(Autosave::kDelay);  // saved, untimed
        state.ResumeTiming();
    }
}
void BM_AutosaveFrame(benchmark::State& state) {
    autosaveFrame(state, true);
}
// A fixed count: the untimed release and redraws around each frame cost far more than the frame,
// and the library would run them until the timed frames alone filled its half second.
BENCHMARK(BM_AutosaveFrame)->Iterations(300)->Unit(benchmark::kMicrosecond)->UseRealTime();
void BM_FrameBeforeTheAutosave(benchmark::State& state) {
    autosaveFrame(state, false);
}
BENCHMARK(BM_FrameBeforeTheAutosave)->Iterations(300)->Unit(benchmark::kMicrosecond)->UseRealTime();

// From the scene's creation to ready for play, resuming the saved 10 x 10 game: the picture
// load, the parse and the rebuild of the pieces.
void BM_ResumedTenByTenReadyForPlay(benchmark::State& state) {
    World& w = world();
    w.openInProgress()->saveGameState();
    for (auto _ : state) {
        GameScene* game = w.open();
        if (game->getAllPieces().size() != 100 || game->getPlacedCount() != kSide)
            state.SkipWithError("the saved game did not resume");
    }
}
BENCHMARK(BM_ResumedTenByTenReadyForPlay)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
