/*
 * Builds one touch listener from an accept test, a release handler and a feedback kind, then
 * registers copies of it on nodes. A touch that passes the tests in the began callback gets its
 * pressed look there; the ended or cancelled callback takes that look off again. Each callback
 * asks the event for its node, which is why the same callbacks can serve many buttons.
 */
#include "game/ui/ButtonTouch.h"

#include <memory>

#include "engine/scene/Director.h"
#include "game/ui/TouchRules.h"

namespace {

void pressed(ButtonTouch::Feedback feedback, engine::Node& node) {
    if (feedback == ButtonTouch::Feedback::MenuItem) pressMenuItem(node);
    if (feedback == ButtonTouch::Feedback::BackButton) pressBackButton(node);
}

void unpressed(ButtonTouch::Feedback feedback, engine::Node& node) {
    if (feedback == ButtonTouch::Feedback::MenuItem) releaseMenuItem(node);
    if (feedback == ButtonTouch::Feedback::BackButton) releaseBackButton(node);
}

}  // namespace

ButtonTouch::ButtonTouch(Accepts accepts, Released released, Feedback feedback)
    : listener_(engine::EventListenerTouchOneByOne::create()) {
    listener_->setSwallowTouches(true);
    // The callbacks capture copies and not this, so attached clones keep working after a local
    // ButtonTouch has gone.
    listener_->onTouchBegan = [accepts, feedback](engine::Touch* touch, engine::Event* event) {
        engine::Node* node = event->getCurrentTarget();
        if (!node || !touch || !isShownInTree(*node) || !isTouchInside(*touch, *node)) return false;
        if (accepts && !accepts(*node)) return false;
        pressed(feedback, *node);
        return true;
    };
    listener_->onTouchEnded = [released, feedback](engine::Touch* touch, engine::Event* event) {
        engine::Node* node = event->getCurrentTarget();
        if (!node || !touch) return;
        // The handler may remove the node or even the scene; keep it alive for the call.
        engine::RefPtr<engine::Node> keep(node);
        unpressed(feedback, *node);
        // The pressed look is already undone, even when the finger has slid off and the handler is
        // not called.
        if (released && isTouchInside(*touch, *node)) released(*node);
    };
    listener_->onTouchCancelled = [feedback](engine::Touch*, engine::Event* event) {
        if (engine::Node* node = event->getCurrentTarget()) unpressed(feedback, *node);
    };
}

bool ButtonTouch::attach(engine::Node* node) const {
    if (!node) return false;
    return engine::Director::getInstance()
        .getEventDispatcher()
        .addEventListenerWithSceneGraphPriority(listener_->clone(), node);
}
