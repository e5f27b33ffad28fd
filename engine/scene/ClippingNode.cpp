/*
 * Draws the children into a layer and, at the end of the clip, closes that layer through the
 * stencil's own draw list, with the threshold and inversion passed along. The setters mark the
 * node dirty only when a value really changes.
 */
#include "engine/scene/ClippingNode.h"

#include <algorithm>
#include <cmath>

namespace engine {

RefPtr<ClippingNode> ClippingNode::create(const RefPtr<Node>& stencil) {
    RefPtr<ClippingNode> node(new ClippingNode());
    if (!node->init()) return nullptr;
    node->stencil_ = stencil;
    return node;
}

void ClippingNode::setStencil(const RefPtr<Node>& stencil) {
    if (stencil == stencil_) return;
    stencil_ = stencil;
    markDirty();
}

void ClippingNode::setAlphaThreshold(float threshold) {
    // NaN would pass through std::clamp and never equal the stored value, so non-finite input
    // becomes 1; 2.5 also gives 1, and -0.5 gives 0.
    threshold = std::isfinite(threshold) ? std::clamp(threshold, 0.0f, 1.0f) : 1.0f;
    if (threshold == threshold_) return;
    threshold_ = threshold;
    markDirty();
}

void ClippingNode::setInverted(bool inverted) {
    if (inverted == inverted_) return;
    inverted_ = inverted;
    markDirty();
}

void ClippingNode::beginClip(RenderContext& context, const DrawState&) const {
    context.beginLayer();
}

void ClippingNode::endClip(RenderContext& context, const DrawState& state) const {
    stencilList_.clear();
    // This node's world transform serves as the stencil's parent transform, which places the
    // stencil in this node's coordinates.
    if (stencil_) stencil_->visit(stencilList_, state.nodeToWorld);
    context.endLayerThroughStencil(stencilList_, threshold_, inverted_);
}

}  // namespace engine
