/*
 * Turns live input and frame timing into lines of an input script on disk. Two observers, one on
 * the view and one on the director, feed `write`, as do the `note` calls made from outside;
 * `write` alone touches the limits and the counters. The first line that cannot be written, or
 * would pass a limit, closes the file, and from then on the object stays alive but records
 * nothing. The observers hold a pointer to the recorder, so the view must outlive it.
 */
#include "host/desktop/InputRecorder.h"

#include <cerrno>
#include <cstring>

#include "engine/scene/Director.h"
#include "engine/scene/View.h"

namespace {

using Kind = ScriptedInput::Kind;
using InputKind = engine::View::InputKind;

Kind kindOf(InputKind kind) {
    switch (kind) {
        case InputKind::Began:
            return Kind::Down;
        case InputKind::Moved:
            return Kind::Move;
        case InputKind::Ended:
            return Kind::Up;
        case InputKind::Cancelled:
            return Kind::Cancel;
        case InputKind::KeyDown:
            return Kind::KeyDown;
        case InputKind::KeyUp:
            break;
    }
    return Kind::KeyUp;
}

long currentFrame() {
    return long(engine::Director::getInstance().framesStepped());
}

}  // namespace

// The comment and size lines are written at once, so an unwritable file shows up here: a failed
// write closes the file, and `isRecording` turns false. Returning null then destroys the recorder,
// which also takes its observers off again.
std::unique_ptr<InputRecorder> InputRecorder::open(const std::string& path, engine::View& view,
                                                   std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<InputRecorder> recorder(new InputRecorder(file, view, path));
    recorder->write("# mivo-jigsaw input, one event a line\n");
    recorder->write(sizeLine(recorder->frame_));
    if (!recorder->isRecording()) {
        if (error) *error = "cannot be written";
        return nullptr;
    }
    return recorder;
}

InputRecorder::InputRecorder(std::FILE* file, engine::View& view, std::string path)
    : file_(file), view_(view), path_(std::move(path)), frame_(view.getFrameSize()) {
    view_.setInputObserver(
        [this](InputKind kind, const std::vector<engine::TouchPoint>& points, engine::KeyCode key) {
            ScriptedInput input;
            input.frame = currentFrame();
            input.kind = kindOf(kind);
            if (kind == InputKind::KeyDown || kind == InputKind::KeyUp) {
                input.key = key;
                write(inputLine(input));
                return;
            }
            const engine::Size now = view_.getFrameSize();
            for (const engine::TouchPoint& p : points) {
                input.finger = p.id;
                // Scales from the present frame back to the first one. With a recording begun 800
                // wide and a window now 1600 wide, x = 400 is written as 200.
                input.point = {p.position.x * frame_.width / now.width,
                               p.position.y * frame_.height / now.height};
                write(inputLine(input));
            }
        });
    // Only the frames that did not step by the interval: a window's real time is uneven.
    engine::Director::getInstance().setStepObserver([this](unsigned long long frame, float dt) {
        // An exact comparison: a step that differs in the last bit already gets its own line.
        if (dt == float(engine::Director::getInstance().getAnimationInterval())) return;
        ScriptedInput step;
        step.frame = long(frame);
        step.kind = Kind::Step;
        step.seconds = dt;
        write(inputLine(step));
    });
}

InputRecorder::~InputRecorder() {
    // Both observers go before the file closes, since they call into this object.
    engine::Director::getInstance().setStepObserver(nullptr);
    view_.setInputObserver(nullptr);
    if (file_) std::fclose(file_);
}

void InputRecorder::note(Kind kind) {
    ScriptedInput input;
    input.frame = currentFrame();
    input.kind = kind;
    write(inputLine(input));
}

void InputRecorder::write(const std::string& line) {
    if (!file_) return;
    // Checked before writing, with the parser's own bounds: a file of exactly the allowed size or
    // event count still replays, one more byte or event would not.
    if (bytes_ + line.size() > kMaxInputScriptBytes || events_ == kMaxScriptedInputs) {
        stop("is full; the rest of the session is not recorded");
        return;
    }
    // Flushed line by line: the input up to a crash is what a bug report needs.
    if (std::fputs(line.c_str(), file_) < 0 || std::fflush(file_) != 0) {
        stop(std::string("cannot be written: ") + std::strerror(errno));
        return;
    }
    bytes_ += line.size();
    // Counts as the parser does: comments and the size line use up bytes but no events.
    if (line[0] != '#' && line.rfind("size ", 0) != 0) ++events_;
}

// Needs an open file. Clearing `file_` makes later writes return at once and keeps the destructor
// from closing it twice.
void InputRecorder::stop(const std::string& why) {
    std::fprintf(stderr, "mivo-jigsaw: the recording '%s' %s\n", path_.c_str(), why.c_str());
    std::fclose(file_);
    file_ = nullptr;
}
