// Construction and cloning of the listener types.

#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouch.h"

namespace engine {

// Uses new directly because the constructor is private and makeRef cannot reach it; the returned
// RefPtr raises the count from 0 to 1.
RefPtr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
    return RefPtr<EventListenerTouchOneByOne>(new EventListenerTouchOneByOne());
}

// Copies the callbacks and options but neither claimed_ nor the base's registration state, so the
// clone starts unregistered and with no claimed touches.
RefPtr<EventListener> EventListenerTouchOneByOne::clone() const {
    auto copy = create();
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    copy->swallow_ = swallow_;
    copy->takesGestures_ = takesGestures_;
    // enabled_ is private to the base, so it is carried over through the setter.
    copy->setEnabled(isEnabled());
    return copy;
}

RefPtr<EventListenerTouchAllAtOnce> EventListenerTouchAllAtOnce::create() {
    return RefPtr<EventListenerTouchAllAtOnce>(new EventListenerTouchAllAtOnce());
}

// The std::function members are copied by value: assigning a new callback to the original later
// leaves the clone unchanged, though objects captured by pointer stay shared.
RefPtr<EventListener> EventListenerTouchAllAtOnce::clone() const {
    auto copy = create();
    copy->onTouchesBegan = onTouchesBegan;
    copy->onTouchesMoved = onTouchesMoved;
    copy->onTouchesEnded = onTouchesEnded;
    copy->onTouchesCancelled = onTouchesCancelled;
    copy->takesGestures_ = takesGestures_;
    copy->setEnabled(isEnabled());
    return copy;
}

RefPtr<EventListenerKeyboard> EventListenerKeyboard::create() {
    return RefPtr<EventListenerKeyboard>(new EventListenerKeyboard());
}

RefPtr<EventListener> EventListenerKeyboard::clone() const {
    auto copy = create();
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    copy->setEnabled(isEnabled());
    return copy;
}

RefPtr<EventListenerCustom> EventListenerCustom::create(
    const std::string& eventName, std::function<void(EventCustom*)> callback) {
    return RefPtr<EventListenerCustom>(new EventListenerCustom(eventName, std::move(callback)));
}

RefPtr<EventListener> EventListenerCustom::clone() const {
    // Name and callback go in through the constructor, so only the enabled flag remains to be
    // copied.
    auto copy = create(getEventName(), callback_);
    copy->setEnabled(isEnabled());
    return copy;
}

}  // namespace engine
