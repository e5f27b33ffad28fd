// The real executable, killed mid-game: a headless run plays a few moves from a touch script
// and is killed with SIGKILL (no quit path, nothing flushed on the way out) once its autosave
// is on disk; the puzzle then resumes with those moves.
//
// The script is made by playing the same puzzle, from the same seed and on the same screen, in
// this process: the moves are worked out on the real scene and recorded as they are played.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/base/Random.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/HeadlessRuntime.h"
#include "game/app/MivoGame.h"
#include "game/play/GameHelper.h"
#include "game/play/GameScene.h"
#include "game/play/PlayEntry.h"
#include "tests/host/desktop/DesktopTestSupport.h"
#include "tests/support/GameTestEnvironment.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::Vec2;

constexpr long kSeed = 20261225;
constexpr char kCategory[] = "free_pack";
constexpr int kIndex = 1;
constexpr int kSide = 4;
// The executable's default frame, and the design resolution of its 16:9 profile.
constexpr engine::Size kFrame{720, 1280};
constexpr engine::Size kDesign{640, 1136};
// The script starts once the executable surely has its picture (frames of 1/60 s).
constexpr long kFirstScriptFrame = 150;

// Opens the test puzzle on `runtime` from the seed and waits until it takes input.
GameScene* openPuzzle(engine::HeadlessRuntime& runtime) {
    engine::random::srand48(kSeed);
    engine::random::seedShared(std::uint32_t(kSeed));
    engine::RefPtr<engine::Scene> scene =
        play::createPuzzleScene(kCategory, kIndex, kSide, false, GameScene::kFromLobby);
    if (!scene) return nullptr;
    auto* game = static_cast<GameScene*>(scene->getChildren().front().get());
    if (runtime.director().getRunningScene())
        runtime.director().replaceScene(scene);
    else
        runtime.director().runWithScene(scene);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!game->isReady() && !game->hasLoadFailed() &&
           std::chrono::steady_clock::now() < deadline) {
        runtime.step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return game->isReady() ? game : nullptr;
}

// Plays touches on the runtime and writes them down, frame by frame, as the script.
class Recorder {
  public:
    explicit Recorder(engine::HeadlessRuntime& runtime) : runtime_(runtime) {}
    void down(Vec2 p) { note("down", p), runtime_.touchDown(0, p); }
    void move(Vec2 p) { note("move", p), runtime_.touchMove(0, p); }
    void up(Vec2 p) { note("up", p), runtime_.touchUp(0, p); }
    void step(int frames = 1) {
        runtime_.step(frames);
        frame_ += frames;
    }
    const std::string& text() const { return text_; }

  private:
    void note(const char* kind, Vec2 p) {
        char line[96];
        std::snprintf(line, sizeof line, "%ld %s 0 %.9g %.9g\n", frame_, kind, p.x, p.y);
        text_ += line;
    }
    engine::HeadlessRuntime& runtime_;
    long frame_ = kFirstScriptFrame;
    std::string text_ = "# a pull from the tray and a drop on the board, twice\n";
};

// Pulls the first tray piece up out of the tray and drops it where its centre is `boardPoint`.
void pullAndDrop(GameScene& game, Recorder& rec, Piece& piece, Vec2 boardPoint) {
    Vec2 finger = game.getTray()->convertToWorldSpace(piece.getPosition());
    rec.down(finger);
    rec.step();
    for (int i = 0; i < 4; ++i) {
        finger.y += 10;
        rec.move(finger);
        rec.step();
    }
    // Out of the tray, the piece keeps its offset from the finger.
    const Vec2 offset = piece.getPosition() - game.getBoardFrame()->convertToNodeSpace(finger);
    const Vec2 to = game.getBoardFrame()->convertToWorldSpace(boardPoint - offset);
    const Vec2 from = finger;
    for (int i = 1; i <= 10; ++i) {
        finger = from + (to - from) * (float(i) / 10);
        rec.move(finger);
        rec.step();
    }
    rec.up(finger);
    rec.step(60);  // the snap and the lock play out
}

std::optional<int> storedInt(const std::string& database, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<int> value;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &select,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(select) == SQLITE_ROW) value = sqlite3_column_int(select, 0);
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return value;
}

TEST(KilledMidGame, TheAutosavedMovesResume) {
    char pattern[] = "/tmp/mivo-kill-XXXXXX";
    const std::string dir = std::string(::mkdtemp(pattern)) + "/";
    const std::string data = dir + "data/";
    fs::create_directories(data);

    GameTestEnvironment env;
    engine::SettingsStore& store = engine::SettingsStore::shared();
    // A returning player in the executable's data too: the first game's help would cover the
    // board.
    ASSERT_TRUE(store.reopen(data));
    store.setBoolForKey("newbie", false);
    store.flush();
    ASSERT_TRUE(store.reopen(env.writablePath()));
    GameHelper::sharedHelper()->isNewbie();

    // Worked out here: two pieces pulled from the tray and dropped onto their places.
    std::vector<int> locked;
    std::string script;
    {
        engine::HeadlessRuntime runtime(kFrame, kDesign);
        MivoGame::sharedGame()->setDeviceType(PLATFORM_16_9);
        GameScene* game = openPuzzle(runtime);
        ASSERT_TRUE(game);
        Recorder rec(runtime);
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

    const std::string executable = MIVO_DESKTOP_EXECUTABLE;
    std::vector<std::string> args = {executable,   "--headless",
                                     "--data-dir", data,
                                     "--size",     "720x1280",
                                     "--puzzle",   std::string(kCategory) + "/1",
                                     "--pieces",   "4",
                                     "--seed",     std::to_string(kSeed),
                                     "--touches",  dir + "touches.txt"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir + "stderr.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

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
    ASSERT_FALSE(exited) << "the run ended by itself: " << readFile(dir + "stderr.txt");
    ASSERT_TRUE(saved) << "no autosave seen; " << readFile(dir + "stderr.txt");

    // A new launch on the killed run's data resumes the puzzle with both pieces locked.
    ASSERT_TRUE(store.reopen(data));
    env.relaunchServices();
    {
        engine::HeadlessRuntime runtime(kFrame, kDesign);
        MivoGame::sharedGame()->setDeviceType(PLATFORM_16_9);
        GameScene* game = openPuzzle(runtime);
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
