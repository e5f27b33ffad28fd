/*
 * Lets one finger drag the board and two fingers zoom it, with a decaying glide after a one-finger
 * drag. Touch handlers keep the list of fingers and feed setPosition and setScale, which enforce
 * the limits and report changes through changed(). A drag also builds up glideX_, glideY_ and
 * glideSpeed_, which update() spends once no finger is left. Two timers are involved: the
 * per-frame update, tracked by updating_, and the delayed settle callback that ends the zooming
 * and moving states.
 */
#include "game/play/PanZoomLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.h"

using engine::Vec2;

namespace {

// Frames longer than this (a hitch, or the first frame after a pause) do not move the glide.
constexpr float kLongestGlideFrame = 1.0f / 55.0f;
// Below this the glide has stopped.
constexpr double kGlideStopSpeed = 0.004;
constexpr double kGlideEpsilon = 1.1920929e-7;
// Two moves count as one stroke when their directions differ by at most this many degrees.
constexpr float kSameDirectionDegrees = 30;
// The board has settled once it kept still this long.
constexpr float kSettleSeconds = 0.25f;
constexpr char kSettleKey[] = "boardSettled";

float directionDegrees(Vec2 v) {
    return std::atan2(v.y, v.x) * 180.0f / 3.14159265358979f;
}

}  // namespace

engine::RefPtr<PanZoomLayer> PanZoomLayer::create() {
    engine::RefPtr<PanZoomLayer> layer(new PanZoomLayer());
    return layer->initLayer() ? layer : nullptr;
}

bool PanZoomLayer::initLayer() {
    const engine::Size visible = engine::Director::getInstance().getVisibleSize();
    if (!LayerColor::init({0, 0, 255, 0}, visible.width, visible.height)) return false;
    // The origin has to be the bottom left corner, because the limits in setPosition treat the
    // position as that corner.
    setAnchorPoint({0, 0});
    return true;
}

void PanZoomLayer::SetPanBoundsRect(const engine::Rect& rect) {
    panBounds_ = rect;
    const engine::Size visible = engine::Director::getInstance().getVisibleSize();
    if (visible.width > 0 && visible.height > 0)
        minScale_ = std::max(rect.size.width / visible.width, rect.size.height / visible.height);
}

void PanZoomLayer::changed() {
    // With no callback set there is nobody to tell, so no timer is started.
    if (!onSettled_ && !onZooming_ && !onMoving_) return;
    if (!moving_) {
        moving_ = true;
        if (onMoving_) onMoving_(true);
    }
    scheduleOnce(
        [this](float) {
            if (zooming_) {
                // Flags are cleared before their callbacks run, so a callback that moves or scales
                // the board can raise them again. The end of zooming is reported first, then the
                // end of moving, then settled.
                zooming_ = false;
                if (onZooming_) onZooming_(false);
            }
            if (moving_) {
                moving_ = false;
                if (onMoving_) onMoving_(false);
            }
            if (onSettled_) onSettled_();
        },
        kSettleSeconds, kSettleKey);
}

void PanZoomLayer::setScale(float scale) {
    const float before = getScale();
    // The upper limit is raised to minScale_ if need be, since std::clamp requires its bounds in
    // order. Should the two conflict, the minimum wins.
    Node::setScale(std::clamp(scale, minScale_, std::max(minScale_, maxScale_)));
    if (getScale() != before) {
        if (!zooming_ && onZooming_) {
            zooming_ = true;
            onZooming_(true);
        }
        changed();
    }
    // The allowed positions depend on the scale, so the present one is checked again after a zoom.
    setPosition(getPosition());
}

void PanZoomLayer::setPosition(const Vec2& position) {
    if (position != getPosition()) changed();
    Node::setPosition(position);
    // A default rectangle means no bounds have been set and the board may go anywhere.
    if (panBounds_ == engine::Rect()) return;
    const float s = getScale();
    const engine::Size size = getContentSize();
    const engine::Rect view(Vec2(position.x / s, position.y / s),
                            engine::Size(size.width / s, size.height / s));
    const engine::Rect& b = panBounds_;
    Vec2 p = position;
    // In effect x is held between minX * s + width and maxX * s. With bounds from -640 to 640,
    // width 640 and scale 1.5, that is -320 to 960. The tests look at the requested position, not
    // at p, so if the range is empty the later assignment wins: the maxX one for x and the minY
    // one for y.
    if (view.minX() < b.minX() + size.width / s) p.x = (b.minX() + size.width / s) * s;
    if (view.maxX() > b.maxX() + size.width / s) p.x = (b.maxX() + size.width / s) * s - size.width;
    if (view.maxY() > b.maxY() + size.height / s)
        p.y = (b.maxY() + size.height / s) * s - size.height;
    if (view.minY() < b.minY() + size.height / s) p.y = (b.minY() + size.height / s) * s;
    if (p != position) Node::setPosition(p);
}

void PanZoomLayer::onEnter() {
    listener_ = engine::EventListenerTouchAllAtOnce::create();
    // The wheel's pinch and a middle-button drag move the board wherever the pointer is, over
    // pieces too; the pieces themselves never see those fingers.
    listener_->setTakesPointerGestures(true);
    listener_->onTouchesBegan = [this](const std::vector<engine::Touch*>& touches, engine::Event*) {
        onTouchesBegan(touches);
    };
    listener_->onTouchesMoved = [this](const std::vector<engine::Touch*>&, engine::Event*) {
        onTouchesMoved();
    };
    listener_->onTouchesEnded = [this](const std::vector<engine::Touch*>& touches, engine::Event*) {
        onTouchesEnded(touches);
    };
    // A cancelled finger is gone as surely as a lifted one; left listed, it would turn the next
    // one-finger pan into a pinch.
    listener_->onTouchesCancelled = [this](const std::vector<engine::Touch*>& touches,
                                           engine::Event*) { onTouchesEnded(touches); };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
        listener_, this);
}

