/*
 * Prepares player data, plays a seeded puzzle in a headless runtime while writing down its
 * touches, and runs the desktop executable as a child process. ScriptWriter performs each touch as
 * it records it, so its text and the running game stay in step, and pullAndDrop builds a whole
 * piece move on top of it. startExecutable returns at once and waitForExit collects the result.
 * The stored-value readers open the settings database directly, apart from the shared store.
 */
#include "tests/host/desktop/ScriptedPuzzle.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/base/Random.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Director.h"
#include "game/play/GameHelper.h"
#include "game/play/GameScene.h"
#include "game/play/PlayEntry.h"

extern char** environ;

using engine::Vec2;

// The shared settings store is pointed at the new data directory just long enough to save one
// value, then switched back to testStore so later tests don't write into the player's data.
ExecutableDirs returningPlayerDirs(const std::string& name, const std::string& testStore) {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string
    // ending in them.
    std::string pattern = "/tmp/mivo-" + name + "-XXXXXX";
    ExecutableDirs dirs;
    dirs.dir = std::string(::mkdtemp(pattern.data())) + "/";
    dirs.data = dirs.dir + "data/";
    std::filesystem::create_directories(dirs.data);
    engine::SettingsStore& store = engine::SettingsStore::shared();
    store.reopen(dirs.data);
    store.setBoolForKey("newbie", false);
    // Flushing before the next reopen puts the value on disk in the new directory while the store
    // still points there.
    store.flush();
    store.reopen(testStore);
    GameHelper::sharedHelper()->isNewbie();
    return dirs;
}

GameScene* openSeededPuzzle(engine::HeadlessRuntime& runtime, const SeededPuzzle& puzzle) {
    // Both generators are seeded before the scene is created, so random draws made during creation
    // repeat too. The shared one receives just the low 32 bits of the seed.
    engine::random::srand48(puzzle.seed);
    engine::random::seedShared(std::uint32_t(puzzle.seed));
    engine::RefPtr<engine::Scene> scene = play::createPuzzleScene(
        puzzle.category, puzzle.index, puzzle.side, false, GameScene::kFromLobby);
    if (!scene) return nullptr;
    // The cast is unchecked and relies on the game being the scene's first child. The pointer
    // returned later is not an owning one: it is valid only while the scene lives.
    auto* game = static_cast<GameScene*>(scene->getChildren().front().get());
    if (runtime.director().getRunningScene())
        runtime.director().replaceScene(scene);
    else
        runtime.director().runWithScene(scene);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Stepping lets loading advance, and the short sleep gives other threads time to work. A
    // failed load ends the wait early, and both failure and time-out return null.
    while (!game->isReady() && !game->hasLoadFailed() &&
           std::chrono::steady_clock::now() < deadline) {
        runtime.step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return game->isReady() ? game : nullptr;
}

ScriptWriter::ScriptWriter(engine::HeadlessRuntime& runtime, Units units, std::string comment)
    : runtime_(runtime), units_(units), text_("# " + comment + "\n") {
    // Frame pixels mean something only for a known frame size, so it is recorded ahead of any
    // event, for example as "size 1280x720".
    if (units_ == Units::FramePixels) {
        const engine::Size frame = runtime_.view().getFrameSize();
        char size[64];
        std::snprintf(size, sizeof size, "size %.0fx%.0f\n", double(frame.width),
                      double(frame.height));
        text_ += size;
    }
}

// The note is taken before the touch is applied, with the frame number current at that moment. The
// runtime gets design coordinates whatever the script's units are.
void ScriptWriter::down(Vec2 p) {
    note("down", p);
    runtime_.touchDown(0, p);
}
void ScriptWriter::move(Vec2 p) {
    note("move", p);
    runtime_.touchMove(0, p);
}
void ScriptWriter::up(Vec2 p) {
    note("up", p);
    runtime_.touchUp(0, p);
}

// Steps write no line of their own; they show as gaps between frame numbers. If the last event was
// at frame 7, one recorded after step(60) starts with 67.
void ScriptWriter::step(int frames) {
    runtime_.step(frames);
    frame_ += frames;
}

void ScriptWriter::line(const std::string& event) {
    text_ += std::to_string(frame_) + " " + event + "\n";
}

// p is a copy, so converting it doesn't affect the touch sent to the game. Nine significant digits
// are enough to restore a float exactly. At frame 12 in design units, a down at (100, 50.5)
// becomes "12 down 0 100 50.5", where the 0 is the touch id.
void ScriptWriter::note(const char* kind, Vec2 p) {
    if (units_ == Units::FramePixels) p = runtime_.view().designToFrame(p);
    char line[96];
    std::snprintf(line, sizeof line, "%ld %s 0 %.9g %.9g\n", frame_, kind, double(p.x),
                  double(p.y));
    text_ += line;
}

void pullAndDrop(GameScene& game, ScriptWriter& script, Piece& piece, Vec2 boardPoint) {
    Vec2 finger = game.getTray()->convertToWorldSpace(piece.getPosition());
    script.down(finger);
    script.step();
    // Four moves of 10 units, a frame apart, lift the finger 40 units to draw the piece out of the
    // tray before its offset is measured.
    for (int i = 0; i < 4; ++i) {
        finger.y += 10;
        script.move(finger);
        script.step();
    }
    // Out of the tray, the piece keeps its offset from the finger.
    const Vec2 offset = piece.getPosition() - game.getBoardFrame()->convertToNodeSpace(finger);
    // The finger must stop short by the offset for the piece itself to land on boardPoint. With
    // the piece at (30, 80) and the finger at (30, 60), the offset is (0, 20), so a target of
    // (200, 100) sends the finger to (200, 80) in board space.
    const Vec2 to = game.getBoardFrame()->convertToWorldSpace(boardPoint - offset);
    const Vec2 from = finger;
    for (int i = 1; i <= 10; ++i) {
        // Each point is computed from the fixed ends rather than the previous point, so rounding
        // doesn't build up over the ten moves.
        finger = from + (to - from) * (float(i) / 10);
        script.move(finger);
        script.step();
    }
    script.up(finger);
    // Sixty more frames let the game act on the release before the caller looks at the result.
    script.step(60);
}

namespace {

// One column of the setting's row, read by `column` while the statement is on it.
template <typename Column>
auto storedValue(const std::string& database, const std::string& key, Column column)
    -> std::optional<decltype(column(nullptr))> {
    sqlite3* db = nullptr;
    // Inside decltype the call is never made; it just supplies the result type. The value stays
    // empty if the database can't be opened, the query fails or the key is absent.
    std::optional<decltype(column(nullptr))> value;
    // Without the create flag, a missing database is an error instead of a new empty file.
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // Another process may hold a lock on the database, so SQLite retries for up to a second
        // before giving up.
        sqlite3_busy_timeout(db, 1000);
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &select,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            // The column is read while the statement is still on the row, since finalizing it
            // invalidates the data.
            if (sqlite3_step(select) == SQLITE_ROW) value = column(select);
        }
        sqlite3_finalize(select);
    }
    // SQLite can hand out a connection even when opening fails, so closing is done on both paths.
    sqlite3_close(db);
    return value;
}

}  // namespace

