#pragma once

// Actions made of actions: one after another, side by side, and endlessly repeated.

#include <utility>
#include <vector>

#include "engine/scene/Action.h"

namespace engine {

// Runs its actions one after the other. Each begins (and records its start values) when the one
// before it ends, in the same frame, with the time left over.
class Sequence : public ActionInterval {
  public:
    // Null entries are skipped.
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <class... A>
    static RefPtr<Sequence> create(const RefPtr<A>&... actions) {
        return create(std::vector<RefPtr<FiniteTimeAction>>{RefPtr<FiniteTimeAction>(actions)...});
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  protected:
    Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration);

  private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> starts_;  // start time of each action within the sequence
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
  public:
    static RefPtr<Spawn> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <class... A>
    static RefPtr<Spawn> create(const RefPtr<A>&... actions) {
        return create(std::vector<RefPtr<FiniteTimeAction>>{RefPtr<FiniteTimeAction>(actions)...});
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  protected:
    Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration);

  private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<char> finished_;
};

// Restarts its action each time it ends, carrying the overshoot into the new round; never done.
class RepeatForever : public Action {
  public:
    static RefPtr<RepeatForever> create(const RefPtr<ActionInterval>& action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

  protected:
    explicit RepeatForever(RefPtr<ActionInterval> action) : inner_(std::move(action)) {}

  private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace engine
