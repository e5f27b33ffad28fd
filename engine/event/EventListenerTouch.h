#pragma once

// Touch listeners.
//
// One by one: each touch separately. onTouchBegan returns true to accept the touch; an accepted
// touch's moves, end and cancellation then go to this listener alone. With swallowing on, an
// accepted touch is not offered to any listener after this one (nor to all-at-once listeners).
//
// All at once: every touch of an event together, after the one-by-one listeners, without the
// touches that those swallowed.
//
// Pointer-gesture fingers (Touch::isPointerGesture) reach only the listeners that take them.

#include <functional>
#include <vector>

#include "engine/event/Event.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"

namespace engine {

class EventListenerTouchOneByOne : public EventListener {
  public:
    static RefPtr<EventListenerTouchOneByOne> create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    void setTakesPointerGestures(bool takes) { takesGestures_ = takes; }
    bool takesPointerGestures() const { return takesGestures_; }

    RefPtr<EventListener> clone() const override;
    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }

  private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

    bool swallow_ = false;
    bool takesGestures_ = false;
    std::vector<RefPtr<Touch>> claimed_;
};

class EventListenerTouchAllAtOnce : public EventListener {
  public:
    using Callback = std::function<void(const std::vector<Touch*>&, Event*)>;
    static RefPtr<EventListenerTouchAllAtOnce> create();

    Callback onTouchesBegan;
    Callback onTouchesMoved;
    Callback onTouchesEnded;
    Callback onTouchesCancelled;

    void setTakesPointerGestures(bool takes) { takesGestures_ = takes; }
    bool takesPointerGestures() const { return takesGestures_; }

    RefPtr<EventListener> clone() const override;
    bool checkAvailable() const override {
        return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
    }

  private:
    EventListenerTouchAllAtOnce() : EventListener(Type::TouchAllAtOnce) {}

    bool takesGestures_ = false;
};

}  // namespace engine
