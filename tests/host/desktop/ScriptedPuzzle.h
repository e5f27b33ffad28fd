#pragma once

// Scripts for runs of the real executable, worked out on the real scene in the test's own
// process: the seeded puzzle is opened on a headless runtime on the executable's screen, the
// moves are played there and written down frame by frame as they are played. The same seed
// gives the executable the same cut and tray, so the script plays the same game there.

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/platform/HeadlessRuntime.h"

class GameScene;
class Piece;

struct SeededPuzzle {
    long seed = 20261225;
    std::string category = "free_pack";
    int index = 1;
    int side = 4;
};

// The executable's default frame, and the design resolution of its 16:9 profile.
inline constexpr engine::Size kExecutableFrame{720, 1280};
inline constexpr engine::Size kExecutableDesign{640, 1136};
// Scripts start once the executable surely has its picture (frames of 1/60 s).
inline constexpr long kFirstScriptFrame = 150;

// A scratch directory for runs of the executable and the data directory inside it, whose
// settings already hold a returning player (the first game's help would cover the board). The
// shared settings store is left on `testStore`, the test's own.
struct ExecutableDirs {
    std::string dir;   // ends in '/'
    std::string data;  // dir + "data/"
};
ExecutableDirs returningPlayerDirs(const std::string& name, const std::string& testStore);

// Opens the puzzle on `runtime` from its seed and waits until it takes input.
GameScene* openSeededPuzzle(engine::HeadlessRuntime& runtime, const SeededPuzzle& puzzle);

// Plays one finger on the runtime and writes it down, in design units or, as a recording has
// them, in the frame's pixels.
class ScriptWriter {
  public:
    enum class Units { Design, FramePixels };
    ScriptWriter(engine::HeadlessRuntime& runtime, Units units, std::string comment);
    void down(engine::Vec2 p);
    void move(engine::Vec2 p);
    void up(engine::Vec2 p);
    void step(int frames = 1);
    // A line with no finger (quit, background) at the current frame.
    void line(const std::string& event);
    const std::string& text() const { return text_; }

  private:
    void note(const char* kind, engine::Vec2 p);
    engine::HeadlessRuntime& runtime_;
    Units units_;
    long frame_ = kFirstScriptFrame;
    std::string text_;
};

// Pulls the piece (in the tray) up out of the tray and drops it where its centre is
// `boardPoint`, then lets the snap and the lock play out.
void pullAndDrop(GameScene& game, ScriptWriter& script, Piece& piece, engine::Vec2 boardPoint);

// An integer setting as the executable stored it, read straight from its database.
std::optional<int> storedInt(const std::string& database, const std::string& key);
std::optional<std::string> storedText(const std::string& database, const std::string& key);

struct ExecutableRun {
    int pid = -1;
    std::string stderrPath;
};
// Starts the executable with `args` (the program name excluded), its stderr to a file in `dir`.
ExecutableRun startExecutable(const std::vector<std::string>& args, const std::string& dir);
// Its exit status once it ends by itself; -1 when it did not within `seconds` (it is killed).
int waitForExit(const ExecutableRun& run, double seconds);
