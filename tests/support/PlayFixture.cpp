/*
 * Runs a real game scene for a test, from the choice of puzzle to the finger that moves a piece.
 * The constructor builds the environment, the recorded routes and the runtime in that order;
 * start() then creates the scene, hands it to the director and steps frames until its picture is
 * in. The helpers need that scene, so start() or startAfresh() comes first. Positions are turned
 * into screen points through the parent node, because a piece may sit in the tray or on the board.
 */
#include "tests/support/PlayFixture.h"

#include <chrono>
#include <thread>

#include "engine/base/Random.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/app/MivoGame.h"
#include "game/play/GameHelper.h"
#include "game/play/GameSceneOrder.h"
#include "game/play/PlayEntry.h"

using engine::Vec2;

void RecordedRoutes::install() {
    // Captured by value below, since this local is gone when the routes are called. The makers
    // also hold `this`, so the object must stay in place while its table is in force.
    auto to = [this](const char* name) {
        return [this, name]() {
            engine::RefPtr<engine::Scene> scene = engine::Scene::create();
            // The raw pointer does not keep the scene alive; it is good for comparing, and for use
            // while someone else owns the scene.
            reached.push_back({name, scene.get()});
            return scene;
        };
    };
    Routes table;
    table.puzzleSelect = [this, to](const std::string& id) {
        category = id;
        return to("puzzle select")();
    };
    table.activePuzzles = to("active puzzles");
    table.weeklyPuzzles = to("weekly puzzles");
    table.lobby = to("lobby");
    table.createYourOwn = to("create your own");
    previous_ = installRoutes(std::move(table));
    installed_ = true;
}

RecordedRoutes::~RecordedRoutes() {
    if (installed_) installRoutes(std::move(previous_));
}

void RecordedRoutes::remove(Routes::SceneMaker Routes::*entry) {
    // Edits a copy of the table in force and installs it. The table that install() set aside stays
    // untouched, so the destructor still restores the right one.
    Routes table = routes();
    table.*entry = nullptr;
    installRoutes(std::move(table));
}

std::vector<std::string> RecordedRoutes::names() const {
    std::vector<std::string> all;
    for (const Reached& r : reached)
        all.push_back(r.name);
    return all;
}

// The condition is tested before the first step, so one that already holds costs no frame. The
// short sleep leaves the workers time to run.
bool waitInRealTime(engine::HeadlessRuntime& runtime, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        runtime.step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void waitForLoad(engine::HeadlessRuntime& runtime, const GameScene& scene) {
    // The result is dropped, so after a time-out or a failed load the caller must check isReady()
    // itself, as start() does.
    waitInRealTime(runtime, [&scene] { return scene.isReady() || scene.hasLoadFailed(); });
}

PlayTest::PlayTest(const PlayScreen& screen) {
    GameEnvironmentOptions options;
    options.densityDir = screen.densityDir;
    options.contentScale = screen.contentScale;
    env = std::make_unique<GameTestEnvironment>(options);
    // After the environment, which starts every test with an empty table.
    leftTo.install();
    // The 16:9 design resolution, stretched over the frame.
    runtime = std::make_unique<engine::HeadlessRuntime>(screen.frame, engine::Size{640, 1136});
    // The runtime's fresh Director starts at scale 1.
    runtime->director().setContentScaleFactor(screen.contentScale);
    // Art cached by an earlier test may come from another density.
    engine::SpriteFrameCache::shared().removeSpriteFrames();
    engine::TextureCache::shared().removeAllTextures();
    // Comes after the environment, whose constructor resets the MivoGame.
    MivoGame::sharedGame()->setDeviceType(PLATFORM_16_9);
    // Fixed seeds give each test the same random sequence.
    engine::random::srand48(7);
    engine::random::seedShared(7);
    // A returning player: the first game's help screen would cover the board.
    GameHelper::sharedHelper()->isNewbie();
}

PlayTest::~PlayTest() {
    // The runtime goes while the services and the store still exist. The routes member is
    // destroyed after this body and puts back the table it replaced.
    runtime.reset();
    env.reset();
}

void PlayTest::start(const PuzzleChoice& choice) {
    engine::RefPtr<engine::Scene> scene =
        play::createPuzzleScene(choice.category, choice.index, choice.pieces, choice.rotation);
    ASSERT_TRUE(scene);
    // The scene's first child must be the GameScene, as the cast does not check. The pointer owns
    // nothing and lasts as long as that scene.
    game = static_cast<GameScene*>(scene->getChildren().front().get());
    // The director can be started once; a further start in the same test replaces the running
    // scene and steps a frame before waiting on the new one.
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
    // Must come before the scene is created, so that it finds no saved state.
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
    // Holds the piece between the tray's letting go and the board's taking it, when no other
    // reference may be left.
    engine::RefPtr<Piece> keep(p);
    game->getTray()->remove(p);
    game->getBoardFrame()->addChild(keep, kLooseZ);
    p->setScale(1);
    // Marks the piece as out of the tray, the same flag that tells whether a pull succeeded.
    p->setStorePiece(false);
    p->setVisible(true);
    p->setPosition(boardPoint);
}

Vec2 PlayTest::pressAndRise(Vec2 at, int moves) {
    runtime->touchDown(0, at);
    runtime->step();
    for (int i = 0; i < moves; ++i) {
        at.y += 10;
        runtime->touchMove(0, at);
        runtime->step();
    }
    return at;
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
    // The position is the piece's centre, so half its scaled height comes off: centre y 300,
    // height 200 and board scale 0.5 give 300 - 50 = 250.
    return onScreen(p).y - p->getContentSize().height * game->getBoard()->getScale() / 2;
}

float PlayTest::w() const {
    return GameHelper::sharedHelper()->getPieceDesignWidth();
}
