// A whole game through the real executable from a replay: a 4 x 4 puzzle solved piece by piece
// from a script in the recording format (frame pixels), played headless with the seed, and the
// records the finished puzzle leaves on disk.

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/io/SettingsStore.h"
#include "engine/platform/HeadlessRuntime.h"
#include "game/app/MivoGame.h"
#include "game/play/GameHelper.h"
#include "game/play/GameScene.h"
#include "host/desktop/LocalRecords.h"
#include "tests/host/desktop/DesktopTestSupport.h"
#include "tests/host/desktop/ScriptedPuzzle.h"
#include "tests/support/GameTestEnvironment.h"

namespace {

namespace fs = std::filesystem;

TEST(Replay, SolvesAPuzzleThroughTheExecutableAndItsRecordsAreSaved) {
    const SeededPuzzle puzzle;
    GameTestEnvironment env;
    engine::SettingsStore& store = engine::SettingsStore::shared();
    const auto [dir, data] = returningPlayerDirs("replay", env.writablePath());

    // Worked out here: every piece pulled from the tray onto its place, then the player quits.
    std::string script;
    {
        engine::HeadlessRuntime runtime(kExecutableFrame, kExecutableDesign);
        MivoGame::sharedGame()->setDeviceType(PLATFORM_16_9);
        GameScene* game = openSeededPuzzle(runtime, puzzle);
        ASSERT_TRUE(game);
        ScriptWriter rec(runtime, ScriptWriter::Units::FramePixels, "every piece onto its place");
        const int pieces = puzzle.side * puzzle.side;
        for (int n = 0; n < pieces; ++n) {
            ASSERT_FALSE(game->getTray()->getPieces().empty()) << n;
            Piece& piece = *game->getTray()->getPieces().front();
            pullAndDrop(*game, rec, piece, piece.getCorrectPosition());
            ASSERT_TRUE(piece.getPlaced()) << n;
        }
        rec.step(180);  // the solution is noticed and the card comes up
        ASSERT_EQ(game->getPlacedCount(), pieces);
        rec.line("quit");
        script = rec.text();
    }
    writeFile(dir + "replay.txt", script);

    const ExecutableRun run =
        startExecutable({"--headless", "--data-dir", data, "--puzzle",
                         puzzle.category + "/" + std::to_string(puzzle.index), "--pieces",
                         std::to_string(puzzle.side), "--seed", std::to_string(puzzle.seed),
                         "--replay", dir + "replay.txt"},
                        dir);
    // The replay's quit ends the run through the quit path.
    ASSERT_EQ(waitForExit(run, 120), 0) << readFile(run.stderrPath);

    // Solved: its star, no puzzle left in progress, and the completion handed to the host.
    const std::string database = data + "settings.sqlite";
    const std::string id = puzzle.category + "_" + std::to_string(puzzle.index);
    EXPECT_EQ(storedInt(database, "awarded_star_" + id), 1);
    EXPECT_EQ(storedInt(database, "total_star_got"), 1);
    EXPECT_EQ(storedInt(database, "puzzle_state_saved_" + id).value_or(0), 0);
    EXPECT_EQ(storedInt(database, "active_puzzles_count").value_or(0), 0);
    const LocalRecords records(data);
    EXPECT_EQ(records.leaderBoardScore(), 1);
    const auto& events = records.events();
    const auto completed = std::find_if(events.begin(), events.end(),
                                        [](const auto& e) { return e.kind == "puzzle_completed"; });
    ASSERT_NE(completed, events.end()) << readFile(data + LocalRecords::kFileName);
    EXPECT_EQ(completed->index, puzzle.index);
    EXPECT_EQ(completed->pieces, puzzle.side * puzzle.side);
    EXPECT_EQ(completed->rotation, "Off");

    store.reopen(env.writablePath());
    fs::remove_all(dir);
}

TEST(Replay, AWindowedReplayIsRecordedAgainInTheWindowsFrame) {
    char pattern[] = "/tmp/mivo-replay-XXXXXX";
    const std::string dir = std::string(::mkdtemp(pattern)) + "/";
    // A real window, on SDL's drivers that need no display or sound card.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    writeFile(dir + "in.txt",
              "size 720x1280\n"
              "200 down 0 100 100\n"
              "201 move 0 120 100\n"
              "201 key down menu\n"
              "202 up 0 120 100\n"
              "202 key up menu\n"
              "230 quit\n"
              "231 down 0 1 1\n");
    const ExecutableRun run =
        startExecutable({"--size", "360x640", "--data-dir", dir + "data", "--replay",
                         dir + "in.txt", "--record", dir + "out.txt"},
                        dir);
    ASSERT_EQ(waitForExit(run, 60), 0) << readFile(run.stderrPath);
    // The same frames; the points in the pixels of a window half the size; nothing after quit.
    // The window's own time steps are written too; they are not what this compares.
    std::string out, steps;
    {
        std::istringstream lines(readFile(dir + "out.txt"));
        for (std::string line; std::getline(lines, line);)
            (line.find(" step ") == std::string::npos ? out : steps) += line + "\n";
    }
    EXPECT_FALSE(steps.empty());
    EXPECT_NE(out.find("size 360x640\n"
                       "200 down 0 50 50\n"
                       "201 move 0 60 50\n"
                       "201 key down menu\n"
                       "202 up 0 60 50\n"
                       "202 key up menu\n"
                       "230 quit\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("231"), std::string::npos) << out;
    fs::remove_all(dir);
}

}  // namespace
