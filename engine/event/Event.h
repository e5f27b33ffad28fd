#pragma once

// Events handed to listeners. They live on the dispatcher's caller's stack for one dispatch;
// listeners copy what they need.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/event/KeyCode.h"
#include "engine/event/Touch.h"

namespace engine {

class Node;
class Touch;

class Event {
  public:
    enum class Type { Touch, Keyboard, Custom };

    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;

    Type getType() const { return type_; }
    // Listeners after the current one do not receive this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener being called (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

  private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
  public:
    enum class Code { Began, Moved, Ended, Cancelled };

    EventTouch(Code code, std::vector<RefPtr<Touch>> touches)
        : Event(Type::Touch), code_(code), touches_(std::move(touches)) {}
    Code getCode() const { return code_; }
    const std::vector<RefPtr<Touch>>& getTouches() const { return touches_; }

  private:
    Code code_;
    std::vector<RefPtr<Touch>> touches_;
};

class EventKeyboard : public Event {
  public:
    EventKeyboard(KeyCode key, bool pressed)
        : Event(Type::Keyboard), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

  private:
    KeyCode key_;
    bool pressed_;
};

// A named event with one untyped value: an integer stored as the value itself, or a pointer to
// data that the sender owns for the duration of the dispatch.
class EventCustom : public Event {
  public:
    explicit EventCustom(std::string name, void* userData = nullptr)
        : Event(Type::Custom), name_(std::move(name)), userData_(userData) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }
    // The value read back as the integer it was sent as.
    std::intptr_t getUserInt() const { return reinterpret_cast<std::intptr_t>(userData_); }

  private:
    std::string name_;
    void* userData_;
};

}  // namespace engine
