// Scene-graph geometry, draw order, cascading and lifecycle, on the real Director.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/HeadlessRuntime.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Checks nodes through what they report: converted points, displayed colours, draw commands and
// lifecycle calls. Expected points are worked out by hand and compared by expectNear within 0.001,
// since rotation and scaling leave rounding errors. Probe nodes write their lifecycle calls to a
// log shared by the test and add themselves to the draw list, so order can be checked as a list of
// strings. Each test creates a HeadlessRuntime before it makes any node.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// The position is where the anchor lands in the parent. With size 100 x 50, anchor (0.5, 0.5) and
// position (200, 300), the box covers x 150 to 250 and y 275 to 325.
RefPtr<Node> box(float w, float h, Vec2 anchor, Vec2 position) {
    auto n = Node::create();
    n->setContentSize({w, h});
    n->setAnchorPoint(anchor);
    n->setPosition(position);
    return n;
}

// A node that records its lifecycle calls and draws itself as one command.
class Probe : public Node {
  public:
    // The log is borrowed, not owned, and a null log turns recording off, as the draw-order test
    // does.
    static RefPtr<Probe> create(std::string name, std::vector<std::string>* log) {
        RefPtr<Probe> p(new Probe());
        p->setName(std::move(name));
        p->log_ = log;
        return p;
    }
    // These overrides only record and do not call the Node versions. Children still enter and
    // isRunning() still changes, so that work does not depend on the hooks.
    void onEnter() override { record("enter"); }
    void onEnterTransitionDidFinish() override { record("finish"); }
    void onExitTransitionDidStart() override { record("exitStart"); }
    void onExit() override { record("exit"); }
    void draw(DrawList& list, const DrawState& state) override { list.addDraw(this, state); }
    // Runs inside onEnter, after the "enter" entry is written, so whatever it triggers is logged
    // behind that entry. It may be left empty.
    std::function<void()> onEnterHook;

  private:
    void record(const char* what) {
        if (log_) log_->push_back(getName() + ":" + what);
        // The conversion to std::string makes this compare the text; two char pointers would be
        // compared by address.
        if (std::string(what) == "enter" && onEnterHook) onEnterHook();
    }
    std::vector<std::string>* log_ = nullptr;
};

// Visits the tree as a frame would, but reads the commands instead of rendering them. Their order
// is the paint order, so a name further back in the result is drawn on top.
std::vector<std::string> drawnNames(Node& root) {
    DrawList list;
    root.visit(list, AffineTransform::identity());
    std::vector<std::string> names;
    for (auto& c : list.commands())
        names.push_back(c.node->getName());
    return names;
}

}  // namespace

TEST(NodeTransform, AnchorScaleRotationAndNestedParents) {
    HeadlessRuntime rt;
    // 100 x 50 content, anchor in the middle, at (200, 300).
    auto parent = box(100, 50, {0.5f, 0.5f}, {200, 300});
    // The plain conversions measure from the content's bottom-left corner, the AR ones from the
    // anchor. The corner is half the size away from the position: (200 - 50, 300 - 25).
    expectNear(parent->convertToWorldSpace({0, 0}), {150, 275});
    expectNear(parent->convertToWorldSpaceAR({0, 0}), {200, 300});
    expectNear(parent->convertToNodeSpace({200, 300}), {50, 25});
    expectNear(parent->convertToNodeSpaceAR({210, 300}), {10, 0});

    // Scale turns about the anchor: the anchor stays, the corner moves out.
    parent->setScale(2);
    // The distance from anchor to corner doubles to (100, 50), so the corner moves to (100, 250).
    expectNear(parent->convertToWorldSpace({0, 0}), {100, 250});
    expectNear(parent->convertToWorldSpace({50, 25}), {200, 300});

    // 90 degrees clockwise on screen: the content's +x axis points down.
    parent->setScale(1);
    parent->setRotation(90);
    // A clockwise quarter turn maps (x, y) to (y, -x), so (10, 0) becomes (0, -10) and lands at
    // (200, 290).
    expectNear(parent->convertToWorldSpaceAR({10, 0}), {200, 290});
    expectNear(parent->convertToWorldSpaceAR({0, 10}), {210, 300});

    // A child at the parent's origin with anchor (0,0) and scale 0.5, nested under the rotation.
    auto child = box(20, 20, {0, 0}, {0, 0});
    child->setScale(0.5f);
    parent->addChild(child);
    // Parent origin: anchor (50,25) rotated about (200,300): local (-50,-25) -> world (175,350).
    expectNear(child->convertToWorldSpace({0, 0}), {175, 350});
    // The child's scale applies first, 20 * 0.5 = 10, and the parent's rotation then points that
    // length down: 350 - 10 = 340.
    expectNear(child->convertToWorldSpace({20, 0}), {175, 340});
    expectNear(child->convertToNodeSpace(child->convertToWorldSpace({7, 3})), {7, 3});

    // Bounding box in the parent's space covers the rotated content.
    Rect bb = parent->getBoundingBox();
    // The quarter turn swaps the sides, so 100 x 50 covers 50 x 100 around the same centre.
    EXPECT_NEAR(bb.size.width, 50, 1e-3f);
    EXPECT_NEAR(bb.size.height, 100, 1e-3f);
    EXPECT_NEAR(bb.midX(), 200, 1e-3f);
    EXPECT_NEAR(bb.midY(), 300, 1e-3f);
}