// An absent key gives an empty optional, distinct from a stored 0. SQLite converts text on
// reading, so "12" gives 12 and non-numeric text gives 0.
std::optional<int> storedInt(const std::string& database, const std::string& key) {
    return storedValue(database, key,
                       [](sqlite3_stmt* row) { return row ? sqlite3_column_int(row, 0) : 0; });
}

std::optional<std::string> storedText(const std::string& database, const std::string& key) {
    return storedValue(database, key, [](sqlite3_stmt* row) {
        // The text belongs to the statement, so it is copied into a string before returning. An
        // SQL NULL becomes an empty string, not an empty optional.
        const unsigned char* text = row ? sqlite3_column_text(row, 0) : nullptr;
        return std::string(text ? reinterpret_cast<const char*>(text) : "");
    });
}

// The child inherits the environment and standard output, while its errors go to a file in dir,
// which must end with a slash. A started child stays around until waitForExit reaps it.
ExecutableRun startExecutable(const std::vector<std::string>& args, const std::string& dir) {
    std::vector<std::string> all = {MIVO_DESKTOP_EXECUTABLE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ExecutableRun run;
    run.stderrPath = dir + "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, run.stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) run.pid = pid;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// Gives the exit status, or -1 if the program never started, died from a signal or ran out of
// time. Call it once per run, because the process id stops being valid after the child is reaped.
int waitForExit(const ExecutableRun& run, double seconds) {
    if (run.pid <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // WNOHANG makes waitpid return 0 while the child runs, so the loop can keep checking the
        // deadline. After a time-out the child is killed and then waited for, so no zombie
        // remains.
        if (::waitpid(run.pid, &status, WNOHANG) == run.pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(run.pid, SIGKILL);
    ::waitpid(run.pid, &status, 0);
    return -1;
}
