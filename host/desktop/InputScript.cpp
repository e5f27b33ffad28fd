/*
 * Converts between script text and input events, and plays events into a view. Reading is strict:
 * text goes line by line through `readEvent`, and the first bad line refuses the whole script with
 * its number. Writing uses the same word tables, so both directions share one vocabulary.
 * `InputPlayer` then walks the parsed list once with a single index, which works because the
 * parser guarantees that frames never decrease.
 */
#include "host/desktop/InputScript.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/scene/View.h"
#include "host/desktop/CommandLine.h"

namespace {

using Kind = ScriptedInput::Kind;
using engine::KeyCode;

// Far outside any screen, but finite: the view drops nothing that it can convert.
constexpr float kMaxCoordinate = 100'000;

// "down" and "up" stand here twice, for touches and for keys. Looking up by kind is still
// unambiguous; when reading, the word "key" in front tells the two apart.
constexpr std::array<std::pair<Kind, std::string_view>, 10> kKindWords = {{
    {Kind::Down, "down"},
    {Kind::Move, "move"},
    {Kind::Up, "up"},
    {Kind::Cancel, "cancel"},
    {Kind::KeyDown, "down"},
    {Kind::KeyUp, "up"},
    {Kind::Background, "background"},
    {Kind::Foreground, "foreground"},
    {Kind::Quit, "quit"},
    {Kind::Step, "step"},
}};

// `KeyCode::None` has no entry, so `keyName` writes it as "other" and it reads back as
// `KeyCode::Other`.
constexpr std::array<std::pair<KeyCode, std::string_view>, 11> kKeyNames = {{
    {KeyCode::Back, "back"},
    {KeyCode::Menu, "menu"},
    {KeyCode::Enter, "enter"},
    {KeyCode::Space, "space"},
    {KeyCode::Escape, "escape"},
    {KeyCode::Backspace, "backspace"},
    {KeyCode::Left, "arrow-left"},
    {KeyCode::Right, "arrow-right"},
    {KeyCode::Up, "arrow-up"},
    {KeyCode::Down, "arrow-down"},
    {KeyCode::Other, "other"},
}};

std::string_view wordOf(Kind kind) {
    for (const auto& [k, word] : kKindWords)
        if (k == kind) return word;
    return {};
}

bool isTouch(Kind kind) {
    return kind == Kind::Down || kind == Kind::Move || kind == Kind::Up || kind == Kind::Cancel;
}

// The whole word must be the number: "12x" stops at the x and is refused, as are an empty word, a
// leading plus and a value that does not fit T. For floats `from_chars` also accepts "inf" and
// "nan", so callers check for finite values themselves.
template <typename T>
bool readNumber(const std::string& word, T& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool readCoordinate(const std::string& word, float& out) {
    return readNumber(word, out) && std::isfinite(out) && std::fabs(out) <= kMaxCoordinate;
}

// Splits at the first x: "800x600" gives 800 and 600, while "800x600x2" fails because "600x2" is
// not a number.
std::optional<engine::Size> readSize(const std::string& word) {
    const auto x = word.find('x');
    if (x == std::string::npos) return std::nullopt;
    int w = 0, h = 0;
    if (!readNumber(word.substr(0, x), w) || !readNumber(word.substr(x + 1), h) || w < 1 || h < 1 ||
        w > kMaxFrameSide || h > kMaxFrameSide)
        return std::nullopt;
    return engine::Size{float(w), float(h)};
}

// The event on one line, its words already split off; an error text when it is not one.
std::string readEvent(std::istringstream& words, const std::string& frame, ScriptedInput& out) {
    std::string kind, extra;
    words >> kind;
    // The caller has already taken the first word off the line, since it may be "size" instead of
    // a frame. A line with a frame and nothing else leaves `kind` empty and ends at the unknown
    // event error below.
    if (!readNumber(frame, out.frame) || out.frame < 0 || out.frame > kMaxScriptFrame)
        return "frames are whole numbers from 0 to " + std::to_string(kMaxScriptFrame);
    if (kind == "key") {
        std::string direction, name;
        // Reading `extra` succeeds only when a word is left over, which makes the line invalid;
        // the other forms below use the same test.
        if (!(words >> direction >> name) || (words >> extra) ||
            (direction != "down" && direction != "up"))
            return "expects FRAME key down|up NAME";
        out.kind = direction == "down" ? Kind::KeyDown : Kind::KeyUp;
        const auto key = keyNamed(name);
        if (!key) return "no key is called '" + name + "'";
        out.key = *key;
        return {};
    }
    if (kind == "step") {
        std::string seconds;
        if (!(words >> seconds) || (words >> extra)) return "expects FRAME step SECONDS";
        if (!readNumber(seconds, out.seconds) || !std::isfinite(out.seconds) || out.seconds < 0 ||
            out.seconds > kMaxScriptStep)
            return "a step is 0 to " + std::to_string(int(kMaxScriptStep)) + " seconds";
        out.kind = Kind::Step;
        return {};
    }
    for (Kind life : {Kind::Background, Kind::Foreground, Kind::Quit}) {
        if (kind != wordOf(life)) continue;
        if (words >> extra) return "expects FRAME " + kind + " alone";
        out.kind = life;
        return {};
    }
    std::optional<Kind> touch;
    // Only touch kinds are compared, so "down" and "up" cannot come out as the key kinds that
    // share these words.
    for (Kind k : {Kind::Down, Kind::Move, Kind::Up, Kind::Cancel})
        if (kind == wordOf(k)) touch = k;
    if (!touch)
        return "the event is down, move, up, cancel, key, background, foreground, quit or step";
    out.kind = *touch;
    std::string finger, x, y;
    if (!(words >> finger >> x >> y) || (words >> extra)) return "expects FRAME KIND FINGER X Y";
    if (!readNumber(finger, out.finger) || out.finger < 0 || out.finger > kMaxScriptFinger)
        return "fingers are 0 to " + std::to_string(kMaxScriptFinger);
    if (!readCoordinate(x, out.point.x) || !readCoordinate(y, out.point.y))
        return "a point is two numbers within the screen's reach";
    return {};
}

}  // namespace

std::string_view keyName(KeyCode key) {
    for (const auto& [k, name] : kKeyNames)
        if (k == key) return name;
    return "other";
}

std::optional<KeyCode> keyNamed(std::string_view word) {
    for (const auto& [k, name] : kKeyNames)
        if (name == word) return k;
    return std::nullopt;
}

// The size is checked before the text is copied into the stream. On any error the result carries
// no script, not even the events read so far.
InputScriptResult parseInputScript(std::string_view text) {
    if (text.size() > kMaxInputScriptBytes) return {std::nullopt, "is too large"};
    InputScript script;
    std::istringstream lines{std::string(text)};
    std::string line;
    long previousFrame = 0;
    // Blank and comment lines are counted too, so the number in an error matches what an editor
    // shows.
    for (long number = 1; std::getline(lines, line); ++number) {
        const auto at = [number](const std::string& what) {
            return InputScriptResult{std::nullopt, "line " + std::to_string(number) + ": " + what};
        };
        if (line.size() > kMaxInputScriptLine) return at("is too long");
        // The carriage return counts as blank, so empty lines of a file with CRLF endings are
        // skipped as well. A '#' marks a comment only as the very first character.
        if (line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#') continue;
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "size") {
            std::string size, extra;
            // The size decides what all points mean, so it may not change or arrive once an event
            // is in the list.
            if (script.frame || !script.events.empty())
                return at("the size comes once, before the events");
            if (!(words >> size) || (words >> extra) || !(script.frame = readSize(size)))
                return at("expects size WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxFrameSide));
            continue;
        }
        ScriptedInput input;
        if (auto error = readEvent(words, first, input); !error.empty()) return at(error);
        // Equal frames are fine, as several events may fall in one: 10, 10, 12 passes, 12, 10 does
        // not. The player stops at the first event that is not due, so an earlier frame behind a
        // later one would be played late.
        if (input.frame < previousFrame) return at("frames never decrease");
        if (script.events.size() == kMaxScriptedInputs) return at("too many events");
        previousFrame = input.frame;
        script.events.push_back(input);
    }
    return {std::move(script), {}};
}

InputScriptResult readInputScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, "cannot be read"};
    std::string text;
    char buffer[65536];
    // The last, partly filled read reports failure but still has a count, hence the second
    // condition; the read after it gets nothing and ends the loop. Checking the size on each pass
    // bounds the memory used, however long the file is.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, std::size_t(in.gcount()));
        if (text.size() > kMaxInputScriptBytes) return {std::nullopt, "is too large"};
    }
    return parseInputScript(text);
}

