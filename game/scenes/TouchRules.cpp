/*
 * Stateless touch tests and press feedback for buttons and carousels, plus a tracker whose
 * vertical reading is overwritten by each move, so it holds the latest step and not the distance
 * travelled.
 */
#include "game/scenes/TouchRules.h"

#include <cmath>

void TapTracker::moved(const engine::Touch& touch) {
    lastVerticalMovement_ = std::fabs(touch.getDelta().y);
}

Swipe swipeOf(const engine::Touch& touch) {
    const float dx = touch.getLocation().x - touch.getStartLocation().x;
    // Both comparisons are strict: a finger that moved exactly the threshold, or purely
    // vertically, gives None.
    if (dx > kSwipeThreshold) return Swipe::Right;
    if (dx < -kSwipeThreshold) return Swipe::Left;
    return Swipe::None;
}

bool isTouchInside(const engine::Touch& touch, const engine::Node& node) {
    // A node scaled to nothing (a closed dialog box) covers no point at all.
    const engine::AffineTransform toWorld = node.getNodeToWorldTransform();
    // A zero determinant means the transform has no inverse, so the conversion to node space below
    // would have no meaningful result.
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) return false;
    const engine::Vec2 p = node.convertToNodeSpace(touch.getLocation());
    const engine::Size& size = node.getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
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
