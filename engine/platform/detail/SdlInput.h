#pragma once

// Turns SDL input events into the View's fingers and keys (frame pixels):
//   - the left mouse button is one finger; the synthetic mouse events that SDL makes from touches
//     are ignored, since the touches themselves arrive as fingers;
//   - touch-screen fingers are fingers; touchpad fingers are left to the pointer they move;
//   - the mouse wheel and a touchpad pinch become a two-finger pinch about the pointer: two
//     synthetic fingers move apart or together around it and lift after a short pause;
//   - holding the middle button drags one synthetic finger, which pans;
//     the synthetic fingers are pointer gestures (Touch::isPointerGesture): they move the view
//     wherever the pointer is and pick nothing up;
//   - a right click is a tap where it was pressed (a touchpad's two-finger tap is a right
//     click): on a piece it turns the piece as a tap does;
//   - Escape, Backspace, the AC Back key and the mouse back button are the phone's back key.
// Backend-only: included by the SDL window's sources, never by the game.

#include <SDL.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/event/Touch.h"
#include "engine/scene/View.h"

namespace engine::detail {

class SdlInput {
  public:
    static constexpr int kMouseTouchId = 0;
    // Synthetic pinch fingers, apart from every id that real fingers get.
    static constexpr int kPinchTouchIds[2] = {kFirstPointerGestureTouchId,
                                              kFirstPointerGestureTouchId + 1};
    static constexpr int kPanTouchId = kLastPointerGestureTouchId;
    static_assert(kFirstPointerGestureTouchId > int(View::kMaxTouches));
    static constexpr double kPinchReleaseDelay = 0.3;  // seconds without wheel or gesture
    static constexpr float kPinchStartDistance = 80;   // frame pixels between the two fingers
    static constexpr float kPinchMinDistance = 8;
    static constexpr float kWheelStepFactor = 1.1f;  // distance ratio per wheel notch
    static constexpr float kMaxWheelSteps = 10;      // per event, against runaway devices

    explicit SdlInput(View& view) : view_(&view) {}

    // Window coordinates times these give frame pixels (high-density displays).
    void setPixelScale(float sx, float sy);

    // Returns true when the event was input and has been handled. `now` is monotonic seconds.
    bool handle(const SDL_Event& event, double now);

    // When the pinch fingers are due to lift, if a pinch is on.
    std::optional<double> nextDeadline() const;
    // Lifts the pinch fingers once their pause has passed.
    void update(double now);
    // Every finger down (mouse, touch, pinch) is cancelled, e.g. when the window goes away.
    void cancelAll();

    bool isPinching() const { return pinch_.active; }

  private:
    struct Pinch {
        bool active = false;
        Vec2 centre;
        float distance = 0;
        double releaseAt = 0;
    };

    void handleMouseButton(const SDL_MouseButtonEvent& e);
    void handleRightButton(bool down);
    void handleMiddleButton(bool down);
    // The mouse's own finger (id 0) is down, for a left drag or a right click.
    bool mouseBusy() const { return mouseDown_ || rightDown_; }
    void handleFinger(const SDL_TouchFingerEvent& e);
    void handleKey(const SDL_KeyboardEvent& e);
    // Starts the pinch at the pointer if none is on, then sets its distance to grow(distance).
    template <typename Grow>
    void pinch(double now, Grow grow);
    std::vector<TouchPoint> pinchPoints() const;
    void endPinch(bool cancelled);
    Vec2 windowToFrame(float x, float y) const { return {x * scaleX_, y * scaleY_}; }
    struct Finger {
        int id = 0;
        Vec2 position;  // last known, for a cancellation
    };
    Finger* finger(SDL_TouchID touch, SDL_FingerID finger, bool allocate);

    View* view_;
    float scaleX_ = 1, scaleY_ = 1;
    bool mouseDown_ = false;
    bool rightDown_ = false;
    Vec2 rightAt_;  // where the right click went down: the tap stays there
    bool panning_ = false;
    Vec2 pointer_;  // frame pixels
    bool pointerKnown_ = false;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, Finger> fingers_;
    Pinch pinch_;
};

}  // namespace engine::detail
