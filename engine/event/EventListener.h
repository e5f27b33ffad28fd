#pragma once

// Base of the listeners that the EventDispatcher calls. A listener is registered once, either
// with a node (scene-graph priority: the node drawn in front is called first; paused while the
// node is not running) or with a fixed priority. clone() gives an unregistered copy with the same
// callbacks, for registering one behaviour on several nodes.

#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Node;

class EventListener : public Ref {
  public:
    enum class Type { TouchOneByOne, TouchAllAtOnce, Keyboard, Custom };

    Type getType() const { return type_; }
    // The custom event's name; empty for the other types.
    const std::string& getEventName() const { return eventName_; }

    // A disabled listener is skipped but stays registered.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }
    // The node of a scene-graph listener, null for fixed-priority ones.
    Node* getNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

    virtual RefPtr<EventListener> clone() const = 0;
    // Whether the callbacks needed to receive anything are set.
    virtual bool checkAvailable() const { return true; }

  protected:
    EventListener(Type type, std::string eventName = {})
        : type_(type), eventName_(std::move(eventName)) {}

  private:
    friend class EventDispatcher;

    Type type_;
    std::string eventName_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned long long order_ = 0;
};

}  // namespace engine
