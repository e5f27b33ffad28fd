#pragma once

// The scene-graph node: geometry, appearance, children, lifecycle, and the node's shortcuts to
// the Director's scheduler and action manager.
//
// Geometry. `position` is where the anchor point sits in the parent's space. The node's own
// origin is the bottom-left of its content (0..contentSize). Scale and rotation (degrees,
// clockwise on screen) turn about the anchor point. A node that ignores the anchor point for its
// position (Scene and Layer do) places its origin at `position` instead, as if its anchor were
// (0, 0), while still scaling and rotating about the anchor point.
//
// Draw order. Children are kept sorted by local z-order; equal z-orders keep the order in which
// the children were added (or last reordered). visit() draws negative-z children first, then the
// node itself, then the other children; touch dispatch by scene-graph priority uses the reverse.
//
// Lifecycle, in this order (the only place it is written down; the propagate functions below
// implement it):
//   Entering a running tree (added to a running parent, or shown by the Director):
//     1. the node becomes running; its callbacks, actions and listeners resume;
//     2. onEnter() of the node, then step 1-2 for each child in draw order (parents first);
//     3. when the entrance is complete (at once, or at the end of a scene transition):
//        onEnterTransitionDidFinish(), parents first.
//   Leaving the running tree (removed from a running parent, or hidden by the Director):
//     1. onExitTransitionDidStart(), children first (at the start of a scene transition, or just
//        before 2 for a plain removal);
//     2. onExit(), children first; after its own onExit() the node stops running and its
//        callbacks, actions and listeners pause (they resume on the next entrance);
//     3. with cleanup (the default for removals): actions stopped and callbacks unscheduled for
//        the whole subtree.
// The hooks are no-ops here, so an override need not call the base. Children added or removed
// from inside a hook or a callback are handled: traversals work on a snapshot and skip nodes that
// left, and a node added to a running parent enters at once.

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"

namespace engine {

class Action;
class Scene;
class Touch;

class Node : public Ref {
  public:
    static constexpr int kInvalidTag = -1;
    static constexpr unsigned kRepeatForever = UINT_MAX;

    static RefPtr<Node> create();

    // ---- geometry
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
    void setScaleY(float scaleY) { setScale(scaleX_, scaleY); }
    // The x scale (the same as y unless they were set apart).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise on screen.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    // Maps the node's own coordinates to its parent's; cached until a geometry setter runs.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;

    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, with node points measured from the anchor point instead of the origin.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // The content rectangle in the parent's coordinates.
    Rect getBoundingBox() const;

    // ---- appearance
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // ---- identity
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }
    // Free for the owner's use; never read by the engine.
    void setUserValue(std::intptr_t value) { userValue_ = value; }
    std::intptr_t getUserValue() const { return userValue_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // ---- children
    // Refused (false) for a null child, a child that already has a parent, or a cycle.
    bool addChild(const RefPtr<Node>& child);
    bool addChild(const RefPtr<Node>& child, int localZOrder);
    bool addChild(const RefPtr<Node>& child, int localZOrder, int tag);
    bool addChild(const RefPtr<Node>& child, int localZOrder, const std::string& name);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);
    void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return localZOrder_; }

    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // In draw order.
    const std::vector<RefPtr<Node>>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // The scene at the root of this node's tree, or null.
    Scene* getScene() const;

    // ---- lifecycle hooks (see the order at the top of this file)
    bool isRunning() const { return running_; }
    virtual void onEnter() {}
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExitTransitionDidStart() {}
    virtual void onExit() {}

    void propagateEnter();
    void propagateEnterTransitionDidFinish();
    void propagateExitTransitionDidStart();
    void propagateExit();
    // Stops the actions and unschedules the callbacks of this node and its subtree.
    void cleanup();

    // ---- scheduling (pauses while the node is not running)
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    // Lower priorities run first; update() is called once per frame.
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    using TimerCallback = std::function<void(float)>;
    // Calls fn every `interval` seconds (every frame for 0) after `delay`, 1 + `repeat` times.
    void schedule(TimerCallback fn, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(TimerCallback fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Per-frame update and every keyed callback.
    void unscheduleAllCallbacks();

    // Pauses / resumes this node's callbacks and actions (entering and leaving do it too).
    void pause();
    void resume();

    // ---- actions
    // Runs `action` on this node; null (and nothing runs) if the action is null or already running.
    Action* runAction(const RefPtr<Action>& action);
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // ---- drawing
    // Appends this subtree's commands in draw order; invisible subtrees add nothing.
    virtual void visit(DrawList& list, const AffineTransform& parentToWorld);
    // Adds this node's own commands; nothing for a plain node.
    virtual void draw(DrawList& list, const DrawState& state);

  protected:
    Node();
    ~Node() override;
    // Second step of construction: a subclass's create() returns null when it fails.
    virtual bool init() { return true; }
    // Marks the frame dirty when this node is on screen.
    void markDirty() const;
    void updateDisplayedOpacity(uint8_t parentOpacity);
    void updateDisplayedColor(const Color3B& parentColor);
    // Visits every child in draw order, `nodeToWorld` standing for this node's place, without
    // this node's own drawing.
    void visitChildren(DrawList& list, const AffineTransform& nodeToWorld);

  private:
    void insertChild(const RefPtr<Node>& child, int localZOrder);
    void detachChild(std::size_t index, bool cleanup);
    void sortChildren() const;
    void geometryChanged();
    bool isAncestorOf(const Node* node) const;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    mutable bool transformDirty_ = true;
    mutable AffineTransform toParent_;

    bool visible_ = true;
    uint8_t opacity_ = 255, displayedOpacity_ = 255;
    Color3B color_, displayedColor_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;

    int tag_ = kInvalidTag;
    std::string name_;
    std::intptr_t userValue_ = 0;
    void* userData_ = nullptr;

    Node* parent_ = nullptr;
    mutable std::vector<RefPtr<Node>> children_;
    mutable bool childrenUnsorted_ = false;
    int localZOrder_ = 0;
    uint64_t arrival_ = 0;

    bool running_ = false;
    bool entranceFinished_ = false;
};

}  // namespace engine
