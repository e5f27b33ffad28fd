#pragma once

// Easing: an action's progress reshaped by a curve that starts at 0 and ends exactly at 1.

#include "engine/scene/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  protected:
    explicit ActionEase(RefPtr<ActionInterval> inner);
    virtual float ease(float t) const = 0;

  private:
    RefPtr<ActionInterval> inner_;
};

// Fast start, slow end: t^(1/rate).
class EaseOut : public ActionEase {
  public:
    // Null when action is null.
    static RefPtr<EaseOut> create(const RefPtr<ActionInterval>& action, float rate);

  protected:
    EaseOut(RefPtr<ActionInterval> inner, float rate) : ActionEase(std::move(inner)), rate_(rate) {}
    float ease(float t) const override;

  private:
    float rate_;
};

// Lands like a dropped ball: overshoots to 1 and bounces three times, smaller each time.
class EaseBounceOut : public ActionEase {
  public:
    static RefPtr<EaseBounceOut> create(const RefPtr<ActionInterval>& action);
    static float bounce(float t);

  protected:
    explicit EaseBounceOut(RefPtr<ActionInterval> inner) : ActionEase(std::move(inner)) {}
    float ease(float t) const override { return bounce(t); }
};

}  // namespace engine
