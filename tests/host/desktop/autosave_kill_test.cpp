// The real executable, killed mid-game: a headless run plays a few moves from a touch script
// and is killed with SIGKILL (no quit path, nothing flushed on the way out) once its autosave
// is on disk; the puzzle then resumes with those moves.
//
// The script is made by playing the same puzzle, from the same seed and on the same screen, in
// this process: the moves are worked out on the real scene and recorded as they are played.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/io/SettingsStore.h"
#include "engine/platform/HeadlessRuntime.h"
#include "game/app/MivoGame.h"
#include "game/play/GameHelper.h"
#include "game/play/GameScene.h"
#include "tests/host/desktop/DesktopTestSupport.h"
#include "tests/host/desktop/ScriptedPuzzle.h"
#include "tests/support/GameTestEnvironment.h"

namespace {

namespace fs = std::filesystem;

TEST(KilledMidGame, TheAutosavedMovesResume) {
    const SeededPuzzle puzzle;
    GameTestEnvironment env;
    engine::SettingsStore& store = engine::SettingsStore::shared();
    const auto [dir, data] = returningPlayerDirs("kill", env.writablePath());

    // Worked out here: two pieces pulled from the tray and dropped onto their places.
    std::vector<int> locked;
    std::string script;
    {
        engine::HeadlessRuntime runtime(kExecutableFrame, kExecutableDesign);
        MivoGame::sharedGame()->setDeviceType(PLATFORM_16_9);
        GameScene* game = openSeededPuzzle(runtime, puzzle);
        ASSERT_TRUE(game);
        ScriptWriter rec(runtime, ScriptWriter::Units::Design,
                         "a pull from the tray and a drop on the board, twice");
        for (int n = 0; n < 2; ++n) {
            Piece& piece = *game->getTray()->getPieces().front();
            pullAndDrop(*game, rec, piece, piece.getCorrectPosition());
            ASSERT_TRUE(piece.getPlaced()) << n;
            const auto& all = game->getAllPieces();
            locked.push_back(int(std::find_if(all.begin(), all.end(),
                                              [&](const auto& p) { return p.get() == &piece; }) -
                                 all.begin()));
        }
        script = rec.text();
    }
    writeFile(dir + "touches.txt", script);

    const ExecutableRun run =
        startExecutable({"--headless", "--data-dir", data, "--size", "720x1280", "--puzzle",
                         puzzle.category + "/" + std::to_string(puzzle.index), "--pieces",
                         std::to_string(puzzle.side), "--seed", std::to_string(puzzle.seed),
                         "--touches", dir + "touches.txt"},
                        dir);
    ASSERT_GT(run.pid, 0);
    const pid_t pid = run.pid;

    // Killed as soon as the two locks are on disk: 2 of 16 pieces is 12 percent.
    const std::string database = data + "settings.sqlite";
    const std::string percentKey = "percenatge_pieces_placed_free_pack_1";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool saved = false;
    int status = 0;
    bool exited = false;
    while (!saved && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        saved = storedInt(database, percentKey) == 12 &&
                storedInt(database, "puzzle_state_saved_free_pack_1") == 1;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            break;
        }
    }
    if (!exited) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    ASSERT_FALSE(exited) << "the run ended by itself: " << readFile(run.stderrPath);
    ASSERT_TRUE(saved) << "no autosave seen; " << readFile(run.stderrPath);

    // A new launch on the killed run's data resumes the puzzle with both pieces locked.
    ASSERT_TRUE(store.reopen(data));
    env.relaunchServices();
    {
        engine::HeadlessRuntime runtime(kExecutableFrame, kExecutableDesign);
        MivoGame::sharedGame()->setDeviceType(PLATFORM_16_9);
        GameScene* game = openSeededPuzzle(runtime, puzzle);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->getPlacedCount(), 2);
        for (int i : locked) {
            const Piece* p = game->getAllPieces().at(std::size_t(i)).get();
            EXPECT_TRUE(p->getPlaced()) << i;
            EXPECT_EQ(p->getParent(), game->getBoardFrame()) << i;
        }
        EXPECT_EQ(game->getTray()->getPieces().size(), 14u);
    }
    store.reopen(env.writablePath());
    fs::remove_all(dir);
}

}  // namespace
