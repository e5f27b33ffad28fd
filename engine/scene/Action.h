#pragma once

// Base classes of actions: something that changes a node over time, stepped once per frame by the
// ActionManager.
//
// Timing. An action of duration d accumulates the frame times it is stepped with; in the frame in
// which the total reaches d (within kTimeEpsilon) it applies exactly its end value and is done.
// Composite actions hand the time past a child's end to the next child in the same frame, so an
// instant action after a timed one runs in the frame the timed one ends. An action is stepped for
// the first time, with 0 seconds, in the frame it was started (before that frame is drawn):
// zero-duration actions finish there.

#include <functional>

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Frame times are summed in floating point; sums within this many seconds of a duration count
// as having reached it.
constexpr double kTimeEpsilon = 1e-5;

class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    // Binds to the node and records the start values; called when the action begins to run.
    virtual void startWithTarget(Node* target);
    // Ends the action where it is; the node keeps its current values.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

  protected:
    Action() = default;

    Node* target_ = nullptr;

  private:
    int tag_ = kInvalidTag;
};

// An action with a known duration; `update(t)` shows it at progress t in 0..1.
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    virtual void update(float t) = 0;

  protected:
    explicit FiniteTimeAction(float duration);

  private:
    float duration_ = 0;
};

// Runs over a duration; the base of every timed and composite action.
class ActionInterval : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    // Seconds stepped since the start; can pass the duration by the last step's overshoot.
    double getElapsed() const { return elapsed_; }

  protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

  private:
    double elapsed_ = 0;
    bool done_ = false;
};

// Happens at once, in its first step.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

  protected:
    ActionInstant() : FiniteTimeAction(0) {}

  private:
    bool done_ = false;
};

}  // namespace engine
