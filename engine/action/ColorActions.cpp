/*
 * Drives opacity and colour from the progress value t that an interval action receives. Each
 * action records the node's current value when it starts, and every update blends from that value
 * to the fixed end value, so rounding errors do not build up from frame to frame.
 */
#include "engine/action/ColorActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Blends in float, so a falling channel works too: 200 to 100 at t = 0.25 gives 175. From t = 1
// on, the exact end value is returned.
uint8_t mix(uint8_t from, uint8_t to, float t) {
    if (t >= 1) return to;
    return static_cast<uint8_t>(std::lround(from + (float(to) - float(from)) * t));
}
}  // namespace

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return RefPtr<FadeTo>(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read here and not in create, because earlier actions may change the opacity before this one
    // begins.
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(mix(start_, end_, t));
}

RefPtr<FadeIn> FadeIn::create(float duration) {
    return RefPtr<FadeIn>(new FadeIn(duration));
}

RefPtr<FadeOut> FadeOut::create(float duration) {
    return RefPtr<FadeOut>(new FadeOut(duration));
}

RefPtr<TintTo> TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B{r, g, b});
}

RefPtr<TintTo> TintTo::create(float duration, const Color3B& color) {
    return RefPtr<TintTo>(new TintTo(duration, color));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (target_)
        target_->setColor(
            {mix(start_.r, end_.r, t), mix(start_.g, end_.g, t), mix(start_.b, end_.b, t)});
}

}  // namespace engine
