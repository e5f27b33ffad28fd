#pragma once

// Actions that happen at once: a call, removal of the node, showing and hiding it.

#include <functional>

#include "engine/scene/Action.h"

namespace engine {

class CallFunc : public ActionInstant {
  public:
    static RefPtr<CallFunc> create(std::function<void()> fn);
    // The callback receives the node the action runs on.
    static RefPtr<CallFunc> create(std::function<void(Node*)> fn);
    void update(float t) override;

  protected:
    explicit CallFunc(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}

  private:
    std::function<void(Node*)> fn_;
};

// Removes the node from its parent, stopping its actions and callbacks.
class RemoveSelf : public ActionInstant {
  public:
    static RefPtr<RemoveSelf> create();
    void update(float t) override;

  protected:
    RemoveSelf() = default;
};

class Show : public ActionInstant {
  public:
    static RefPtr<Show> create();
    void update(float t) override;

  protected:
    Show() = default;
};

class Hide : public ActionInstant {
  public:
    static RefPtr<Hide> create();
    void update(float t) override;

  protected:
    Hide() = default;
};

}  // namespace engine
