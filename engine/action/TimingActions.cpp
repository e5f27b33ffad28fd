/*
 * ProgressTo interpolates from the percentage that startWithTarget() reads off the bar, so that
 * call has to come before update().
 */
#include "engine/action/TimingActions.h"

#include "engine/scene/Node.h"
#include "engine/scene/ProgressTarget.h"

namespace engine {

RefPtr<DelayTime> DelayTime::create(float duration) {
    return RefPtr<DelayTime>(new DelayTime(duration));
}

RefPtr<ProgressTo> ProgressTo::create(float duration, float percentage) {
    return RefPtr<ProgressTo>(new ProgressTo(duration, percentage));
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (auto* bar = dynamic_cast<ProgressTarget*>(target)) start_ = bar->getPercentage();
}

void ProgressTo::update(float t) {
    // From 20 to 80, t = 0.5 sets 50; from t = 1 on end_ itself is used, so rounding can't leave
    // the bar short.
    if (auto* bar = dynamic_cast<ProgressTarget*>(target_))
        bar->setPercentage(t >= 1 ? end_ : start_ + (end_ - start_) * t);
}

}  // namespace engine
