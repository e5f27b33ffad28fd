/*
 * Queues touch and key input as it arrives and hands it to an EventDispatcher when
 * dispatchQueuedInput() is called. Touches pass through enqueue(), which filters them, and later
 * through dispatchTouches(), which converts frame positions to design coordinates. Between calls,
 * touches_ holds the fingers being followed and ignored_ the ids of those turned away at their
 * start.
 */
#include "engine/scene/View.h"

#include <cmath>

#include "engine/event/Event.h"
#include "engine/event/Touch.h"
#include "engine/scene/EventDispatcher.h"

namespace engine {

namespace {
bool validSize(float w, float h) {
    return std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0;
}
bool finitePoint(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}
}  // namespace

RefPtr<View> View::create(const std::string& viewName, Size frameSize) {
    RefPtr<View> view(new View());
    view->name_ = viewName;
    if (!view->setFrameSize(frameSize)) return nullptr;
    // The design area equals the frame until setDesignResolutionSize() changes it.
    view->designSize_ = frameSize;
    return view;
}

bool View::setFrameSize(Size frameSize) {
    if (!validSize(frameSize.width, frameSize.height)) return false;
    frameSize_ = frameSize;
    return true;
}

bool View::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (!validSize(width, height)) return false;
    designSize_ = {width, height};
    return true;
}

// Frame y runs down from the top and design y runs up from the bottom. With frame height 600 and
// scale 2, y 100 becomes (600 - 100) / 2 = 250; designToFrame() takes 250 back to 100.
Vec2 View::frameToDesign(Vec2 p) const {
    return {p.x / getScaleX(), (frameSize_.height - p.y) / getScaleY()};
}

Vec2 View::designToFrame(Vec2 p) const {
    return {p.x * getScaleX(), frameSize_.height - p.y * getScaleY()};
}

void View::enqueue(Kind kind, const std::vector<TouchPoint>& points) {
    if (queue_.size() >= kMaxQueuedInput) return;  // a stalled loop must not grow without bound
    Input input{kind, {}};
    // Points with NaN or infinite coordinates and those beyond kMaxTouches are dropped one by one;
    // the rest of the input still goes through.
    for (const TouchPoint& p : points)
        if (finitePoint(p.position) && input.points.size() < kMaxTouches) input.points.push_back(p);
    if (input.points.empty()) return;
    // The observer sees the filtered points at arrival, in frame coordinates, before any handler
    // does.
    if (observer_) observer_(kind, input.points, KeyCode::None);
    queue_.push_back(std::move(input));
}

void View::handleTouchesBegin(const std::vector<TouchPoint>& points) {
    enqueue(Kind::Began, points);
}
void View::handleTouchesMove(const std::vector<TouchPoint>& points) {
    enqueue(Kind::Moved, points);
}
void View::handleTouchesEnd(const std::vector<TouchPoint>& points) {
    enqueue(Kind::Ended, points);
}
void View::handleTouchesCancel(const std::vector<TouchPoint>& points) {
    enqueue(Kind::Cancelled, points);
}

void View::handleKey(KeyCode key, bool pressed) {
    if (queue_.size() >= kMaxQueuedInput) return;
    const Kind kind = pressed ? Kind::KeyDown : Kind::KeyUp;
    if (observer_) observer_(kind, {}, key);
    queue_.push_back({kind, {}, key});
}

void View::dispatchQueuedInput(EventDispatcher& dispatcher, bool newTouchesAllowed) {
    // Events that handlers cause (none queue input today) wait for the next frame.
    std::deque<Input> batch;
    batch.swap(queue_);
    for (const Input& input : batch) {
        if (input.kind == Kind::KeyDown || input.kind == Kind::KeyUp) {
            if (!newTouchesAllowed) continue;
            EventKeyboard event(input.key, input.kind == Kind::KeyDown);
            dispatcher.dispatchEvent(event);
        } else {
            dispatchTouches(dispatcher, input, newTouchesAllowed);
        }
    }
}

// Handlers get one event per input, holding just the touches that are being followed. A finger's
// Touch object is created at its start and reused until it ends.
void View::dispatchTouches(EventDispatcher& dispatcher, const Input& input,
                           bool newTouchesAllowed) {
    std::vector<RefPtr<Touch>> touches;
    for (const TouchPoint& p : input.points) {
        const Vec2 design = frameToDesign(p.position);
        auto found = touches_.find(p.id);
        if (input.kind == Kind::Began) {
            // A repeated id or an extra finger is ignored rather than confusing the handlers.
            if (found != touches_.end() || ignored_.count(p.id)) continue;
            if (!newTouchesAllowed || touches_.size() >= kMaxTouches) {
                // Remembered so that a finger refused at its start stays ignored for the whole
                // gesture, even if new touches are allowed again meanwhile.
                ignored_.insert(p.id);
                continue;
            }
            RefPtr<Touch> touch = Touch::create(p.id, design, p.position);
            touches_[p.id] = touch;
            touches.push_back(touch);
            continue;
        }
        if (found == touches_.end()) {
            // Once the finger lifts or is cancelled, its id may start a new touch.
            if (input.kind != Kind::Moved) ignored_.erase(p.id);
            continue;
        }
        found->second->moveTo(design, p.position);
        touches.push_back(found->second);
        // Comes after the push_back, whose reference keeps the Touch alive for the event; erasing
        // invalidates found.
        if (input.kind != Kind::Moved) touches_.erase(found);
    }
    if (touches.empty()) return;
    // Indexed by the value of Kind, so the order here must match that enum. Key kinds don't get
    // this far, as dispatchQueuedInput() handles them itself.
    static constexpr EventTouch::Code kCodes[] = {EventTouch::Code::Began, EventTouch::Code::Moved,
                                                  EventTouch::Code::Ended,
                                                  EventTouch::Code::Cancelled};
    EventTouch event(kCodes[static_cast<int>(input.kind)], std::move(touches));
    dispatcher.dispatchEvent(event);
}

}  // namespace engine
