/*
 * Parses a touch script into a list checked line by line, then feeds that list to the view as the
 * frames advance. Parsing is all or nothing: the first bad line gives an error and no touches.
 * Because it refuses frames that go backwards, playTouches can walk the list with a single index,
 * which the caller keeps between frames.
 */
#include "host/desktop/TouchScript.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/scene/View.h"

namespace {

constexpr int kMaxFinger = 9;
// Far outside any screen, but finite: the view drops nothing that it can convert.
constexpr float kMaxCoordinate = 100'000;

std::optional<ScriptedTouch::Kind> kindOf(const std::string& word) {
    if (word == "down") return ScriptedTouch::Kind::Down;
    if (word == "move") return ScriptedTouch::Kind::Move;
    if (word == "up") return ScriptedTouch::Kind::Up;
    if (word == "cancel") return ScriptedTouch::Kind::Cancel;
    return std::nullopt;
}

template <typename T>
bool readNumber(const std::string& word, T& out) {
    // The whole word must be the number: "12x" is refused because ptr stops before the x, and "+5"
    // because from_chars takes no plus sign.
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

TouchScriptResult parseTouchScript(std::string_view text) {
    if (text.size() > kMaxTouchScriptBytes) return {std::nullopt, "is too large"};
    std::vector<ScriptedTouch> touches;
    std::istringstream lines{std::string(text)};
    std::string line;
    long previousFrame = 0;
    for (int number = 1; std::getline(lines, line); ++number) {
        const auto at = [number](const std::string& what) {
            return TouchScriptResult{std::nullopt, "line " + std::to_string(number) + ": " + what};
        };
        // The blank test comes first, so line[0] is never read from an empty line. It counts '\r'
        // as blank for files with Windows line ends. A '#' after leading spaces does not start a
        // comment.
        if (line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#') continue;
        std::istringstream words(line);
        std::string frame, kind, finger, x, y, extra;
        if (!(words >> frame >> kind >> finger >> x >> y) || (words >> extra))
            return at("expects FRAME KIND FINGER X Y");
        ScriptedTouch touch;
        const auto k = kindOf(kind);
        if (!k) return at("the kind is one of down, move, up, cancel");
        touch.kind = *k;
        // previousFrame starts at 0, so this also refuses negative frames. Equal frames pass,
        // which lets several touches share one.
        if (!readNumber(frame, touch.frame) || touch.frame < previousFrame)
            return at("frames are whole numbers from 0 on, never decreasing");
        if (!readNumber(finger, touch.finger) || touch.finger < 0 || touch.finger > kMaxFinger)
            return at("fingers are 0 to 9");
        // from_chars accepts "inf" and "nan", and a NaN would slip through the size comparison,
        // hence the isfinite tests.
        if (!readNumber(x, touch.point.x) || !readNumber(y, touch.point.y) ||
            !std::isfinite(touch.point.x) || !std::isfinite(touch.point.y) ||
            std::fabs(touch.point.x) > kMaxCoordinate || std::fabs(touch.point.y) > kMaxCoordinate)
            return at("a point is two numbers within the screen's reach");
        if (touches.size() == kMaxScriptedTouches) return at("too many touches");
        previousFrame = touch.frame;
        touches.push_back(touch);
    }
    return {std::move(touches), {}};
}

TouchScriptResult readTouchScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, "cannot be read"};
    std::string text;
    char buffer[65536];
    // The last, short block makes read fail but leaves gcount above 0, so it is still appended;
    // the next round reads nothing and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, std::size_t(in.gcount()));
        if (text.size() > kMaxTouchScriptBytes) return {std::nullopt, "is too large"};
    }
    return parseTouchScript(text);
}

std::size_t playTouches(const std::vector<ScriptedTouch>& touches, std::size_t next, long frame,
                        engine::View& view) {
    // Touches of frames already passed are played too. With frames 3, 5, 5, 8, next = 1 and frame
    // 5, two touches are played and 3 is returned.
    for (; next < touches.size() && touches[next].frame <= frame; ++next) {
        const ScriptedTouch& touch = touches[next];
        const std::vector<engine::TouchPoint> points{
            {touch.finger, view.designToFrame(touch.point)}};
        switch (touch.kind) {
            case ScriptedTouch::Kind::Down:
                view.handleTouchesBegin(points);
                break;
            case ScriptedTouch::Kind::Move:
                view.handleTouchesMove(points);
                break;
            case ScriptedTouch::Kind::Up:
                view.handleTouchesEnd(points);
                break;
            case ScriptedTouch::Kind::Cancel:
                view.handleTouchesCancel(points);
                break;
        }
    }
    return next;
}