std::string sizeLine(engine::Size frame) {
    return "size " + std::to_string(long(std::lround(frame.width))) + "x" +
           std::to_string(long(std::lround(frame.height))) + "\n";
}

// The reverse of `readEvent`. Finger 0 going down at (320.5, 100) before frame 12 becomes "12 down
// 0 320.5 100", and the back key there "12 key down back".
std::string inputLine(const ScriptedInput& input) {
    std::string line = std::to_string(input.frame) + " ";
    if (input.kind == Kind::KeyDown || input.kind == Kind::KeyUp) {
        line += "key ";
        line += wordOf(input.kind);
        line += " ";
        line += keyName(input.key);
    } else if (input.kind == Kind::Step) {
        char seconds[48];
        std::snprintf(seconds, sizeof seconds, "step %.9g", double(input.seconds));
        line += seconds;
    } else if (isTouch(input.kind)) {
        // Nine digits bring a float back exactly.
        char numbers[80];
        std::snprintf(numbers, sizeof numbers, " %d %.9g %.9g", input.finger, double(input.point.x),
                      double(input.point.y));
        line += wordOf(input.kind);
        line += numbers;
    } else {
        line += wordOf(input.kind);
    }
    return line + "\n";
}

InputPlayer::InputPlayer(InputScript script, LifeHandler onLife)
    : script_(std::move(script)), onLife_(std::move(onLife)) {}

