/*
 * Couples an event name, kept in the base class, with one callback that receives each event passed
 * to invoke. Instances come from create or clone, since the constructor is private.
 */
#pragma once

// Listens to the custom events of one name.

#include <functional>
#include <string>

#include "engine/event/Event.h"
#include "engine/event/EventListener.h"

namespace engine {

class EventListenerCustom : public EventListener {
  public:
    static RefPtr<EventListenerCustom> create(const std::string& eventName,
                                              std::function<void(EventCustom*)> callback);

    RefPtr<EventListener> clone() const override;
    bool checkAvailable() const override { return static_cast<bool>(callback_); }
    // An empty callback is skipped, since calling an empty std::function throws
    // std::bad_function_call.
    void invoke(EventCustom* event) const {
        if (callback_) callback_(event);
    }

  private:
    EventListenerCustom(const std::string& name, std::function<void(EventCustom*)> callback)
        : EventListener(Type::Custom, name), callback_(std::move(callback)) {}

    std::function<void(EventCustom*)> callback_;
};

}  // namespace engine
