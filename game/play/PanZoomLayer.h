#pragma once

// The layer that holds the game board. One finger pans it, with a short glide after the finger
// lifts; two fingers pinch-zoom about their midpoint and pan together. The position is kept
// inside a bounds rectangle and the scale between a minimum and a maximum. Touches that a piece
// or button already took never arrive here (their handlers swallow them and are served first).

#include <functional>
#include <vector>

#include "engine/event/EventListenerTouch.h"
#include "engine/event/Touch.h"
#include "engine/scene/LayerColor.h"

class PanZoomLayer : public engine::LayerColor {
  public:
    static engine::RefPtr<PanZoomLayer> create();

    // Also raises the min scale so that the bounds cover the visible area.
    void SetPanBoundsRect(const engine::Rect& rect);
    void SetMinScale(float scale) { minScale_ = scale; }
    float GetMinScale() const { return minScale_; }
    void SetMaxScale(float scale) { maxScale_ = scale; }
    float GetMaxScale() const { return maxScale_; }

    // Clamped to [min, max]; the position is then corrected for the new scale.
    void setScale(float scale) override;
    using engine::Node::setScale;
    // Kept inside the bounds (a zero bounds rectangle means unbounded).
    void setPosition(const engine::Vec2& position) override;
    using engine::Node::setPosition;

    // Called once the scale and position have kept still for a moment after a change.
    void setOnSettled(std::function<void()> settled) { onSettled_ = std::move(settled); }
    // Called with true when the scale starts to change, and with false once the board settles
    // after it (just before the settled callback).
    void setOnZooming(std::function<void(bool zooming)> zooming) {
        onZooming_ = std::move(zooming);
    }
    bool isZooming() const { return zooming_; }
    // Called with true when the scale or the position starts to change, and with false once the
    // board settles (just before the settled callback).
    void setOnMoving(std::function<void(bool moving)> moving) { onMoving_ = std::move(moving); }

    // While holding, every touch is ignored (a running glide still decays).
    void Holding() { holding_ = true; }
    void UnHolding() { holding_ = false; }
    bool isHolding() const { return holding_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

  protected:
    PanZoomLayer() = default;
    bool initLayer();

  private:
    void onTouchesBegan(const std::vector<engine::Touch*>& touches);
    void onTouchesMoved();
    void onTouchesEnded(const std::vector<engine::Touch*>& touches);
    void panWithOneFinger(const engine::Touch& touch);
    void pinchWithTwoFingers(const engine::Touch& first, const engine::Touch& second);
    void changed();

    std::vector<engine::RefPtr<engine::Touch>> touches_;
    float glideX_ = 0, glideY_ = 0;
    double glideSpeed_ = 0;
    engine::Vec2 previousDelta_;
    engine::Rect panBounds_;
    float maxScale_ = 2.5f;
    float minScale_ = 1.0f;
    bool holding_ = false;
    bool updating_ = false;
    engine::RefPtr<engine::EventListenerTouchAllAtOnce> listener_;
    std::function<void()> onSettled_;
    std::function<void(bool)> onZooming_;
    std::function<void(bool)> onMoving_;
    bool zooming_ = false, moving_ = false;
};
