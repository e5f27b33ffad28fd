/*
 * Feeds a View with touches and keys made from SDL events. Events enter through handle, which
 * drops duplicates and routes the rest to the button, finger, key or pinch code. A pinch excludes
 * the mouse and pan fingers: pressing a button ends it, and wheel or gesture input is swallowed
 * while a button holds a finger down. Wheels and gestures have no release event, so the owner must
 * also call update, on the same clock as handle, with nextDeadline telling it when.
 */
#include "engine/platform/detail/SdlInput.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

bool isTouchpad(SDL_TouchID touch) {
    const SDL_TouchDeviceType type = SDL_GetTouchDeviceType(touch);
    return type == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || type == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE;
}

bool isTouchScreen(SDL_TouchID touch) {
    return SDL_GetTouchDeviceType(touch) == SDL_TOUCH_DEVICE_DIRECT;
}

// Matches the layout's keycode, not the physical scancode. Keys without a case give nothing, and
// handleKey then sends the view nothing.
std::optional<KeyCode> keyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return KeyCode::Menu;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        default:
            return std::nullopt;
    }
}

}  // namespace

void SdlInput::setPixelScale(float sx, float sy) {
    // Each axis is checked on its own and keeps its last good factor, so windowToFrame cannot
    // collapse or mirror positions. Real fingers bypass this scale; they go by the frame size.
    if (std::isfinite(sx) && sx > 0) scaleX_ = sx;
    if (std::isfinite(sy) && sy > 0) scaleY_ = sy;
}

bool SdlInput::handle(const SDL_Event& event, double now) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // An ignored synthetic event still counts as handled input.
            if (event.button.which != SDL_TOUCH_MOUSEID) handleMouseButton(event.button);
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            // Tracked with no button down too, because the next pinch takes its centre from here.
            // A held right click does not follow the pointer, so it stays a tap.
            pointer_ = windowToFrame(float(event.motion.x), float(event.motion.y));
            pointerKnown_ = true;
            if (mouseDown_) view_->handleTouchesMove({{kMouseTouchId, pointer_}});
            if (panning_) view_->handleTouchesMove({{kPanTouchId, pointer_}});
            return true;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID || mouseBusy() || panning_) return true;
            float steps = event.wheel.preciseY;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            if (!std::isfinite(steps) || steps == 0) return true;
            // Ten notches at most: one event changes the distance by a factor of 1.1^10, about
            // 2.59, or its inverse.
            steps = std::clamp(steps, -kMaxWheelSteps, kMaxWheelSteps);
            pointer_ = windowToFrame(float(event.wheel.mouseX), float(event.wheel.mouseY));
            pointerKnown_ = true;
            // Away from the player zooms in: the fingers spread.
            pinch(now, [&](float d) { return d * std::pow(kWheelStepFactor, steps); });
            return true;
        }
        case SDL_MULTIGESTURE: {
            // A touch screen's fingers already arrive one by one; only a touchpad's pinch is
            // turned into fingers here.
            const SDL_MultiGestureEvent& g = event.mgesture;
            if (isTouchScreen(g.touchId) || g.numFingers != 2 || mouseBusy() || panning_)
                return true;
            if (!std::isfinite(g.dDist) || g.dDist == 0) return true;
            // SDL gives dDist as a normalized fraction, so it is scaled by the frame's diagonal:
            // on a 600 x 800 frame, 0.05 becomes 50 pixels and a distance of 80 grows to 130.
            const Size frame = view_->getFrameSize();
            const float diagonal = std::hypot(frame.width, frame.height);
            const float change = std::clamp(g.dDist, -1.0f, 1.0f) * diagonal;
            pinch(now, [&](float d) { return d + change; });
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (!isTouchpad(event.tfinger.touchId)) handleFinger(event.tfinger);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(event.key);
            return true;
        default:
            return false;
    }
}

void SdlInput::handleMouseButton(const SDL_MouseButtonEvent& e) {
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    // Handled before the pointer is updated, since the back key has no position.
    if (e.button == SDL_BUTTON_X1) {
        view_->handleKey(KeyCode::Back, down);
        return;
    }
    pointer_ = windowToFrame(float(e.x), float(e.y));
    pointerKnown_ = true;
    if (e.button == SDL_BUTTON_RIGHT) return handleRightButton(down);
    if (e.button == SDL_BUTTON_MIDDLE) return handleMiddleButton(down);
    if (e.button != SDL_BUTTON_LEFT) return;
    if (down == mouseDown_) return;  // a repeated press or a release we never saw begin
    if (down && rightDown_) return;  // the mouse's finger is the right click's until it lifts
    // Other pointer gestures lift before the mouse finger lands, so the view does not get both at
    // once. Ending the pan here clears panning_, which turns the real middle-button release that
    // follows into a no-op.
    if (down && pinch_.active) endPinch(false);
    if (down && panning_) handleMiddleButton(false);
    mouseDown_ = down;
    if (down)
        view_->handleTouchesBegin({{kMouseTouchId, pointer_}});
    else
        view_->handleTouchesEnd({{kMouseTouchId, pointer_}});
}

void SdlInput::handleRightButton(bool down) {
    // Left and right share kMouseTouchId, so each refuses a press while the other holds it. The
    // release of a refused press is dropped too, because rightDown_ is still false.
    if (down == rightDown_ || (down && mouseDown_)) return;
    if (down && pinch_.active) endPinch(false);
    rightDown_ = down;
    if (down) {
        rightAt_ = pointer_;
        view_->handleTouchesBegin({{kMouseTouchId, rightAt_}});
    } else {
        view_->handleTouchesEnd({{kMouseTouchId, rightAt_}});
    }
}