TEST(NodeTransform, LayersPlaceTheirOriginAtTheirPosition) {
    HeadlessRuntime rt({640, 960});
    auto layer = Layer::create();
    // A layer made without a size takes the runtime's design size.
    EXPECT_EQ(layer->getContentSize(), Size(640, 960));
    layer->setPosition(10, 20);
    // An ordinary node would put its anchor at (10, 20); a layer puts its bottom-left corner
    // there.
    expectNear(layer->convertToWorldSpace({0, 0}), {10, 20});
    // Scaling pivots on the anchor (the centre) all the same.
    layer->setScale(2);
    // The content's centre (320, 480) is the fixed point of the scaling, so it stays at (10 + 320,
    // 20 + 480).
    expectNear(layer->convertToWorldSpace({320, 480}), {330, 500});
    // The cached transform follows every setter.
    layer->setPosition(0, 0);
    layer->setScale(1);
    // A transform left over from the check above would give (-300, -450) here.
    expectNear(layer->convertToWorldSpace({5, 5}), {5, 5});
}

TEST(NodeDrawOrder, ZOrderThenArrivalNegativeBeforeParentInvisibleSkipped) {
    HeadlessRuntime rt;
    auto root = Probe::create("root", nullptr);
    for (auto [name, z] : std::vector<std::pair<std::string, int>>{
             {"a", 0}, {"b", -1}, {"c", 0}, {"d", 2}, {"e", -1}, {"f", 0}})
        root->addChild(Probe::create(name, nullptr), z);
    // Children with negative z come before the parent and the others after it. Equal z keeps the
    // order of adding, so b precedes e, and a, c, f stay in sequence.
    EXPECT_EQ(drawnNames(*root), (std::vector<std::string>{"b", "e", "root", "a", "c", "f", "d"}));

    // Reordering to an equal z puts the child behind its equals.
    root->reorderChild(root->getChildByName("a"), 0);
    root->getChildByName("e")->setVisible(false);
    // a now follows c and f although its z is still 0, and the invisible e yields no command.
    EXPECT_EQ(drawnNames(*root), (std::vector<std::string>{"b", "root", "c", "f", "a", "d"}));
}

TEST(NodeAppearance, OpacityAndColourCascadeOnlyWhenEnabled) {
    HeadlessRuntime rt;
    auto parent = Node::create();
    auto child = Node::create();
    auto grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    // Cascading is off by default, so the parent's 128 does not reach the child.
    EXPECT_EQ(child->getDisplayedOpacity(), 255);

    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // child does not cascade
    child->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    // Opacities multiply on a scale of 255: the child shows 128 * 128 / 255, about 64, and the
    // grandchild's own 255 leaves that unchanged.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);

    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 0, 128});
    // The child's own colour is still white, so the parent's colour comes through unaltered.
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 0, 128}));
    auto late = Node::create();
    child->addChild(late);  // a child added later takes the cascade at once
    EXPECT_EQ(late->getDisplayedOpacity(), 64);
}

