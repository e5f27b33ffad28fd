/*
 * Stores the rectangle and a switch; the base class reads the switch through clipsChildren() to
 * decide whether to put the children between beginClip and endClip.
 */
#pragma once

// Shows its children only inside a rectangle of its own coordinates.

#include "engine/scene/ClipNode.h"

namespace engine {

class ClippingRectangleNode : public ClipNode {
  public:
    static RefPtr<ClippingRectangleNode> create(const Rect& clippingRegion = {});

    void setClippingRegion(const Rect& region);
    const Rect& getClippingRegion() const { return region_; }
    void setClippingEnabled(bool enabled);
    bool isClippingEnabled() const { return enabled_; }

    void beginClip(RenderContext& context, const DrawState& state) const override;
    void endClip(RenderContext& context, const DrawState& state) const override;

  protected:
    ClippingRectangleNode() = default;
    bool clipsChildren() const override { return enabled_; }

  private:
    Rect region_;
    // Clipping starts on, so a node created without a region clips to a default Rect until
    // setClippingRegion is called.
    bool enabled_ = true;
};

}  // namespace engine
