// Node: geometry, appearance and drawing. Children and lifecycle are in NodeTree.cpp, the
// scheduler and action shortcuts in NodeScheduling.cpp.

#include "engine/scene/Node.h"

#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

namespace engine {

// Construction has two steps because init() is virtual and would not reach a subclass override
// from the constructor. On failure the RefPtr drops the half-built node.
RefPtr<Node> Node::create() {
    RefPtr<Node> node(new Node());
    if (!node->init()) return nullptr;
    return node;
}

Node::Node() = default;

Node::~Node() {
    // A parent holds its children, so a dying node has none that are still shared with it; the
    // children only need their back pointer cleared.
    for (auto& child : children_)
        child->parent_ = nullptr;
    // These services know the node by its raw pointer, and the callback from
    // scheduleUpdateWithPriority() captures it too. An entry left behind would be called on a
    // destroyed node.
    Director& director = Director::getInstance();
    director.getScheduler().unscheduleAllForTarget(this);
    director.getActionManager().removeAllActionsFromTarget(this);
    director.getEventDispatcher().removeEventListenersForTarget(this);
}

void Node::markDirty() const {
    // A node outside the running tree needs no redraw; propagateEnter() marks the frame when it
    // comes in.
    if (running_) Director::getInstance().markFrameDirty();
}

void Node::geometryChanged() {
    // Only this node's own matrix is cached. World transforms are composed on request, so
    // descendants need no invalidation when an ancestor moves.
    transformDirty_ = true;
    markDirty();
}

// ---- geometry

void Node::setPosition(const Vec2& position) {
    if (position == position_) return;
    position_ = position;
    geometryChanged();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == anchor_) return;
    anchor_ = anchor;
    geometryChanged();
}

Vec2 Node::getAnchorPointInPoints() const {
    // The anchor is a fraction of the content size: (0.5, 0.5) on a 100 by 50 node gives (50, 25).
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setContentSize(const Size& size) {
    if (size == contentSize_) return;
    // The anchor in points scales with the size, so a resize also changes the transform, not just
    // the drawn area.
    contentSize_ = size;
    geometryChanged();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    if (scaleX == scaleX_ && scaleY == scaleY_) return;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    geometryChanged();
}

void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    geometryChanged();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == ignoreAnchor_) return;
    ignoreAnchor_ = ignore;
    geometryChanged();
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return toParent_;
    // parent <- translate(position) <- rotate/scale about the anchor <- node's own coordinates
    const Vec2 pivot = getAnchorPointInPoints();
    Vec2 origin = position_;
    // Adding the pivot here offsets the final translation by -pivot. With position (10, 20), size
    // 100 by 50 and a centre anchor, an unscaled, unrotated node has its origin at (-40, -5)
    // normally, and at (10, 20) when the anchor is ignored.
    if (ignoreAnchor_) origin += pivot;
    AffineTransform t = AffineTransform::translation(origin.x, origin.y);
    // The property counts degrees clockwise, hence the negated angle. A point is moved to the
    // pivot first, then scaled, then rotated, then placed, so an uneven scale acts along the
    // node's own axes.
    if (rotation_ != 0) t = t.after(AffineTransform::rotation(-degreesToRadians(rotation_)));
    if (scaleX_ != 1 || scaleY_ != 1) t = t.after(AffineTransform::scaling(scaleX_, scaleY_));
    toParent_ = t.after(AffineTransform::translation(-pivot.x, -pivot.y));
    transformDirty_ = false;
    return toParent_;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverted();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each step puts the parent's mapping after what has been gathered so far, ending at the root.
    // The cost grows with the node's depth.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform().after(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Node space is measured from the origin, so the pivot is subtracted. On a 100 by 50 node with
    // a centre anchor, node point (70, 25) becomes (20, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    // A null touch gives a default Vec2, which a caller cannot tell from a real touch at that
    // point.
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
    // Only this node's content size counts; children reaching outside it do not enlarge the box.
    return getNodeToParentTransform().apply(Rect(Vec2(), contentSize_));
}

// ---- appearance

void Node::setVisible(bool visible) {
    if (visible == visible_) return;
    // The flag is not passed to the children. They disappear because visit() stops at an invisible
    // node, and keep their own setting for when it is shown again.
    visible_ = visible;
    markDirty();
}

void Node::setOpacity(uint8_t opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    // The parent's displayed opacity already includes its cascading ancestors, so one level up is
    // enough. 255 is the neutral factor when there is no parent or it does not cascade.
    updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
    markDirty();
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow, and the division truncates: 200 under
    // a parent at 128 gives 25600 / 255, stored as 100.
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    // Children are updated even without cascading; they then receive 255 and show their own
    // opacity.
    const uint8_t passed = cascadeOpacity_ ? displayedOpacity_ : 255;
    for (auto& child : children_)
        child->updateDisplayedOpacity(passed);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (enabled == cascadeOpacity_) return;
    cascadeOpacity_ = enabled;
    // This node's displayed opacity depends on its parent's flag, not its own, so only the
    // children are recomputed.
    const uint8_t passed = cascadeOpacity_ ? displayedOpacity_ : 255;
    for (auto& child : children_)
        child->updateDisplayedOpacity(passed);
    markDirty();
}

void Node::setColor(const Color3B& color) {
    if (color == color_) return;
    color_ = color;
    updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_
                                                           : Color3B::white());
    markDirty();
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled separately and truncated, so white leaves a colour unchanged and
    // black turns it black: 100 under 50 gives 5000 / 255, stored as 19.
    auto mix = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a * b / 255); };
    displayedColor_ = {mix(color_.r, parentColor.r), mix(color_.g, parentColor.g),
                       mix(color_.b, parentColor.b)};
    const Color3B passed = cascadeColor_ ? displayedColor_ : Color3B::white();
    for (auto& child : children_)
        child->updateDisplayedColor(passed);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (enabled == cascadeColor_) return;
    cascadeColor_ = enabled;
    const Color3B passed = cascadeColor_ ? displayedColor_ : Color3B::white();
    for (auto& child : children_)
        child->updateDisplayedColor(passed);
    markDirty();
}

// ---- drawing

void Node::visit(DrawList& list, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    // The parent's world matrix is handed down, so a visit composes one matrix per node instead of
    // walking up to the root. Opacity and colour were already resolved by the setters.
    const DrawState state{parentToWorld.after(getNodeToParentTransform()), displayedOpacity_,
                          displayedColor_};
    sortChildren();
    // Index loop with a held reference: draw() must not change the tree, but a child that does
    // must not take the loop down with it.
    std::size_t i = 0;
    // This depends on the sort above, which puts negative orders first. With children at -1, 0 and
    // 2, the drawing order is -1, this node, 0, 2.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        RefPtr<Node> child = children_[i];
        child->visit(list, state.nodeToWorld);
    }
    draw(list, state);
    // Continues from the index where the first loop stopped, so the remaining children are drawn
    // over this node.
    for (; i < children_.size(); ++i) {
        RefPtr<Node> child = children_[i];
        child->visit(list, state.nodeToWorld);
    }
}

void Node::visitChildren(DrawList& list, const AffineTransform& nodeToWorld) {
    // This node's visible flag is not consulted here; a caller that replaces visit() has to check
    // it itself.
    sortChildren();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> child = children_[i];
        child->visit(list, nodeToWorld);
    }
}

void Node::draw(DrawList&, const DrawState&) {}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_)
        root = root->parent_;
    // The cast yields null when the topmost node is not a Scene, as in a subtree that has not been
    // attached yet.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

}  // namespace engine