void PanZoomLayer::onExit() {
    unscheduleAllCallbacks();
    // The update has just been unscheduled with the rest. Left true, this flag would keep the next
    // touch from scheduling it again, and the glide would never run.
    updating_ = false;
    if (listener_)
        engine::Director::getInstance().getEventDispatcher().removeEventListener(listener_.get());
    listener_ = nullptr;
    // With the listener removed, the lifting of these fingers would go unheard.
    touches_.clear();
}

void PanZoomLayer::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (holding_) return;
    for (engine::Touch* touch : touches)
        touches_.emplace_back(touch);
    // Touching the board stops a glide at once.
    glideX_ = glideY_ = 0;
    glideSpeed_ = 0;
    // The glide needs a per-frame update from the first finger until it has stopped; a board
    // at rest has none, so the loop can sleep.
    if (!updating_) {
        updating_ = true;
        scheduleUpdate();
    }
}

void PanZoomLayer::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    if (holding_) return;
    for (engine::Touch* touch : touches)
        touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                      [touch](const auto& t) { return t.get() == touch; }),
                       touches_.end());
}

void PanZoomLayer::onTouchesMoved() {
    if (holding_) return;
    // The two earliest fingers still listed steer the pinch; further ones are ignored until one of
    // those lifts.
    if (touches_.size() == 1)
        panWithOneFinger(*touches_[0]);
    else if (touches_.size() >= 2)
        pinchWithTwoFingers(*touches_[0], *touches_[1]);
}

void PanZoomLayer::panWithOneFinger(const engine::Touch& touch) {
    const Vec2 delta = touch.getLocation() - touch.getPreviousLocation();
    setPosition(getPosition() + delta);
    // While the stroke keeps its direction, the glide vector restarts from the latest move. On a
    // turn, the new move is added to the old vector instead.
    if (std::fabs(directionDegrees(delta) - directionDegrees(previousDelta_)) <=
        kSameDirectionDegrees)
        glideX_ = glideY_ = 0;
    previousDelta_ = delta;
    const engine::Size size = getContentSize();
    // Kept as a fraction of the layer's size. A move of 32 on a width of 640 gives 0.05, which
    // adds 4 * 0.05 = 0.2 to the speed if there is no vertical part.
    glideX_ += delta.x / size.width;
    glideY_ += delta.y / size.height;
    glideSpeed_ += 4 * std::sqrt(glideX_ * glideX_ + glideY_ * glideY_);
}

void PanZoomLayer::pinchWithTwoFingers(const engine::Touch& first, const engine::Touch& second) {
    const Vec2 a1 = first.getLocation(), a2 = second.getLocation();
    const Vec2 b1 = first.getPreviousLocation(), b2 = second.getPreviousLocation();
    const Vec2 middle = (a1 + a2) / 2, previousMiddle = (b1 + b2) / 2;
    const float oldScale = getScale();
    const float previousSpan = (b1 - b2).length();
    // The scale follows the ratio of finger distances: from 100 to 150 apart, scale 1 becomes 1.5.
    // Fingers that were on the same point give no ratio, so that step is skipped.
    if (previousSpan > 0) setScale(oldScale * (a1 - a2).length() / previousSpan);
    // Read back rather than computed, because setScale may have clamped it. At a limit the scale
    // is unchanged and no shift is due.
    if (getScale() != oldScale) {
        const Vec2 q = convertToNodeSpaceAR(middle);
        setPosition(getPosition() - q * (getScale() - oldScale));
    }
    // Two fingers moving together pan the board, even when their distance stays the same or the
    // zoom is at its limit.
    if (middle != previousMiddle) setPosition(getPosition() + middle - previousMiddle);
}

void PanZoomLayer::update(float dt) {
    if (dt > kLongestGlideFrame) return;
    if (touches_.size() == 1) {
        // A finger held still drains the speed, so lifting it after a rest gives little or no
        // glide. At 60 frames a second the factor is 40 * 0.95 / 60, about 0.63 a frame.
        glideSpeed_ = glideSpeed_ * (dt * 40 * 0.95);
    } else if (touches_.empty()) {
        const double a = std::fabs(glideSpeed_);
        if (a < kGlideStopSpeed) {
            glideSpeed_ = a < kGlideEpsilon ? a : 0;
            // Cleared together with the unscheduling, so that the next touch starts the update
            // again.
            updating_ = false;
            unscheduleUpdate();
        } else {
            const double k = std::min(double(dt) * 60, 0.99);
            // At 60 frames a second k is 0.99 and the speed keeps about 96.5 percent a frame.
            // Starting from 0.2 it falls to about 0.193, and with glideX_ 0.05 on a width of 640
            // the board moves 0.05 * 640 * 2.5 * 0.193, about 15 units. The direction stays fixed,
            // as glideX_ and glideY_ are not changed here.
            glideSpeed_ = (a - a * 0.025 * k) * k;
            const engine::Size size = getContentSize();
            setPosition(getPosition() + Vec2(float(glideX_ * size.width * 2.5 * glideSpeed_),
                                             float(glideY_ * size.height * 2.5 * glideSpeed_)));
        }
    }
}
