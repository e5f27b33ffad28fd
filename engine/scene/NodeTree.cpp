// Node: children and the lifecycle propagation (the order is documented in Node.h).

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Ties in z-order keep the order of arrival; the counter is shared so reordering moves a child
// behind its equals.
uint64_t nextArrival() {
    // One counter serves every parent. Only the relative order of siblings matters, so gaps in
    // their numbers do no harm.
    static uint64_t counter = 0;
    return ++counter;
}

// The copy holds a reference to each child, so hooks may change the real list, or remove a child,
// without invalidating the loop or destroying a node it has yet to reach.
std::vector<RefPtr<Node>> snapshot(const std::vector<RefPtr<Node>>& children) {
    return children;
}
}  // namespace

bool Node::isAncestorOf(const Node* node) const {
    // The walk starts at the node itself, so a node counts as its own ancestor and adding it to
    // itself is refused.
    for (const Node* p = node; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

bool Node::addChild(const RefPtr<Node>& child) {
    return addChild(child, child ? child->localZOrder_ : 0);
}

bool Node::addChild(const RefPtr<Node>& child, int localZOrder) {
    if (!child || child->parent_ || child->isAncestorOf(this)) return false;
    insertChild(child, localZOrder);
    return true;
}

bool Node::addChild(const RefPtr<Node>& child, int localZOrder, int tag) {
    if (!child || child->parent_ || child->isAncestorOf(this)) return false;
    // Set after the checks, so a refused child is left untouched, and before insertion, so its
    // onEnter() already sees the tag.
    child->tag_ = tag;
    insertChild(child, localZOrder);
    return true;
}

bool Node::addChild(const RefPtr<Node>& child, int localZOrder, const std::string& name) {
    if (!child || child->parent_ || child->isAncestorOf(this)) return false;
    child->name_ = name;
    insertChild(child, localZOrder);
    return true;
}

void Node::insertChild(const RefPtr<Node>& child, int localZOrder) {
    // Parent, order and displayed values are all set before propagateEnter(), because its hooks
    // may query the tree or remove the child again.
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->arrival_ = nextArrival();
    child->transformDirty_ = true;
    children_.push_back(child);
    childrenUnsorted_ = true;
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
    if (running_) {
        child->propagateEnter();
        // If this node's own entrance is still in progress, the child waits and is reached when
        // propagateEnterTransitionDidFinish() comes through here.
        if (entranceFinished_) child->propagateEnterTransitionDidFinish();
        markDirty();
    }
}

void Node::detachChild(std::size_t index, bool cleanupChild) {
    // Keeps the child alive after the list drops what may be its last reference.
    RefPtr<Node> child = children_[index];
    if (child->running_) {
        // The exit hooks run before the child is unlinked, so they can still reach its parent and
        // scene.
        child->propagateExitTransitionDidStart();
        child->propagateExit();
    }
    if (cleanupChild) child->cleanup();
    // The exit hooks may have rearranged the children; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    markDirty();
}

void Node::removeChild(Node* child, bool cleanupChild) {
    // A null child is ignored, so removal by a tag or name that matches nothing does nothing.
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end())
        detachChild(static_cast<std::size_t>(it - children_.begin()), cleanupChild);
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    removeChild(getChildByTag(tag), cleanupChild);
}

void Node::removeChildByName(const std::string& name, bool cleanupChild) {
    removeChild(getChildByName(name), cleanupChild);
}

void Node::removeFromParentAndCleanup(bool cleanupSelf) {
    // The parent may hold the last reference, so this node can be gone when the call returns; no
    // member may be used after it.
    if (parent_) parent_->removeChild(this, cleanupSelf);
}

void Node::removeAllChildrenWithCleanup(bool cleanupChildren) {
    for (auto& child : snapshot(children_))
        removeChild(child.get(), cleanupChildren);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // A new arrival number moves the child behind its equals even if its order is unchanged. With
    // A, B, C at 0 numbered 1, 2, 3, reordering A to 0 numbers it 4 and gives B, C, A.
    child->arrival_ = nextArrival();
    childrenUnsorted_ = true;
    markDirty();
}

void Node::setLocalZOrder(int localZOrder) {
    if (localZOrder == localZOrder_) return;
    if (parent_) {
        parent_->reorderChild(this, localZOrder);
    } else {
        localZOrder_ = localZOrder;
    }
}

void Node::sortChildren() const {
    if (!childrenUnsorted_) return;
    // Sorting waits until the order is needed, so many additions cost one sort. std::sort is not
    // stable, but arrival numbers are unique among siblings, so ties are still settled.
    std::sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->arrival_ < b->arrival_;
    });
    childrenUnsorted_ = false;
}

const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildren();
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only; among duplicates the first in draw order wins.
    for (auto& child : getChildren())
        if (child->tag_ == tag) return child.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (auto& child : getChildren())
        if (child->name_ == name) return child.get();
    return nullptr;
}

// ---- lifecycle

void Node::propagateEnter() {
    if (running_) return;
    // A hook may remove this node from its parent, so a reference is held until the traversal
    // ends.
    RefPtr<Node> self(this);
    // Set before the hook, so a child added in onEnter() enters at once through insertChild(); the
    // loop below may meet it again, and the check at the top makes that harmless.
    running_ = true;
    resume();
    markDirty();
    onEnter();
    for (auto& child : snapshot(getChildren()))
        if (child->parent_ == this && running_) child->propagateEnter();
}

void Node::propagateEnterTransitionDidFinish() {
    if (!running_ || entranceFinished_) return;
    RefPtr<Node> self(this);
    // Set before the hook for the same reason: a child added inside it gets both entrance calls
    // straight away.
    entranceFinished_ = true;
    onEnterTransitionDidFinish();
    for (auto& child : snapshot(getChildren()))
        if (child->parent_ == this) child->propagateEnterTransitionDidFinish();
}

void Node::propagateExitTransitionDidStart() {
    if (!running_) return;
    RefPtr<Node> self(this);
    for (auto& child : snapshot(getChildren()))
        if (child->parent_ == this) child->propagateExitTransitionDidStart();
    entranceFinished_ = false;
    onExitTransitionDidStart();
}

void Node::propagateExit() {
    if (!running_) return;
    RefPtr<Node> self(this);
    for (auto& child : snapshot(getChildren()))
        if (child->parent_ == this) child->propagateExit();
    // The node still counts as running in its own onExit(), after its children have left;
    // callbacks and actions are paused only afterwards.
    onExit();
    markDirty();
    running_ = false;
    entranceFinished_ = false;
    pause();
    // Children that the hook added while this node was still running leave with it.
    for (auto& child : snapshot(children_))
        if (child->parent_ == this) child->propagateExit();
}

void Node::cleanup() {
    RefPtr<Node> self(this);
    stopAllActions();
    unscheduleAllCallbacks();
    // Unlike the exit functions, this has no running check, so it also clears a subtree that never
    // entered or has already left.
    for (auto& child : snapshot(children_))
        child->cleanup();
}

}  // namespace engine