TEST(NodeTree, RefusesCyclesAndSecondParents) {
    HeadlessRuntime rt;
    auto a = Node::create(), b = Node::create(), c = Node::create();
    // The third argument is the tag, used below to find and remove b.
    EXPECT_TRUE(a->addChild(b, 0, 7));
    EXPECT_TRUE(b->addChild(c));
    // a is already above c by way of b, so this link would close a loop.
    EXPECT_FALSE(c->addChild(a));  // cycle
    EXPECT_FALSE(a->addChild(c));  // already has a parent
    EXPECT_FALSE(a->addChild(nullptr));
    EXPECT_EQ(a->getChildByTag(7), b.get());
    a->removeChildByTag(7);
    EXPECT_EQ(b->getParent(), nullptr);
    // Removing b leaves nothing behind, so the refused c and null were not stored either.
    EXPECT_EQ(a->getChildrenCount(), 0u);
}

TEST(NodeLifecycle, OrderOnEnterAndExitWithChildrenAddedInHooks) {
    HeadlessRuntime rt;
    std::vector<std::string> log;
    auto scene = Scene::create();
    auto parent = Probe::create("p", &log);
    auto child = Probe::create("c", &log);
    parent->addChild(child);
    // A child added by the parent's onEnter enters once, after the parent.
    parent->onEnterHook = [&] { parent->addChild(Probe::create("late", &log)); };
    scene->addChild(parent);
    rt.director().runWithScene(scene);
    rt.step();
    // The late child enters as soon as it is added, because its parent has already entered, and so
    // comes before c. The walk over the children then reaches it without entering it again. The
    // finish calls come afterwards, parent first and then children in the order of adding.
    EXPECT_EQ(log, (std::vector<std::string>{"p:enter", "late:enter", "c:enter", "p:finish",
                                             "c:finish", "late:finish"}));
    EXPECT_TRUE(child->isRunning());

    log.clear();
    parent->onEnterHook = nullptr;
    parent->removeFromParent();
    // Leaving has two passes, both with children before their parent: every exitStart is delivered
    // before the first exit.
    EXPECT_EQ(log, (std::vector<std::string>{"c:exitStart", "late:exitStart", "p:exitStart",
                                             "c:exit", "late:exit", "p:exit"}));
    EXPECT_FALSE(child->isRunning());
    EXPECT_FALSE(parent->isRunning());
}

TEST(NodeLifecycle, RemovingSiblingsFromAHookIsSafe) {
    HeadlessRuntime rt;
    std::vector<std::string> log;
    auto scene = Scene::create();
    auto first = Probe::create("first", &log);
    auto second = Probe::create("second", &log);
    scene->addChild(first);
    scene->addChild(second);
    // The scene is still bringing in its children when this removes one of them. second has not
    // entered yet, so it must get no call at all, not even an exit.
    first->onEnterHook = [&] { second->removeFromParent(); };
    rt.director().runWithScene(scene);
    rt.step();
    EXPECT_EQ(log, (std::vector<std::string>{"first:enter", "first:finish"}));
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_FALSE(second->isRunning());
}

TEST(LayerColor, KeepsColourOpacityAndSizeAndDrawsWhenVisible) {
    HeadlessRuntime rt({640, 960});
    auto layer = LayerColor::create({10, 20, 30, 40}, 100, 50);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getDisplayedColor4B(), (Color4B{10, 20, 30, 40}));
    EXPECT_EQ(layer->getContentSize(), Size(100, 50));
    EXPECT_EQ(LayerColor::create({0, 0, 0, 255})->getContentSize(), Size(640, 960));
    EXPECT_FALSE(LayerColor::create({0, 0, 0, 255}, -1, 5));

    DrawList list;
    layer->visit(list, AffineTransform::identity());
    // An assertion that stops the test, because the next line reads element 0. The colour's alpha
    // of 40 became the layer's opacity and arrives in the command's state.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.commands()[0].state.opacity, 40);
    layer->setOpacity(0);  // fully transparent: nothing to draw
    // Drops the command from the first visit, so the emptiness check concerns the second visit
    // alone.
    list.clear();
    layer->visit(list, AffineTransform::identity());
    EXPECT_TRUE(list.empty());
}
