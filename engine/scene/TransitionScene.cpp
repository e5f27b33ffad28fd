/*
 * Drives a timed change of scene. begin() starts both scenes' lifecycles, update() turns elapsed
 * time into progress for the subclass's layout() and tells the Director when the end is reached,
 * and finish() jumps to the final layout, after which only the incoming scene is drawn.
 */
#include "engine/scene/TransitionScene.h"

#include <cmath>

#include "engine/scene/Action.h"
#include "engine/scene/Director.h"

namespace engine {

TransitionScene::TransitionScene(float duration, RefPtr<Scene> in)
    : in_(std::move(in)), duration_(std::isfinite(duration) && duration > 0 ? duration : 0) {}

void TransitionScene::begin(const RefPtr<Scene>& outgoing) {
    // A scene replacing itself counts as having no outgoing scene, so it isn't drawn twice.
    out_ = outgoing == in_ ? nullptr : outgoing;
    if (out_) out_->propagateExitTransitionDidStart();
    in_->propagateEnter();
    layout(0);
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    if (std::isfinite(dt) && dt > 0) elapsed_ += dt;
    // A zero duration is reached on the first update, which also avoids dividing by it.
    const bool reached = elapsed_ + kTimeEpsilon >= duration_;
    layout(reached ? 1.0f : static_cast<float>(elapsed_ / duration_));
    Director::getInstance().markFrameDirty();
    if (reached) {
        unscheduleUpdate();
        Director::getInstance().transitionFinished(this);
    }
}

void TransitionScene::finish() {
    if (finished_) return;
    finished_ = true;
    unscheduleUpdate();
    layout(1);
}

void TransitionScene::visit(DrawList& list, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    const AffineTransform toWorld = parentToWorld.after(getNodeToParentTransform());
    if (out_ && !finished_) out_->visit(list, toWorld);
    in_->visit(list, toWorld);
}

}  // namespace engine
