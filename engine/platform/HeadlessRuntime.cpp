/*
 * Drives the Director and one View from plain calls instead of a window and a real clock. time_
 * holds the virtual time: step and advance add to it and then tick the Director, and a bound wall
 * clock is computed from it. Touches arrive in design units, update fingers_, and pass through
 * sendTouches to the View's handlers, while the conveniences put frames between such events.
 */
#include "engine/platform/HeadlessRuntime.h"

#include <cmath>

#include "engine/base/Clock.h"
#include "engine/scene/Screenshot.h"

namespace engine {

namespace {
class HookRenderer : public FrameRenderer {
  public:
    explicit HookRenderer(std::function<void(const DrawList&, const FrameInfo&)> hook)
        : hook_(std::move(hook)) {}
    void render(const DrawList& list, const FrameInfo& info) override { hook_(list, info); }

  private:
    std::function<void(const DrawList&, const FrameInfo&)> hook_;
};
}  // namespace

HeadlessRuntime::HeadlessRuntime(Size frameSize, Size designSize) {
    Director& d = director();
    d.reset();
    view_ = View::create("headless", frameSize);
    if (!view_) view_ = View::create("headless");  // an unusable size falls back to the default
    // Both sides must be positive for a design size to count: {0, 500} leaves the View as created.
    if (designSize.width > 0 && designSize.height > 0)
        view_->setDesignResolutionSize(designSize.width, designSize.height);
    d.setOpenGLView(view_);
}

HeadlessRuntime::~HeadlessRuntime() {
    director().reset();
    // The override captures this, so it must not outlive the runtime. The flag keeps a runtime
    // that never bound the clock from clearing an override set elsewhere.
    if (wallClockBound_) clock::setWallClockOverride(nullptr);
}

bool HeadlessRuntime::launch(ApplicationDelegate& app) {
    // Stored before the call and kept even when launching fails; until then the background and
    // foreground calls do nothing.
    app_ = &app;
    return app.applicationDidFinishLaunching();
}

void HeadlessRuntime::enterBackground() {
    if (app_) app_->applicationDidEnterBackground();
}

void HeadlessRuntime::enterForeground() {
    if (app_) app_->applicationWillEnterForeground();
}

int HeadlessRuntime::step(int frames) {
    int composed = 0;
    const double dt = director().getAnimationInterval();
    for (int i = 0; i < frames; ++i) {
        // Time moves before the tick, so code run by the frame already reads the new time.
        time_ += dt;
        if (director().tick(static_cast<float>(dt))) ++composed;
    }
    return composed;
}

int HeadlessRuntime::advance(double seconds) {
    int composed = 0;
    const double dt = director().getAnimationInterval();
    double left = seconds;
    // With an interval of 0.25, advance(0.6) ticks 0.25, 0.25 and 0.1. The small threshold keeps a
    // rounding remainder from becoming an extra, nearly empty frame.
    while (left > 1e-9) {
        const double d = std::min(dt, left);
        left -= d;
        time_ += d;
        if (director().tick(static_cast<float>(d))) ++composed;
    }
    return composed;
}

bool HeadlessRuntime::runUntil(const std::function<bool()>& done, double maxSeconds) {
    const double end = time_ + maxSeconds;
    // done() is asked before the time limit, so a condition that already holds costs no frame and
    // the last frame's result still counts. Frames are whole: with an interval of 0.25 and a limit
    // of 0.6, giving up happens at 0.75.
    while (!done()) {
        if (time_ >= end) return false;
        step();
    }
    return true;
}

void HeadlessRuntime::bindWallClock(double epochSeconds) {
    // Bound at time 2 with epochSeconds 1000, the clock reads 1003 once time_ reaches 5.
    const double origin = time_;
    clock::setWallClockOverride(
        [this, epochSeconds, origin] { return epochSeconds + (time_ - origin); });
    wallClockBound_ = true;
}

void HeadlessRuntime::sendTouches(void (View::*handler)(const std::vector<TouchPoint>&),
                                  const std::vector<std::pair<int, Vec2>>& points) {
    std::vector<TouchPoint> framePoints;
    for (auto& [id, p] : points)
        framePoints.push_back({id, view_->designToFrame(p)});
    (view_.get()->*handler)(framePoints);
}

void HeadlessRuntime::touchDown(int id, Vec2 point) {
    fingers_[id] = point;
    sendTouches(&View::handleTouchesBegin, {{id, point}});
}

void HeadlessRuntime::touchMove(int id, Vec2 point) {
    touchesMove({{id, point}});
}

void HeadlessRuntime::touchesMove(const std::vector<std::pair<int, Vec2>>& moves) {
    for (auto& [id, p] : moves)
        fingers_[id] = p;
    sendTouches(&View::handleTouchesMove, moves);
}

void HeadlessRuntime::touchUp(int id) {
    // The last point is read before the other overload erases the finger; an id that is not down
    // lifts at Vec2().
    touchUp(id, fingers_.count(id) ? fingers_[id] : Vec2());
}

void HeadlessRuntime::touchUp(int id, Vec2 point) {
    fingers_.erase(id);
    sendTouches(&View::handleTouchesEnd, {{id, point}});
}

void HeadlessRuntime::touchCancel(int id) {
    const Vec2 point = fingers_.count(id) ? fingers_[id] : Vec2();
    fingers_.erase(id);
    sendTouches(&View::handleTouchesCancel, {{id, point}});
}

void HeadlessRuntime::tap(Vec2 point, int id) {
    touchDown(id, point);
    step();
    touchUp(id, point);
    step();
}

void HeadlessRuntime::drag(Vec2 from, Vec2 to, int moves, int id) {
    touchDown(id, from);
    step();
    for (int i = 1; i <= moves; ++i) {
        // From x 0 to 100 in 4 moves gives 25, 50, 75 and then `to` itself, free of rounding
        // error. With no moves the finger goes straight from down to up.
        touchMove(id, i == moves ? to : from + (to - from) * (float(i) / float(moves)));
        step();
    }
    touchUp(id, to);
    step();
}

void HeadlessRuntime::keyPress(KeyCode key) {
    view_->handleKey(key, true);
}

void HeadlessRuntime::keyRelease(KeyCode key) {
    view_->handleKey(key, false);
}

void HeadlessRuntime::pressBack() {
    keyPress(KeyCode::Back);
    keyRelease(KeyCode::Back);
    step();
}

void HeadlessRuntime::setFrameRenderHook(
    std::function<void(const DrawList&, const FrameInfo&)> hook) {
    // An empty hook is not wrapped, because HookRenderer calls it unchecked and an empty
    // std::function throws.
    if (hook)
        director().setFrameRenderer(std::make_shared<HookRenderer>(std::move(hook)));
    else
        director().setFrameRenderer(nullptr);
}

bool HeadlessRuntime::screenshot(const std::string& path, std::string* error) {
    return Screenshot::saveRunningScene(path, error);
}

}  // namespace engine
