#pragma once

// Shows its children only inside a rectangle of its own coordinates.

#include "engine/render/Drawable.h"
#include "engine/scene/Node.h"

namespace engine {

class ClippingRectangleNode : public Node, public Drawable {
  public:
    static RefPtr<ClippingRectangleNode> create(const Rect& clippingRegion = {});

    void setClippingRegion(const Rect& region);
    const Rect& getClippingRegion() const { return region_; }
    void setClippingEnabled(bool enabled);
    bool isClippingEnabled() const { return enabled_; }

    void visit(DrawList& list, const AffineTransform& parentToWorld) override;
    void render(RenderContext&, const DrawState&) const override {}
    void beginClip(RenderContext& context, const DrawState& state) const override;
    void endClip(RenderContext& context, const DrawState& state) const override;

  protected:
    ClippingRectangleNode() = default;

  private:
    Rect region_;
    bool enabled_ = true;
};

}  // namespace engine