void SdlInput::handleMiddleButton(bool down) {
    if (down == panning_ || (down && mouseBusy())) return;
    if (down && pinch_.active) endPinch(false);
    panning_ = down;
    if (down)
        view_->handleTouchesBegin({{kPanTouchId, pointer_}});
    else
        view_->handleTouchesEnd({{kPanTouchId, pointer_}});
}

// Finds the finger's entry by device and finger id together, as finger ids need not be unique
// across devices. The pointer stays valid until that entry is erased.
SdlInput::Finger* SdlInput::finger(SDL_TouchID touch, SDL_FingerID fingerId, bool allocate) {
    const auto key = std::make_pair(touch, fingerId);
    if (auto found = fingers_.find(key); found != fingers_.end()) return &found->second;
    if (!allocate) return nullptr;
    // The lowest free id from 1 up; the mouse has 0.
    for (int id = 1; id <= int(View::kMaxTouches); ++id) {
        const bool used = std::any_of(fingers_.begin(), fingers_.end(),
                                      [id](const auto& f) { return f.second.id == id; });
        // With 1 and 2 down, lifting 1 makes the next finger 1 again, not 3.
        if (!used) return &(fingers_[key] = Finger{id, {}});
    }
    return nullptr;  // more fingers than the view takes
}

void SdlInput::handleFinger(const SDL_TouchFingerEvent& e) {
    // Only a press may allocate. Motion or release of a finger that was refused, or already
    // cancelled by cancelAll, finds no entry and is dropped.
    Finger* f = finger(e.touchId, e.fingerId, e.type == SDL_FINGERDOWN);
    if (!f) return;
    const Size frame = view_->getFrameSize();
    // SDL's touch coordinates run from 0 to 1 across the window, hence the frame size and not the
    // pixel scale.
    f->position = {e.x * frame.width, e.y * frame.height};
    const std::vector<TouchPoint> points{{f->id, f->position}};
    if (e.type == SDL_FINGERDOWN) {
        view_->handleTouchesBegin(points);
    } else if (e.type == SDL_FINGERMOTION) {
        view_->handleTouchesMove(points);
    } else {
        view_->handleTouchesEnd(points);
        // Erased last: it frees the id for reuse and leaves f dangling.
        fingers_.erase({e.touchId, e.fingerId});
    }
}

void SdlInput::handleKey(const SDL_KeyboardEvent& e) {
    if (e.repeat) return;  // a held key is one press
    if (auto key = keyFor(e.keysym.sym)) view_->handleKey(*key, e.type == SDL_KEYDOWN);
}

// Shared by the wheel, which multiplies the distance, and the touchpad, which adds to it. The
// centre is fixed when the pinch starts, so moving the pointer between notches does not shift it.
template <typename Grow>
void SdlInput::pinch(double now, Grow grow) {
    const Size frame = view_->getFrameSize();
    const float maxDistance = 4 * std::hypot(frame.width, frame.height);
    if (!pinch_.active) {
        pinch_.active = true;
        pinch_.centre = pointerKnown_ ? pointer_ : Vec2{frame.width / 2, frame.height / 2};
        pinch_.distance = kPinchStartDistance;
        // The fingers land at the starting distance before they move, which gives the view a
        // baseline: a first notch is seen as 80 to 88.
        view_->handleTouchesBegin(pinchPoints());
    }
    const float next = grow(pinch_.distance);
    pinch_.distance =
        std::isfinite(next) ? std::clamp(next, kPinchMinDistance, maxDistance) : pinch_.distance;
    // Each step postpones the lift, even one that the clamp left without effect: notches at 1.0
    // and 1.2 seconds lift at 1.5.
    pinch_.releaseAt = now + kPinchReleaseDelay;
    view_->handleTouchesMove(pinchPoints());
}

// The fingers lie level with the centre: centre x 200 and distance 80 give 160 and 240. They may
// fall outside the frame.
std::vector<TouchPoint> SdlInput::pinchPoints() const {
    const float half = pinch_.distance / 2;
    return {{kPinchTouchIds[0], {pinch_.centre.x - half, pinch_.centre.y}},
            {kPinchTouchIds[1], {pinch_.centre.x + half, pinch_.centre.y}}};
}

void SdlInput::endPinch(bool cancelled) {
    if (!pinch_.active) return;
    if (cancelled)
        view_->handleTouchesCancel(pinchPoints());
    else
        view_->handleTouchesEnd(pinchPoints());
    // Reset after the view is told, since pinchPoints reads this state.
    pinch_ = {};
}

// An absolute time on the clock given to handle, not a duration to wait.
std::optional<double> SdlInput::nextDeadline() const {
    if (!pinch_.active) return std::nullopt;
    return pinch_.releaseAt;
}

void SdlInput::update(double now) {
    // Inclusive, so waking exactly at the deadline lifts the fingers without another wait.
    if (pinch_.active && now >= pinch_.releaseAt) endPinch(false);
}

void SdlInput::cancelAll() {
    if (mouseDown_) view_->handleTouchesCancel({{kMouseTouchId, pointer_}});
    if (rightDown_) view_->handleTouchesCancel({{kMouseTouchId, rightAt_}});
    if (panning_) view_->handleTouchesCancel({{kPanTouchId, pointer_}});
    // With the flags cleared, releases that arrive later match no press and are ignored; clearing
    // fingers_ does the same for touches.
    mouseDown_ = rightDown_ = panning_ = false;
    std::vector<TouchPoint> points;
    for (const auto& [key, f] : fingers_)
        points.push_back({f.id, f.position});
    if (!points.empty()) view_->handleTouchesCancel(points);
    fingers_.clear();
    endPinch(true);
}

}  // namespace engine::detail
