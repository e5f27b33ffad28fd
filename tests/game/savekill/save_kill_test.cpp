// Kills a process that saves puzzles through the game's code, at random moments while syncs are
// slow, and checks after every kill that each puzzle is saved wholly or not at all and that the
// count of puzzles in progress matches the saved ones.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/SettingsStore.h"
#include "game/play/SavedPuzzleState.h"
#include "tests/game/savekill/SaveKillModel.h"

extern char** environ;

namespace {

using namespace savekill;

constexpr int kKills = 200;
// Each child lives this long at most after it is ready (a few saves with slow syncs).
constexpr int kMaxLifeMicros = 25000;

// What the store holds for one puzzle: whether it counts as saved, and which save its document
// came from (-1: none).
struct PuzzleState {
    bool saved = false;
    long generation = -1;
    bool operator==(const PuzzleState&) const = default;
};
using World = std::array<PuzzleState, kPuzzles + 1>;  // by puzzle index, 0 unused

struct Operation {
    int puzzle = 0;
    bool save = false;
    long generation = 0;
};

World after(World world, const Operation& op) {
    PuzzleState& p = world[static_cast<std::size_t>(op.puzzle)];
    if (op.save) {
        p = {true, op.generation};
    } else {
        p.saved = false;  // the document stays, unused
    }
    return world;
}

std::string key(const char* name, int puzzle) {
    return std::string(name) + "_" + kCategory + "_" + std::to_string(puzzle);
}

// The world the store shows on the next launch; a failure when a puzzle's keys disagree.
World readWorld(const std::string& dir) {
    engine::SettingsStore store(dir);
    World world;
    int savedCount = 0;
    for (int p = 1; p <= kPuzzles; ++p) {
        SCOPED_TRACE("puzzle " + std::to_string(p));
        PuzzleState& state = world[static_cast<std::size_t>(p)];
        state.saved = store.getBoolForKey(key("puzzle_state_saved", p));
        savedCount += state.saved ? 1 : 0;
        const auto pieces =
            saved_state::parseDocument(store.getStringForKey(key("pieces", p)),
                                       store.getIntegerForKey(key("game_mode", p)), false);
        if (!pieces) {
            EXPECT_FALSE(state.saved) << "saved flag without a usable document";
            continue;
        }
        state.generation = generationOf(pieces->front().position);
        int placed = 0;
        for (const SavedPiece& piece : *pieces)
            placed += piece.placed ? 1 : 0;
        EXPECT_EQ(placed, placedFor(state.generation)) << "document of mixed saves";
        EXPECT_EQ(store.getIntegerForKey(key("percenatge_pieces_placed", p), -1),
                  saved_state::percentagePlaced(placed, kGameMode))
            << "percentage of another save than the document";
    }
    EXPECT_EQ(store.getIntegerForKey("active_puzzles_count", 0), savedCount);
    return world;
}

std::string describe(const World& world) {
    std::ostringstream out;
    for (int p = 1; p <= kPuzzles; ++p)
        out << " " << p << ":" << (world[p].saved ? "saved" : "-") << "@" << world[p].generation;
    return out.str();
}

class SaveLoopChild {
  public:
    SaveLoopChild(const std::string& dir, unsigned seed, long firstGeneration) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> env;
        // A sanitizer build wants its runtime first; the preloaded library is not one.
        std::string asanOptions = "ASAN_OPTIONS=verify_asan_link_order=0";
        for (char** e = environ; *e; ++e) {
            const std::string_view entry(*e);
            if (entry.rfind("ASAN_OPTIONS=", 0) == 0) {
                asanOptions = std::string(entry) + ":verify_asan_link_order=0";
            } else if (entry.rfind("LD_PRELOAD=", 0) != 0) {
                env.emplace_back(entry);
            }
        }
        env.push_back(asanOptions);
        env.push_back(std::string("LD_PRELOAD=") + MIVO_SLOW_FSYNC_LIB);
        env.push_back("MIVO_SYNC_DELAY_US=2000");
        std::vector<std::string> args = {MIVO_SAVE_LOOP, dir, std::to_string(seed),
                                         std::to_string(firstGeneration)};
        std::vector<char*> argv, envp;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        if (::posix_spawn(&pid_, MIVO_SAVE_LOOP, &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~SaveLoopChild() {
        kill();
        if (out_ >= 0) ::close(out_);
    }

    // The next line the child wrote; nullopt once it is gone and everything was read.
    std::optional<std::string> line() {
        for (;;) {
            if (const auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string text = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return text;
            }
            char chunk[4096];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;  // a cut-off last line is dropped: it said nothing
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // True when it had to be killed (it did not end by itself).
    bool kill() {
        if (pid_ <= 0) return false;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    bool started() const { return pid_ > 0 && out_ >= 0; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

// A fresh data directory, removed afterwards whatever the outcome.
struct DataDir {
    DataDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mivo-savekill-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern + "/";
    }
    ~DataDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

TEST(SaveKill, EveryKilledSaveIsWholeOrAbsentAndTheCountMatches) {
    const DataDir data;
    const std::string& dir = data.path;
    ASSERT_FALSE(dir.empty());
    std::mt19937 rng(20261225);
    World world;  // what the store must show, as far as the child confirmed
    int interrupted = 0, landed = 0;
    for (int kill = 0; kill < kKills && !HasFailure(); ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        SaveLoopChild child(dir, rng(), 1 + static_cast<long>(kill) * 10000);
        ASSERT_TRUE(child.started());
        std::optional<std::string> first;
        while ((first = child.line()) && *first != "ready") {
        }
        ASSERT_TRUE(first) << "the save loop did not start";
        ::usleep(std::uniform_int_distribution<useconds_t>(0, kMaxLifeMicros)(rng));
        ASSERT_TRUE(child.kill()) << "the save loop ended by itself";

        Operation inFlight;
        bool underWay = false;
        while (const auto text = child.line()) {
            std::istringstream in(*text);
            std::string word;
            in >> word;
            if (word == "begin") {
                Operation op;
                char kind = 0;
                in >> op.puzzle >> kind >> op.generation;
                op.save = kind == 's';
                ASSERT_TRUE(op.puzzle >= 1 && op.puzzle <= kPuzzles) << *text;
                inFlight = op;
                underWay = true;
            } else if (word == "done" && underWay) {
                world = after(world, inFlight);
                underWay = false;
            }
        }
        const World found = readWorld(dir);
        if (underWay) {
            ++interrupted;
            const World finished = after(world, inFlight);
            if (found == finished && !(found == world)) ++landed;
            ASSERT_TRUE(found == world || found == finished)
                << "found" << describe(found) << "\nbefore" << describe(world) << "\nafter"
                << describe(finished);
            world = found;
        } else {
            ASSERT_TRUE(found == world)
                << "found" << describe(found) << "\nexpected" << describe(world);
        }
    }
    // Most kills must have caught an operation under way, or the test proves little.
    EXPECT_GT(interrupted, kKills / 4);
    std::printf("%d kills, %d during an operation, %d of those had committed\n", kKills,
                interrupted, landed);
}

}  // namespace
