#pragma once

// Actions that only take time: a pause, and a progress bar's fill.

#include "engine/scene/Action.h"

namespace engine {

class DelayTime : public ActionInterval {
  public:
    static RefPtr<DelayTime> create(float duration);
    void update(float) override {}

  protected:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

// Moves a progress bar (a node that is a ProgressTarget) from its current percentage to the
// given one; does nothing on other nodes.
class ProgressTo : public ActionInterval {
  public:
    static RefPtr<ProgressTo> create(float duration, float percentage);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    ProgressTo(float duration, float percentage) : ActionInterval(duration), end_(percentage) {}

  private:
    float end_, start_ = 0;
};

}  // namespace engine
