/*
 * Clips by pushing the rectangle with the node's world transform before the children draw and
 * popping it after them, so the region moves with the node.
 */
#include "engine/scene/ClippingRectangleNode.h"

namespace engine {

RefPtr<ClippingRectangleNode> ClippingRectangleNode::create(const Rect& clippingRegion) {
    RefPtr<ClippingRectangleNode> node(new ClippingRectangleNode());
    if (!node->init()) return nullptr;
    node->region_ = clippingRegion;
    return node;
}

void ClippingRectangleNode::setClippingRegion(const Rect& region) {
    if (region == region_) return;
    region_ = region;
    markDirty();
}

// While disabled, the base class's visit adds no clip to the list, so the region is kept but has
// no effect until clipping is enabled again.
void ClippingRectangleNode::setClippingEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    markDirty();
}

void ClippingRectangleNode::beginClip(RenderContext& context, const DrawState& state) const {
    context.pushClipRect(region_, state.nodeToWorld);
}

void ClippingRectangleNode::endClip(RenderContext& context, const DrawState&) const {
    context.popClip();
}

}  // namespace engine
