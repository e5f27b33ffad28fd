/*
 * Runs one puzzle scene in a headless runtime and turns a test's wishes into touches and node
 * changes. The constructor builds the environment and the runtime with a fixed random state;
 * start() then creates the scene, sets `game` and returns once the picture is loaded. The piece
 * helpers read `game` or `runtime`, so a test calls start() before it uses `game`. Taps and drags
 * begin at the piece's current place on screen, while putOnBoard() skips the touches and moves the
 * piece by hand.
 */
#include "tests/game/play/PlayFixture.h"

#include <chrono>
#include <thread>

#include "engine/base/Random.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/app/MivoGame.h"
#include "game/play/GameHelper.h"
#include "game/play/PlayEntry.h"

using engine::Vec2;

void waitForLoad(engine::HeadlessRuntime& runtime, const GameScene& scene) {
    // The picture decodes on a worker in real time while the virtual clock runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The deadline is in real time and passes silently, so callers must check isReady() or
    // hasLoadFailed() afterwards.
    while (!scene.isReady() && !scene.hasLoadFailed() &&
           std::chrono::steady_clock::now() < deadline) {
        runtime.step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

PlayTest::PlayTest(const PlayScreen& screen) {
    GameEnvironmentOptions options;
    options.densityDir = screen.densityDir;
    options.contentScale = screen.contentScale;
    env = std::make_unique<GameTestEnvironment>(options);
    // The 16:9 design resolution, stretched over the frame.
    runtime = std::make_unique<engine::HeadlessRuntime>(screen.frame, engine::Size{640, 1136});
    // The runtime's fresh Director starts at scale 1.
    runtime->director().setContentScaleFactor(screen.contentScale);
    // Art cached by an earlier test may come from another density.
    engine::SpriteFrameCache::shared().removeSpriteFrames();
    engine::TextureCache::shared().removeAllTextures();
    MivoGame::sharedGame()->setDeviceType(PLATFORM_16_9);
    // Fixed seeds make random choices repeat from run to run.
    engine::random::srand48(7);
    engine::random::seedShared(7);
    // A returning player: the first game's help screen would cover the board.
    GameHelper::sharedHelper()->isNewbie();
}

PlayTest::~PlayTest() {
    // The runtime goes first, so its scene is torn down while the environment still exists.
    runtime.reset();
    env.reset();
}

void PlayTest::start(const PuzzleChoice& choice) {
    engine::RefPtr<engine::Scene> scene =
        play::createPuzzleScene(choice.category, choice.index, choice.pieces, choice.rotation);
    ASSERT_TRUE(scene);
    // A plain pointer to the scene's first child: it holds only as long as that scene lives.
    game = static_cast<GameScene*>(scene->getChildren().front().get());
    // A second start() in one test finds a scene running and replaces it.
    if (runtime->director().getRunningScene()) {
        runtime->director().replaceScene(scene);
        runtime->step();
    } else {
        ASSERT_TRUE(runtime->director().runWithScene(scene));
    }
    waitForLoad(*runtime, *game);
    ASSERT_TRUE(game->isReady());
}

void PlayTest::startAfresh(const PuzzleChoice& choice) {
    GameHelper::sharedHelper()->setPuzzleStateSaved(choice.category, choice.index, false);
    start(choice);
}

Vec2 PlayTest::onScreen(Vec2 boardPoint) const {
    return game->getBoardFrame()->convertToWorldSpace(boardPoint);
}

Vec2 PlayTest::onScreen(const Piece* p) const {
    return p->getParent()->convertToWorldSpace(p->getPosition());
}

void PlayTest::putOnBoard(Piece* p, Vec2 boardPoint) {
    // Leaving the tray may drop the last reference to the piece, so one is held until the board
    // frame has it.
    engine::RefPtr<Piece> keep(p);
    game->removeAndAdjustPiecesOnStore(p);
    game->getBoardFrame()->addChild(keep, 1);
    p->setScale(1);
    p->setStorePiece(false);
    p->setVisible(true);
    p->setPosition(boardPoint);
}

void PlayTest::tapPiece(const Piece* p) {
    const Vec2 at = onScreen(p);
    runtime->touchDown(0, at);
    runtime->step();
    runtime->touchUp(0, at);
    runtime->step();
}

void PlayTest::dragPiece(const Piece* p, Vec2 screenDelta, int moves) {
    const Vec2 from = onScreen(p);
    runtime->drag(from, from + screenDelta, moves);
}

float PlayTest::bottomOnScreen(const Piece* p) const {
    // Holds for a piece on the board, whose only scale is the board's: a box 142.5 high at 0.85
    // reaches about 60.6 below its centre.
    return onScreen(p).y - p->getContentSize().height * game->getBoard()->getScale() / 2;
}

float PlayTest::w() const {
    return GameHelper::sharedHelper()->getPieceDesignWidth();
}
