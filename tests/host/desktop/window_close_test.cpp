// Closing the window (a real one, on SDL's display-less driver) saves what quitting saves:
// the puzzle's progress when the game scene shows, just after a drop while its pieces still
// settle, and a clean store when it closes in the middle of the splash or in the lobby.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/io/SettingsStore.h"
#include "engine/platform/HeadlessRuntime.h"
#include "game/app/MivoGame.h"
#include "game/play/GameScene.h"
#include "game/play/PieceTray.h"
#include "tests/host/desktop/DesktopTestSupport.h"
#include "tests/host/desktop/ScriptedPuzzle.h"
#include "tests/support/GameTestEnvironment.h"

namespace {

namespace fs = std::filesystem;

class WindowClose : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // Runs the executable in a window on `data` with the script; its exit status.
    int runWindowed(const ExecutableDirs& dirs, const std::string& script,
                    std::vector<std::string> args) {
        writeFile(dirs.dir + "script.txt", script);
        args.insert(args.end(), {"--data-dir", dirs.data, "--size", "720x1280", "--replay",
                                 dirs.dir + "script.txt"});
        const ExecutableRun run = startExecutable(args, dirs.dir);
        const int status = waitForExit(run, 90);
        stderr_ = readFile(run.stderrPath);
        return status;
    }
    std::string stderr_;
};

TEST_F(WindowClose, DuringTheGameSceneJustAfterADropTheMoveIsSaved) {
    const SeededPuzzle puzzle;
    GameTestEnvironment env;
    engine::SettingsStore& store = engine::SettingsStore::shared();
    const ExecutableDirs dirs = returningPlayerDirs("close", env.writablePath());

    // A piece pulled out and dropped on the board away from its place; the window closes in
    // the frame after the finger lifts.
    const engine::Vec2 dropAt{200, 300};
    std::string script;
    std::size_t moved = 0;
    {
        engine::HeadlessRuntime runtime(kExecutableFrame, kExecutableDesign);
        MivoGame::sharedGame()->setDeviceType(PLATFORM_16_9);
        GameScene* game = openSeededPuzzle(runtime, puzzle);
        ASSERT_TRUE(game);
        ScriptWriter rec(runtime, ScriptWriter::Units::Design, "a drop, then the window closes");
        Piece& piece = *game->getTray()->getPieces().front();
        const auto& all = game->getAllPieces();
        moved = std::size_t(
            std::find_if(all.begin(), all.end(), [&](const auto& p) { return p.get() == &piece; }) -
            all.begin());
        engine::Vec2 finger = game->getTray()->convertToWorldSpace(piece.getPosition());
        rec.down(finger);
        rec.step();
        for (int i = 0; i < 4; ++i) {
            finger.y += 10;
            rec.move(finger);
            rec.step();
        }
        const engine::Vec2 to = game->getBoardFrame()->convertToWorldSpace(dropAt);
        rec.move(to);
        rec.step();
        rec.up(to);
        rec.step();
        rec.line("quit");
        ASSERT_FALSE(piece.getStorePiece()) << "the script did not take the piece out";
        script = rec.text();
    }
    ASSERT_EQ(
        runWindowed(dirs, script,
                    {"--puzzle", puzzle.category + "/" + std::to_string(puzzle.index), "--pieces",
                     std::to_string(puzzle.side), "--seed", std::to_string(puzzle.seed)}),
        0)
        << stderr_;
    EXPECT_EQ(storedInt(dirs.data + "settings.sqlite", "puzzle_state_saved_free_pack_1"), 1)
        << stderr_;

    // The next launch resumes with that piece on the board and the rest in the tray.
    ASSERT_TRUE(store.reopen(dirs.data));
    env.relaunchServices();
    {
        engine::HeadlessRuntime runtime(kExecutableFrame, kExecutableDesign);
        MivoGame::sharedGame()->setDeviceType(PLATFORM_16_9);
        GameScene* game = openSeededPuzzle(runtime, puzzle);
        ASSERT_TRUE(game);
        const Piece* piece = game->getAllPieces().at(moved).get();
        EXPECT_FALSE(piece->getStorePiece());
        EXPECT_EQ(game->getTray()->getPieces().size(), 15u);
    }
    store.reopen(env.writablePath());
    fs::remove_all(dirs.dir);
}

TEST_F(WindowClose, DuringTheSplashOrTheLobbyTheRunEndsCleanlyAndTheStoreOpensAgain) {
    struct Case {
        const char* scene;
        int frame;
    };
    // The splash is up for its first frames; by frame 90 the lobby has long taken over.
    for (const Case& c : {Case{"splash", 5}, Case{"lobby", 90}}) {
        SCOPED_TRACE(c.scene);
        GameTestEnvironment env;
        engine::SettingsStore& store = engine::SettingsStore::shared();
        const ExecutableDirs dirs =
            returningPlayerDirs(std::string("close-") + c.scene, env.writablePath());
        const std::string shot = dirs.dir + "last.png";
        ASSERT_EQ(runWindowed(dirs, std::to_string(c.frame) + " quit\n", {"--screenshot", shot}), 0)
            << stderr_;
        EXPECT_TRUE(fs::exists(shot)) << stderr_;
        ASSERT_TRUE(store.reopen(dirs.data));
        EXPECT_TRUE(store.isWritable()) << store.lastError();
        store.reopen(env.writablePath());
        fs::remove_all(dirs.dir);
    }
}

}  // namespace
