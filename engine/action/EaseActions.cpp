#include "engine/action/EaseActions.h"

#include <cmath>

namespace engine {

ActionEase::ActionEase(RefPtr<ActionInterval> inner)
    : ActionInterval(inner->getDuration()), inner_(std::move(inner)) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (target_) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (target_) inner_->update(t >= 1 ? 1.0f : ease(t));
}

RefPtr<EaseOut> EaseOut::create(const RefPtr<ActionInterval>& action, float rate) {
    if (!action) return nullptr;
    // A rate that is not a positive number would give infinities; it means no easing.
    if (!(rate > 0) || !std::isfinite(rate)) rate = 1;
    return RefPtr<EaseOut>(new EaseOut(action, rate));
}

float EaseOut::ease(float t) const {
    return t <= 0 ? 0 : std::pow(t, 1 / rate_);
}

RefPtr<EaseBounceOut> EaseBounceOut::create(const RefPtr<ActionInterval>& action) {
    if (!action) return nullptr;
    return RefPtr<EaseBounceOut>(new EaseBounceOut(action));
}

float EaseBounceOut::bounce(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Four parabolas of one shape (7.5625 = 2.75^2), each touching 1 at its apex or its ends.
    constexpr float k = 7.5625f;
    if (t < 1 / 2.75f) return k * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

}  // namespace engine
