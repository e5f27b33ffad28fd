#pragma once

// Shows its children only where a stencil node (placed in this node's coordinates, never drawn
// itself) has an alpha above the threshold, or, inverted, only where it has not. A threshold of
// 1 counts every pixel the stencil touches. Without a stencil the children show unclipped.

#include "engine/scene/ClipNode.h"

namespace engine {

class ClippingNode : public ClipNode {
  public:
    static RefPtr<ClippingNode> create(const RefPtr<Node>& stencil = nullptr);

    void setStencil(const RefPtr<Node>& stencil);
    Node* getStencil() const { return stencil_.get(); }
    // 0..1; values outside are clamped.
    void setAlphaThreshold(float threshold);
    float getAlphaThreshold() const { return threshold_; }
    void setInverted(bool inverted);
    bool isInverted() const { return inverted_; }

    void beginClip(RenderContext& context, const DrawState& state) const override;
    void endClip(RenderContext& context, const DrawState& state) const override;

  protected:
    ClippingNode() = default;
    bool clipsChildren() const override { return stencil_.get() != nullptr; }

  private:
    RefPtr<Node> stencil_;
    float threshold_ = 1;
    bool inverted_ = false;
    mutable DrawList stencilList_;
};

}  // namespace engine
