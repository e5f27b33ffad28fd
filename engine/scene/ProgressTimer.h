#pragma once

// A bar that shows part of a sprite: at percentage p, the visible share along each axis is
// (1 - rate) + rate x p / 100, centred on the midpoint and kept inside the sprite (so a midpoint
// of (0, 0) with a rate of (1, 0) fills from the left edge).

#include "engine/render/Drawable.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTarget.h"
#include "engine/scene/Sprite.h"

namespace engine {

class ProgressTimer : public Node, public Drawable, public ProgressTarget {
  public:
    enum class Type { Bar };

    // Null without a sprite.
    static RefPtr<ProgressTimer> create(const RefPtr<Sprite>& sprite);

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // 0..1 in the sprite's size.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    // 0..1 per axis: 0 keeps the axis whole, 1 lets it follow the percentage.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return rate_; }
    // Clamped to 0..100.
    void setPercentage(float percentage) override;
    float getPercentage() const override { return percentage_; }
    Sprite* getSprite() const { return sprite_.get(); }

    // The part of the content that shows, in this node's coordinates.
    Rect visibleRect() const;

    void draw(DrawList& list, const DrawState& state) override;
    void render(RenderContext& context, const DrawState& state) const override;

  protected:
    ProgressTimer() = default;

  private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Bar;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percentage_ = 0;
};

}  // namespace engine
