#include "engine/scene/Action.h"

#include <cmath>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

FiniteTimeAction::FiniteTimeAction(float duration)
    // Negative or NaN durations would never end or divide by zero: they mean "at once".
    : duration_(std::isfinite(duration) && duration > 0 ? duration : 0) {}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

void ActionInterval::step(float dt) {
    if (done_) return;
    if (std::isfinite(dt) && dt > 0) elapsed_ += dt;
    const double d = getDuration();
    const bool reached = elapsed_ + kTimeEpsilon >= d;
    // Set before update() so that a callback stopping the action sees it finished.
    if (reached) done_ = true;
    update(reached ? 1.0f : static_cast<float>(elapsed_ / d));
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    if (done_) return;
    done_ = true;
    update(1);
}

}  // namespace engine
