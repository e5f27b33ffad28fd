#pragma once

// The engine without a window: the Director and a View of a given frame size, driven by a
// virtual clock. Tests and benchmarks build scenes, inject fingers and keys, and step frames.
//
// Injected input is in design units and is delivered during the next frame, as a backend's
// input would be; the conveniences (tap, drag, pressBack) step the frames they need.
// Creating a runtime resets the Director; destroying it resets it again.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/event/KeyCode.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"

namespace engine {

class HeadlessRuntime {
  public:
    // designSize zero: the same as the frame.
    explicit HeadlessRuntime(Size frameSize = {640, 1136}, Size designSize = {});
    ~HeadlessRuntime();
    HeadlessRuntime(const HeadlessRuntime&) = delete;
    HeadlessRuntime& operator=(const HeadlessRuntime&) = delete;

    Director& director() { return Director::getInstance(); }
    View& view() { return *view_; }

    // ---- application
    // Calls applicationDidFinishLaunching; the delegate must outlive the runtime.
    bool launch(ApplicationDelegate& app);
    void enterBackground();
    void enterForeground();

    // ---- time
    // n frames of the animation interval; returns how many were composed.
    int step(int frames = 1);
    // Frames of the animation interval, the last one shorter if needed to land on `seconds`.
    int advance(double seconds);
    // Steps until done() holds (true) or maxSeconds have passed (false).
    bool runUntil(const std::function<bool()>& done, double maxSeconds = 10);
    double time() const { return time_; }
    // The wall clock (engine::clock) follows the virtual one from epochSeconds on.
    void bindWallClock(double epochSeconds);

    // ---- fingers, in design units
    void touchDown(int id, Vec2 point);
    void touchMove(int id, Vec2 point);
    // Several fingers in one event (a pinch).
    void touchesMove(const std::vector<std::pair<int, Vec2>>& moves);
    // At the finger's last point.
    void touchUp(int id);
    void touchUp(int id, Vec2 point);
    void touchCancel(int id);
    // Down, a frame, up, a frame.
    void tap(Vec2 point, int id = 0);
    // Down at from, `moves` evenly spaced moves with a frame each, up at to, a frame.
    void drag(Vec2 from, Vec2 to, int moves = 10, int id = 0);

    // ---- keys
    void keyPress(KeyCode key);
    void keyRelease(KeyCode key);
    // Press and release of the back key, then a frame.
    void pressBack();

    // ---- frames
    // Called with every composed frame; empty to remove.
    void setFrameRenderHook(std::function<void(const DrawList&, const FrameInfo&)> hook);
    // The running scene drawn at the frame size into a PNG (or a JPEG, by the name); false with
    // a reason when no scene runs yet or the file cannot be written.
    bool screenshot(const std::string& path, std::string* error = nullptr);

  private:
    void sendTouches(void (View::*handler)(const std::vector<TouchPoint>&),
                     const std::vector<std::pair<int, Vec2>>& points);

    RefPtr<View> view_;
    ApplicationDelegate* app_ = nullptr;
    double time_ = 0;
    bool wallClockBound_ = false;
    std::map<int, Vec2> fingers_;
};

}  // namespace engine
