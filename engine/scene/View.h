#pragma once

// The drawing surface as the engine sees it: its size in pixels (the frame), the design
// resolution that scenes lay themselves out in, and the input that the backend reports in frame
// pixels, queued until the Director's next frame turns it into events.
//
// Exact fit: the design area is stretched over the whole frame, each axis by its own factor; the
// whole design area is visible. Frame pixels have y down, design units y up.

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/event/KeyCode.h"

namespace engine {

class EventDispatcher;
class Touch;

enum class ResolutionPolicy { ExactFit };

struct TouchPoint {
    int id = 0;
    Vec2 position;  // frame pixels
};

class View : public Ref {
  public:
    enum class InputKind { Began, Moved, Ended, Cancelled, KeyDown, KeyUp };
    // Sees each input the view accepts, as it is queued (points in frame pixels; no points for
    // keys), e.g. to record a session.
    using InputObserver = std::function<void(InputKind, const std::vector<TouchPoint>&, KeyCode)>;

    static constexpr std::size_t kMaxTouches = 10;
    static constexpr std::size_t kMaxQueuedInput = 512;

    // A view whose frame is `frameSize` pixels; the design resolution starts equal to it.
    static RefPtr<View> create(const std::string& viewName, Size frameSize = {720, 1280});

    // Sizes must be positive and finite; others are refused (false).
    bool setFrameSize(Size frameSize);
    Size getFrameSize() const { return frameSize_; }
    bool setDesignResolutionSize(float width, float height,
                                 ResolutionPolicy policy = ResolutionPolicy::ExactFit);
    Size getDesignResolutionSize() const { return designSize_; }
    // Frame pixels per design unit.
    float getScaleX() const { return frameSize_.width / designSize_.width; }
    float getScaleY() const { return frameSize_.height / designSize_.height; }
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return {}; }

    Vec2 frameToDesign(Vec2 framePoint) const;
    Vec2 designToFrame(Vec2 designPoint) const;

    void setViewName(std::string name) { name_ = std::move(name); }
    const std::string& getViewName() const { return name_; }
    void setFrameStatsShown(bool shown) { frameStats_ = shown; }
    bool isFrameStatsShown() const { return frameStats_; }

    // ---- input from the backend (frame pixels); points with non-finite coordinates are dropped
    void handleTouchesBegin(const std::vector<TouchPoint>& points);
    void handleTouchesMove(const std::vector<TouchPoint>& points);
    void handleTouchesEnd(const std::vector<TouchPoint>& points);
    void handleTouchesCancel(const std::vector<TouchPoint>& points);
    void handleKey(KeyCode key, bool pressed);
    // Null removes it.
    void setInputObserver(InputObserver observer) { observer_ = std::move(observer); }

    bool hasQueuedInput() const { return !queue_.empty(); }
    std::size_t activeTouchCount() const { return touches_.size(); }
    // Sends the queued input to the dispatcher in order. While newTouchesAllowed is false
    // (a scene transition runs), touches that begin are ignored to their end, and keys too.
    void dispatchQueuedInput(EventDispatcher& dispatcher, bool newTouchesAllowed);

  private:
    using Kind = InputKind;
    struct Input {
        Kind kind;
        std::vector<TouchPoint> points;
        KeyCode key = KeyCode::None;
    };

    View() = default;
    void enqueue(Kind kind, const std::vector<TouchPoint>& points);
    void dispatchTouches(EventDispatcher& dispatcher, const Input& input, bool newTouchesAllowed);

    std::string name_;
    Size frameSize_, designSize_;
    bool frameStats_ = false;
    std::deque<Input> queue_;
    std::map<int, RefPtr<Touch>> touches_;
    std::set<int> ignored_;
    InputObserver observer_;
};

}  // namespace engine
