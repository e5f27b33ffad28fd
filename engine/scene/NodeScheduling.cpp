// Node: shortcuts to the Director's scheduler and action manager, with this node as the target.

#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {
Scheduler& scheduler() {
    return Director::getInstance().getScheduler();
}
ActionManager& actions() {
    return Director::getInstance().getActionManager();
}
}  // namespace

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds a raw pointer to the node, and the destructor's unscheduling keeps it from
    // outliving that node. Passing !running_ registers the callback paused when the node is
    // outside the running tree; resume(), called from propagateEnter(), starts it.
    scheduler().scheduleUpdate(
        this, priority, [this](float dt) { update(dt); }, !running_);
}

void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(TimerCallback fn, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    scheduler().schedule(std::move(fn), this, key, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(TimerCallback fn, float delay, const std::string& key) {
    // A repeat of 0 means one call in total, made after the delay; the interval of 0 has no second
    // call to space out.
    scheduler().schedule(std::move(fn), this, key, 0, 0, delay, !running_);
}

void Node::unschedule(const std::string& key) {
    scheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    scheduler().unscheduleAllForTarget(this);
}

void Node::pause() {
    // Callbacks and actions are paused together, so both stand still while the node is off screen.
    // propagateExit() calls this after onExit(), and propagateEnter() calls resume() before
    // onEnter().
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
}

void Node::resume() {
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
}

Action* Node::runAction(const RefPtr<Action>& action) {
    // An action given to a node that is not running is accepted but starts paused. The returned
    // pointer carries no ownership; a caller that keeps it needs its own reference.
    if (!action || !actions().addAction(action, this, !running_)) return nullptr;
    return action.get();
}

void Node::stopAction(Action* action) {
    actions().removeAction(action);
}

void Node::stopAllActions() {
    actions().removeAllActionsFromTarget(this);
}

void Node::stopActionByTag(int tag) {
    actions().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actions().getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return actions().getNumberOfRunningActionsInTarget(this);
}

}  // namespace engine
