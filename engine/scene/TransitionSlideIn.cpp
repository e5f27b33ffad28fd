/*
 * Slides the incoming scene across by setting its position for each progress value; the base class
 * keeps time and draws it after the outgoing scene. Both directions share slideX() and differ only
 * in sign.
 */
#include "engine/scene/TransitionSlideIn.h"

#include "engine/scene/Director.h"

namespace engine {

namespace {
// x of the incoming scene: starts one screen width off on `side` (-1 left, +1 right).
float slideX(float t, float side) {
    // At width 800, side -1 and t 0.25 this gives -600. The end is exactly 0.
    return t >= 1 ? 0 : side * Director::getInstance().getWinSize().width * (1 - t);
}
}  // namespace

RefPtr<TransitionSlideInL> TransitionSlideInL::create(float duration, const RefPtr<Scene>& scene) {
    if (!scene) return nullptr;
    RefPtr<TransitionSlideInL> t(new TransitionSlideInL(duration, scene));
    if (!t->init()) return nullptr;
    return t;
}

void TransitionSlideInL::layout(float t) {
    getInScene()->setPosition(slideX(t, -1), 0);
}

RefPtr<TransitionSlideInR> TransitionSlideInR::create(float duration, const RefPtr<Scene>& scene) {
    if (!scene) return nullptr;
    RefPtr<TransitionSlideInR> t(new TransitionSlideInR(duration, scene));
    if (!t->init()) return nullptr;
    return t;
}

void TransitionSlideInR::layout(float t) {
    getInScene()->setPosition(slideX(t, 1), 0);
}

}  // namespace engine
