#pragma once

// How the menus read touches: taps versus drags, carousel swipes, hit tests in a node's own
// rectangle, and the press feedback of menu items and back buttons.

#include "engine/base/Color.h"
#include "engine/event/Touch.h"
#include "engine/scene/Node.h"

// A release counts as a tap when the last vertical movement reported before it was small; a
// longer one was a drag (a scroll) and does nothing on release.
class TapTracker {
  public:
    static constexpr float kMaxTapMovement = 5;

    void began() { lastVerticalMovement_ = 0; }
    void moved(const engine::Touch& touch);
    bool isTap() const { return lastVerticalMovement_ <= kMaxTapMovement; }

  private:
    float lastVerticalMovement_ = 0;
};

enum class Swipe { None, Left, Right };

// Measured from where the touch began, so a finger held past the threshold keeps asking for
// another slide; the carousel only honours it while it is not already moving.
constexpr float kSwipeThreshold = 10;
Swipe swipeOf(const engine::Touch& touch);

// Whether the touch lies inside (0, 0, width, height) of the node's own coordinates.
bool isTouchInside(const engine::Touch& touch, const engine::Node& node);
// Whether the node and every ancestor are visible.
bool isShownInTree(const engine::Node& node);

// Press feedback.
constexpr float kPressedMenuItemScale = 1.05f;
constexpr engine::Color3B kPressedBackButtonTint{255, 174, 0};
void pressMenuItem(engine::Node& item);
void releaseMenuItem(engine::Node& item);
void pressBackButton(engine::Node& button);
void releaseBackButton(engine::Node& button);
