/*
 * Turns raw touch positions into the answers menus act on: tap or drag, swipe direction, hit or
 * miss, shown or hidden, plus the press feedback.
 */
#include "game/ui/TouchRules.h"

#include <cmath>

#include "engine/scene/HitTest.h"

void TapTracker::moved(const engine::Touch& touch) {
    // Replaces the last value instead of adding up: steps of 8 and then 2 leave 2, which still
    // counts as a tap.
    lastVerticalMovement_ = std::fabs(touch.getDelta().y);
}

Swipe swipeOf(const engine::Touch& touch) {
    const float dx = touch.getLocation().x - touch.getStartLocation().x;
    // Exactly 10 is still no swipe.
    if (dx > kSwipeThreshold) return Swipe::Right;
    if (dx < -kSwipeThreshold) return Swipe::Left;
    return Swipe::None;
}

bool isTouchInside(const engine::Touch& touch, const engine::Node& node) {
    return engine::containsWorldPoint(node, touch.getLocation());
}

bool isShownInTree(const engine::Node& node) {
    for (const engine::Node* n = &node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

void pressMenuItem(engine::Node& item) {
    item.setScale(kPressedMenuItemScale);
}
void releaseMenuItem(engine::Node& item) {
    item.setScale(1);
}
void pressBackButton(engine::Node& button) {
    button.setColor(kPressedBackButtonTint);
}
void releaseBackButton(engine::Node& button) {
    button.setColor(engine::Color3B{});
}
