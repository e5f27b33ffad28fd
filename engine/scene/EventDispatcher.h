#pragma once

// Delivers touch, keyboard and custom events to listeners, synchronously.
//
// Order of listeners for one event:
//   1. fixed priority below 0, lowest first;
//   2. scene-graph priority: the node drawn in front first (reverse draw order: later siblings
//      and higher z-orders before earlier and lower ones, children before their parent unless
//      their z-order is negative); several listeners of one node in the order they were added;
//   3. fixed priority above 0, lowest first.
// Equal fixed priorities keep the order of registration. Fixed priority 0 is refused: it is the
// scene graph's place. Listeners whose node is not running are paused (skipped).
//
// Changes during a dispatch: a removed listener is not called any more, even later in the same
// dispatch; an added one receives events from the next dispatch on.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/event/Event.h"
#include "engine/event/EventListener.h"
#include "engine/event/EventListenerCustom.h"

namespace engine {

class EventDispatcher {
  public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // False (nothing registered) for a null or already registered listener, one without the
    // callbacks it needs, a null node, or fixed priority 0.
    bool addEventListenerWithSceneGraphPriority(const RefPtr<EventListener>& listener, Node* node);
    bool addEventListenerWithFixedPriority(const RefPtr<EventListener>& listener, int priority);
    // A custom-event listener with fixed priority 1; null if the callback is empty.
    RefPtr<EventListenerCustom> addCustomEventListener(const std::string& eventName,
                                                       std::function<void(EventCustom*)> callback);

    void removeEventListener(EventListener* listener);
    // The listeners attached to node (and, if recursive, to its descendants).
    void removeEventListenersForTarget(const Node* node, bool recursive = false);
    void removeEventListenersForType(EventListener::Type type);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    void dispatchEvent(Event& event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // While disabled, dispatchEvent does nothing.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Where scene-graph order is taken from: the trees on screen, back to front. The Director
    // installs it; without one, scene-graph listeners keep their registration order.
    void setDrawRootsProvider(std::function<std::vector<Node*>()> provider);

  private:
    bool registerListener(const RefPtr<EventListener>& listener);
    void unregister(EventListener& listener);
    std::vector<EventListener*> ordered(const std::string& key);
    void dispatchTouch(EventTouch& event);
    void dispatchKeyboard(EventKeyboard& event);
    void dispatchCustom(EventCustom& event);
    void flush();
    static std::string keyOf(const EventListener& listener);

    std::unordered_map<std::string, std::vector<RefPtr<EventListener>>> lists_;
    std::vector<RefPtr<EventListener>> pending_;
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode_;
    std::function<std::vector<Node*>()> drawRoots_;
    unsigned long long order_ = 0;
    int depth_ = 0;
    bool enabled_ = true;
};

}  // namespace engine
