#pragma once

// Key presses and releases (the phone's back key among them).

#include <functional>

#include "engine/event/Event.h"
#include "engine/event/EventListener.h"

namespace engine {

class EventListenerKeyboard : public EventListener {
  public:
    static RefPtr<EventListenerKeyboard> create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

    RefPtr<EventListener> clone() const override;
    bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }

  private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

}  // namespace engine
