#pragma once

// Touches read from a file and played into a headless run, frame by frame, as a touch screen
// would report them: for scripted runs of the real executable (a test that plays a few moves
// and then kills the process, a reproducible session).
//
// One touch per line: FRAME KIND FINGER X Y, with FRAME the headless loop's frame (from 0, never
// decreasing), KIND one of down, move, up, cancel, FINGER 0 to 9, and X Y in design units
// (640 wide, origin bottom-left). Blank lines and lines starting with '#' are skipped. The file
// comes from outside: anything else is refused with the line it is on.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {
class View;
}

struct ScriptedTouch {
    enum class Kind { Down, Move, Up, Cancel };
    long frame = 0;
    Kind kind = Kind::Down;
    int finger = 0;
    engine::Vec2 point;
};

struct TouchScriptResult {
    std::optional<std::vector<ScriptedTouch>> touches;
    std::string error;
};

inline constexpr std::size_t kMaxTouchScriptBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxScriptedTouches = 100'000;

TouchScriptResult parseTouchScript(std::string_view text);
// The same, read from a file; an unreadable or oversized file is an error.
TouchScriptResult readTouchScript(const std::string& path);

// Hands the touches of one frame to the view, in script order, starting at `next`; returns the
// index of the first touch of a later frame.
std::size_t playTouches(const std::vector<ScriptedTouch>& touches, std::size_t next, long frame,
                        engine::View& view);