// Call it with rising frame numbers, before each frame is stepped, and ask `step()` afterwards:
// the value is reset here, so a frame without a step line reports none. True is also returned when
// the script has run out; `finished` tells that.
bool InputPlayer::play(long frame, engine::View& view) {
    step_.reset();
    // No frames are stepped in the background: what a script has until the foreground is
    // played at once, or a later frame there would never come.
    const auto due = [&] {
        // `background_` is looked up again for every event. After a background event the following
        // ones are due whatever their frame, up to and including the foreground event; the one
        // after that waits for its frame again.
        return next_ < script_.events.size() &&
               (background_ || script_.events[next_].frame <= frame);
    };
    for (; due(); ++next_) {
        const ScriptedInput& input = script_.events[next_];
        if (input.kind == Kind::Step) {
            // The step of a frame that went by already (a replay that started late) is past.
            if (input.frame == frame) step_ = input.seconds;
            continue;
        }
        if (!isTouch(input.kind)) {
            if (input.kind == Kind::KeyDown || input.kind == Kind::KeyUp) {
                view.handleKey(input.key, input.kind == Kind::KeyDown);
                continue;
            }
            if (input.kind == Kind::Background || input.kind == Kind::Foreground)
                background_ = input.kind == Kind::Background;
            if (onLife_) onLife_(input.kind);
            if (input.kind == Kind::Quit) {
                // The return skips the loop's own increment. Without this one, another call would
                // play the quit again and `finished` would stay false.
                ++next_;
                return false;
            }
            continue;
        }
        // A recording made on another frame lands on the same design point here.
        engine::Vec2 point = view.designToFrame(input.point);
        // A script with a size holds frame pixels, which replace the design point computed above:
        // x = 200 recorded on a frame 800 wide lands at 400 on one 1600 wide. The present size is
        // read for each event, so a resize during the replay is followed.
        if (const auto& recorded = script_.frame) {
            const engine::Size now = view.getFrameSize();
            point = {input.point.x * now.width / recorded->width,
                     input.point.y * now.height / recorded->height};
        }
        const std::vector<engine::TouchPoint> points{{input.finger, point}};
        switch (input.kind) {
            case Kind::Down:
                view.handleTouchesBegin(points);
                break;
            case Kind::Move:
                view.handleTouchesMove(points);
                break;
            case Kind::Up:
                view.handleTouchesEnd(points);
                break;
            // Only Cancel arrives here, as the other kinds have been dealt with above.
            default:
                view.handleTouchesCancel(points);
                break;
        }
    }
    return true;
}
