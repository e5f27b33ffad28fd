#pragma once

// A session's input as text, one event a line, played into a run frame by frame: what
// `--record` writes in a window and what `--replay` and `--touches` play back. It serves bug
// reports, demos and runs of the real executable in tests.
//
//   size WIDTHxHEIGHT          points below are frame pixels of a frame this size (y down);
//                              without it they are design units (640 wide, y up), as in
//                              hand-written touch scripts. Before any event, at most once.
//   FRAME down FINGER X Y      a finger touches (also move, up, cancel)
//   FRAME key down NAME        a key goes down (or up); NAME is back, menu, enter, space,
//                              escape, backspace, left, right, arrow-up, arrow-down or other
//   FRAME background           the game goes to the background (foreground: back again)
//   FRAME quit                 the player closes the game
//   FRAME step SECONDS         the frame's time step, when it is not the animation interval
//
// FRAME is the number of frames the game has stepped before the event (from 0, never
// decreasing); an event is reported just before that frame. A headless replay steps each frame
// by its recorded time step, so that timers and animations end in the same frames as they did.
// Blank lines and lines starting with
// '#' are skipped. The file comes from outside: its size, its lines and every value are bounded,
// and anything else is refused with the line it is on.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/event/KeyCode.h"

namespace engine {
class View;
}

struct ScriptedInput {
    enum class Kind { Down, Move, Up, Cancel, KeyDown, KeyUp, Background, Foreground, Quit, Step };
    long frame = 0;
    Kind kind = Kind::Down;
    int finger = 0;
    engine::Vec2 point;
    engine::KeyCode key = engine::KeyCode::None;
    float seconds = 0;  // of a step
};

struct InputScript {
    // Set when the points are frame pixels of a frame this size.
    std::optional<engine::Size> frame;
    std::vector<ScriptedInput> events;
};

struct InputScriptResult {
    std::optional<InputScript> script;
    std::string error;
};

inline constexpr std::size_t kMaxInputScriptBytes = 32 * 1024 * 1024;
inline constexpr std::size_t kMaxInputScriptLine = 128;
inline constexpr std::size_t kMaxScriptedInputs = 1'000'000;
inline constexpr long kMaxScriptFrame = 100'000'000;
// Room for every finger a window reports: touches, the mouse and the two pinch fingers.
inline constexpr int kMaxScriptFinger = 15;
// A window that slept an hour waiting for a timer steps that hour in one frame.
inline constexpr float kMaxScriptStep = 3600;

InputScriptResult parseInputScript(std::string_view text);
// The same, read from a file; an unreadable or oversized file is an error.
InputScriptResult readInputScript(const std::string& path);

// One line of the format, newline included ("size" lines come from sizeLine).
std::string inputLine(const ScriptedInput& input);
std::string sizeLine(engine::Size frame);
// The word a key is written as, and back; nullopt for a word that names no key.
std::string_view keyName(engine::KeyCode key);
std::optional<engine::KeyCode> keyNamed(std::string_view word);

// Plays a script into a run: each frame's events go to the view (points scaled to its frame)
// and the life events to the handler, in script order.
class InputPlayer {
  public:
    using LifeHandler = std::function<void(ScriptedInput::Kind)>;
    InputPlayer(InputScript script, LifeHandler onLife);

    // Reports every event due by `frame`; returns false once a quit was played.
    bool play(long frame, engine::View& view);
    // The time step of the frame last played, when the script gives one.
    std::optional<float> step() const { return step_; }
    bool finished() const { return next_ == script_.events.size(); }

  private:
    InputScript script_;
    LifeHandler onLife_;
    std::size_t next_ = 0;
    std::optional<float> step_;
    bool background_ = false;
};
