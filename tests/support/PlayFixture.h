#pragma once

// A running game scene in the headless runtime, with helpers that act on it as a player would
// (touches in design coordinates) or set up a position directly where the touches are not the
// subject of the test.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/HeadlessRuntime.h"
#include "game/app/Routes.h"
#include "game/play/GameScene.h"
#include "tests/support/GameTestEnvironment.h"

struct PuzzleChoice {
    int pieces = 4;
    bool rotation = false;
    std::string category = "free_pack";
    int index = 1;
};

// A routes table whose scenes of origin are empty scenes that note where the game went back to
// ("puzzle select", "active puzzles", "weekly puzzles", "lobby", "create your own"); the table
// in force before comes back when it goes.
class RecordedRoutes {
  public:
    RecordedRoutes() = default;
    ~RecordedRoutes();
    // Puts the recording table in force (over whatever table was in force before).
    void install();
    RecordedRoutes(const RecordedRoutes&) = delete;
    RecordedRoutes& operator=(const RecordedRoutes&) = delete;

    // Empties one entry, as a build without that scene would have it.
    void remove(Routes::SceneMaker Routes::*entry);

    struct Reached {
        std::string name;
        engine::Scene* scene;
    };
    std::vector<Reached> reached;
    std::vector<std::string> names() const;
    // The category the puzzle selection was asked for.
    std::string category;

  private:
    Routes previous_;
    bool installed_ = false;
};

// Steps frames until done() holds or 10 s of real time have passed (workers decode pictures and
// fetch files in real time while the virtual clock runs); false on the time-out.
bool waitInRealTime(engine::HeadlessRuntime& runtime, const std::function<bool()>& done);
// Steps frames until the scene has its picture (or gave up on it).
void waitForLoad(engine::HeadlessRuntime& runtime, const GameScene& scene);

// A screen to play on: the frame in pixels and the art density that goes with it.
struct PlayScreen {
    engine::Size frame{640, 1136};
    std::string densityDir = "w640";
    float contentScale = 1.0f;
};

class PlayTest : public ::testing::Test {
  protected:
    explicit PlayTest(const PlayScreen& screen = {});
    ~PlayTest() override;

    // Opens the puzzle and waits until the scene is ready for play.
    void start(const PuzzleChoice& choice = {});
    // The same, with the puzzle's saved progress (an earlier run's autosave) set aside, as the
    // selection scene's "start afresh" does.
    void startAfresh(const PuzzleChoice& choice = {});
    void settle(double seconds = 1.0) { runtime->advance(seconds); }

    // Screen point of a board-frame point.
    engine::Vec2 onScreen(engine::Vec2 boardPoint) const;
    engine::Vec2 onScreen(const Piece* piece) const;
    // Takes a piece out of the tray as a pull would, and puts its centre at boardPoint.
    void putOnBoard(Piece* piece, engine::Vec2 boardPoint);
    // A finger down at `at` that then rises 10 units in each of `moves` moves (pulling a tray
    // piece out takes a rise of more than 30); returns where the finger is, still down.
    engine::Vec2 pressAndRise(engine::Vec2 at, int moves = 4);
    // A touch down and up on the piece without moving (a release without a drag).
    void tapPiece(const Piece* piece);
    // Drags the piece by `screenDelta` in a few moves.
    void dragPiece(const Piece* piece, engine::Vec2 screenDelta, int moves = 4);
    // Screen y of the bottom of a piece's sprite box (unrotated or at 180).
    float bottomOnScreen(const Piece* piece) const;

    Piece* piece(int index) const { return game->getAllPieces().at(std::size_t(index)).get(); }
    float w() const;

    std::unique_ptr<GameTestEnvironment> env;
    std::unique_ptr<engine::HeadlessRuntime> runtime;
    // Where leaving goes (a scene left with nowhere to go would pop the last scene).
    RecordedRoutes leftTo;
    GameScene* game = nullptr;
};
