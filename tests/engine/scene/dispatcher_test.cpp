// Event dispatch on a running scene: scene-graph and fixed priorities, swallowing, claimed
// touches, changes during dispatch, keyboard and custom events. Input goes through the headless
// runtime's View, as a backend's would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/platform/HeadlessRuntime.h"
#include "engine/scene/EventDispatcher.h"

using namespace engine;

namespace {

// Checks which listeners get an input event and in what order. Stage holds a runtime with a
// running scene, and its listen method builds listeners that write to one shared log; a test taps
// or drags through the runtime and compares the log with an exact list. The runtime is declared
// first because the dispatcher reference is taken from it. The listeners capture the Stage, so it
// must stay in place while they can be called. They do no hit test, so order, acceptance and
// swallowing alone decide the outcome.
struct Stage {
    HeadlessRuntime rt{{640, 960}};
    EventDispatcher& dispatcher = rt.director().getEventDispatcher();
    RefPtr<Scene> scene = Scene::create();
    std::vector<std::string> log;

    Stage() {
        // Listeners of nodes off stage are paused, so the scene must be running before a test
        // sends input.
        rt.director().runWithScene(scene);
        rt.step();
    }

    // Among siblings of equal z the one added later is in front, and the expected orders rely on
    // that.
    RefPtr<Node> addNode(Node* parent, const std::string& name, int z = 0) {
        auto n = Node::create();
        n->setName(name);
        n->setContentSize({100, 100});
        parent->addChild(n, z);
        return n;
    }

    // A one-by-one listener on node that logs "<name>:<phase>" and accepts when accept is set.
    RefPtr<EventListenerTouchOneByOne> listen(Node* node, bool accept, bool swallow) {
        auto l = EventListenerTouchOneByOne::create();
        // Copied into the callbacks, so they never touch the node and a later rename does not
        // change the log.
        const std::string name = node->getName();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, accept](Touch*, Event*) {
            log.push_back(name + ":began");
            return accept;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        // EXPECT and not ASSERT: a gtest ASSERT returns without a value, which does not compile in
        // a function that returns one.
        EXPECT_TRUE(dispatcher.addEventListenerWithSceneGraphPriority(l, node));
        return l;
    }
};

}  // namespace

TEST(TouchDispatch, FrontMostNodeFirstThenFixedPrioritiesAroundTheSceneGraph) {
    Stage s;
    auto back = s.addNode(s.scene.get(), "back");
    auto front = s.addNode(s.scene.get(), "front");
    auto child = s.addNode(back.get(), "backChild");
    auto under = s.addNode(front.get(), "underFront", -1);  // drawn before its parent
    auto raised = s.addNode(s.scene.get(), "raised", -5);
    // They all refuse, so one tap runs through the whole chain. The registration order differs
    // from the expected one, which shows that the node tree decides.
    for (Node* n : {back.get(), front.get(), child.get(), under.get(), raised.get()})
        s.listen(n, false, false);
    for (int priority : {3, -2}) {
        auto l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&s, priority](Touch*, Event*) {
            s.log.push_back("fixed" + std::to_string(priority));
            return false;
        };
        EXPECT_TRUE(s.dispatcher.addEventListenerWithFixedPriority(l, priority));
    }
    EXPECT_FALSE(s.dispatcher.addEventListenerWithFixedPriority(
        EventListenerTouchOneByOne::create(), 1));  // no began callback

    s.rt.tap({10, 10});
    // The scene-graph part is the reverse of the drawing order raised, back, backChild,
    // underFront, front. With z = -5, raised is drawn first and so asked last.
    EXPECT_EQ(s.log, (std::vector<std::string>{"fixed-2", "front:began", "underFront:began",
                                               "backChild:began", "back:began", "raised:began",
                                               "fixed3"}));
}

TEST(TouchDispatch, PointerGestureFingersReachOnlyTheListenersThatTakeThem) {
    Stage s;
    auto piece = s.addNode(s.scene.get(), "piece");
    s.listen(piece.get(), true, true);  // would pick up any finger
    std::vector<std::string> seen;
    auto record = [&seen](const char* who, bool takes) {
        auto l = EventListenerTouchAllAtOnce::create();
        l->setTakesPointerGestures(takes);
        l->onTouchesBegan = [&seen, who](const std::vector<Touch*>& touches, Event*) {
            for (Touch* t : touches)
                seen.push_back(std::string(who) + ":" + std::to_string(t->getId()));
        };
        return l;
    };
    // Priorities 1 and 2 come after the scene graph, so piece would be asked first and would
    // swallow these fingers if it were offered them.
    ASSERT_TRUE(s.dispatcher.addEventListenerWithFixedPriority(record("board", true), 1));
    ASSERT_TRUE(s.dispatcher.addEventListenerWithFixedPriority(record("grid", false), 2));
    auto pieceClone = record("clone", true)->clone();

    // The wheel's two fingers and a middle-button drag's finger, over the piece.
    for (int id :
         {kFirstPointerGestureTouchId, kFirstPointerGestureTouchId + 1, kLastPointerGestureTouchId})
        s.rt.touchDown(id, {10, 10});
    s.rt.step();
    EXPECT_TRUE(s.log.empty()) << "the piece picked up a pointer gesture";
    EXPECT_EQ(seen, (std::vector<std::string>{"board:11", "board:12", "board:13"}));
    EXPECT_TRUE(static_cast<EventListenerTouchAllAtOnce&>(*pieceClone).takesPointerGestures());

    // A real finger there is the piece's, as before.
    seen.clear();
    s.rt.touchDown(1, {10, 10});
    s.rt.step();
    EXPECT_EQ(s.log, std::vector<std::string>{"piece:began"});
    // board would take finger 1 as well, but piece has swallowed it.
    EXPECT_TRUE(seen.empty());
}

TEST(TouchDispatch, SwallowingAcceptanceAndMovesOnlyToTheClaimingListener) {
    Stage s;
    auto back = s.addNode(s.scene.get(), "back");
    auto middle = s.addNode(s.scene.get(), "middle");
    auto front = s.addNode(s.scene.get(), "front");
    s.listen(back.get(), true, false);
    s.listen(middle.get(), true, true);  // accepts and swallows: back never sees the touch
    s.listen(front.get(), false, true);  // refuses: swallowing does not apply
    std::vector<std::string> allAtOnce;
    auto all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>& t, Event*) {
        allAtOnce.push_back("began" + std::to_string(t.size()));
    };
    ASSERT_TRUE(s.dispatcher.addEventListenerWithSceneGraphPriority(all, s.scene.get()));

    s.rt.drag({10, 10}, {50, 50}, 2);
    // front is asked first and refuses, so middle gets the touch and claims it. The drag's two
    // moves then go straight to middle, without asking the others again.
    EXPECT_EQ(s.log, (std::vector<std::string>{"front:began", "middle:began", "middle:moved",
                                               "middle:moved", "middle:ended"}));
    EXPECT_TRUE(allAtOnce.empty());  // swallowed touches do not reach all-at-once listeners

    // Without a swallower, a touch that nobody claims reaches the all-at-once listener.
    middle->removeFromParent();
    s.log.clear();
    s.rt.tap({10, 10});
    EXPECT_EQ(s.log, (std::vector<std::string>{"front:began", "back:began", "back:ended"}));
    // back claims the tap but does not swallow it, so the all-at-once listener still gets it, as a
    // list of one touch.
    EXPECT_EQ(allAtOnce, (std::vector<std::string>{"began1"}));
}

TEST(TouchDispatch, RemovalTakesEffectAtOnceAdditionsWaitForTheNextEvent) {
    Stage s;
    auto a = s.addNode(s.scene.get(), "a");
    auto b = s.addNode(s.scene.get(), "b");
    auto c = s.addNode(s.scene.get(), "c");
    // Held here so that the pointer is still valid when c's callback removes the listener again on
    // the second tap.
    auto lb = s.listen(b.get(), false, false);
    s.listen(a.get(), false, false);
    // c (in front) removes b's listener and adds a new one on itself.
    auto lc = EventListenerTouchOneByOne::create();
    lc->onTouchBegan = [&](Touch*, Event*) {
        s.log.push_back("c:began");
        s.dispatcher.removeEventListener(lb.get());
        // Adds the child once; the second tap finds it by name. As a child it is in front of c, so
        // its listener then runs before c's.
        if (!c->getChildByName("added")) {
            auto added = s.addNode(c.get(), "added");
            s.listen(added.get(), false, false);
        }
        return false;
    };
    ASSERT_TRUE(s.dispatcher.addEventListenerWithSceneGraphPriority(lc, c.get()));
    s.rt.tap({1, 1});
    EXPECT_EQ(s.log, (std::vector<std::string>{"c:began", "a:began"}));
    s.log.clear();
    s.rt.tap({1, 1});
    EXPECT_EQ(s.log, (std::vector<std::string>{"added:began", "c:began", "a:began"}));
}

TEST(TouchDispatch, ListenersOfNodesOffStageArePausedAndClonesServeSeveralNodes) {
    Stage s;
    auto proto = EventListenerTouchOneByOne::create();
    proto->onTouchBegan = [&](Touch*, Event* e) {
        // The clones share this callback, so the event's current target is what tells the nodes
        // apart.
        s.log.push_back(e->getCurrentTarget()->getName());
        return false;
    };
    auto one = s.addNode(s.scene.get(), "one");
    auto two = s.addNode(s.scene.get(), "two");
    auto offStage = Node::create();
    offStage->setName("off");
    ASSERT_TRUE(s.dispatcher.addEventListenerWithSceneGraphPriority(proto, one.get()));
    // A listener that is already registered cannot take a second node. The refused call leaves the
    // first registration working, as the tap below shows.
    EXPECT_FALSE(s.dispatcher.addEventListenerWithSceneGraphPriority(proto, two.get()));
    ASSERT_TRUE(s.dispatcher.addEventListenerWithSceneGraphPriority(proto->clone(), two.get()));
    ASSERT_TRUE(
        s.dispatcher.addEventListenerWithSceneGraphPriority(proto->clone(), offStage.get()));
    s.rt.tap({1, 1});
    EXPECT_EQ(s.log, (std::vector<std::string>{"two", "one"}));

    // A node's death takes its listeners with it.
    s.log.clear();
    two->removeFromParent();
    // The test's own reference must go too, or the node would outlive its removal from the scene.
    two = nullptr;
    offStage = nullptr;
    s.rt.tap({1, 1});
    EXPECT_EQ(s.log, (std::vector<std::string>{"one"}));
}

TEST(TouchDispatch, SeveralFingersInDesignCoordinates) {
    // Exact fit of a 320 x 480 design onto 640 x 1440 pixels: x by 2, y by 3.
    HeadlessRuntime rt({640, 1440}, {320, 480});
    auto scene = Scene::create();
    rt.director().runWithScene(scene);
    rt.step();
    std::vector<std::string> log;
    auto all = EventListenerTouchAllAtOnce::create();
    // Builds a callback that turns one event into one entry, so the entries show how touches were
    // grouped. Finger 0 moved from 100,100 to 90,100 is written as 0@90,100/d-10.
    auto record = [&](const char* phase) {
        return [&log, phase](const std::vector<Touch*>& touches, Event*) {
            std::string entry = phase;
            for (Touch* t : touches)
                entry += " " + std::to_string(t->getId()) + "@" +
                         std::to_string(int(t->getLocation().x)) + "," +
                         std::to_string(int(t->getLocation().y)) + "/d" +
                         std::to_string(int(t->getDelta().x));
            log.push_back(entry);
        };
    };
    all->onTouchesBegan = record("began");
    all->onTouchesMoved = record("moved");
    all->onTouchesEnded = record("ended");
    all->onTouchesCancelled = record("cancelled");
    ASSERT_TRUE(rt.director().getEventDispatcher().addEventListenerWithFixedPriority(all, 1));

    Touch* first = nullptr;
    // Runs before the recorder and refuses, so it picks up the Touch object without keeping the
    // touch from the recorder.
    auto peek = EventListenerTouchOneByOne::create();
    peek->onTouchBegan = [&](Touch* t, Event*) {
        if (!first) first = t;
        return false;
    };
    rt.director().getEventDispatcher().addEventListenerWithFixedPriority(peek, -1);

    rt.touchDown(0, {100, 100});
    rt.touchDown(1, {200, 300});
    rt.step();
    ASSERT_NE(first, nullptr);
    // Design x = 100 is pixel 100 * 2 = 200. The view's y runs from the top, so 100 * 3 = 300
    // above the bottom is 1440 - 300 = 1140.
    EXPECT_EQ(first->getLocationInView(), Vec2(200, 1440 - 300));
    // One call moves both fingers and yields one event with two touches, whose x changes are 90 -
    // 100 = -10 and 230 - 200 = 30.
    rt.touchesMove({{0, {90, 100}}, {1, {230, 300}}});
    rt.step();
    // The same Touch object is updated as the finger moves, so the pointer taken at the start
    // still serves.
    EXPECT_EQ(first->getStartLocation(), Vec2(100, 100));
    EXPECT_EQ(first->getPreviousLocation(), Vec2(100, 100));
    rt.touchUp(0);
    rt.touchCancel(1);
    rt.touchMove(1, {0, 0});  // a finger that is gone: ignored
    rt.step();
    EXPECT_EQ(log, (std::vector<std::string>{"began 0@100,100/d0", "began 1@200,300/d0",
                                             "moved 0@90,100/d-10 1@230,300/d30",
                                             "ended 0@90,100/d0", "cancelled 1@230,300/d0"}));
    EXPECT_EQ(rt.view().activeTouchCount(), 0u);
}

TEST(KeyAndCustomEvents, BackKeyAndIntegerPayloadsInPriorityOrder) {
    Stage s;
    std::vector<std::string> log;
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode k, Event*) {
        log.push_back(k == KeyCode::Back ? "back" : "other");
    };
    ASSERT_TRUE(s.dispatcher.addEventListenerWithSceneGraphPriority(keys, s.scene.get()));
    s.rt.pressBack();
    EXPECT_EQ(log, (std::vector<std::string>{"back"}));

    log.clear();
    auto second = s.dispatcher.addCustomEventListener("PROGRESS", [&](EventCustom* e) {
        log.push_back("p1:" + std::to_string(e->getUserInt()));
    });
    auto first = EventListenerCustom::create("PROGRESS", [&](EventCustom* e) {
        log.push_back("p-3:" + std::to_string(e->getUserInt()));
        // Removing a later listener mid-dispatch silences it at once.
        if (e->getUserInt() == 2) s.dispatcher.removeEventListener(second.get());
    });
    ASSERT_TRUE(s.dispatcher.addEventListenerWithFixedPriority(first, -3));
    s.dispatcher.addCustomEventListener("OTHER", [&](EventCustom*) { log.push_back("other"); });
    // The integer travels in the pointer value itself and getUserInt reads it back, so this
    // pointer must not be dereferenced. -42 shows that the sign survives.
    s.dispatcher.dispatchCustomEvent("PROGRESS", reinterpret_cast<void*>(std::intptr_t{-42}));
    s.dispatcher.dispatchCustomEvent("PROGRESS", reinterpret_cast<void*>(std::intptr_t{2}));
    s.dispatcher.dispatchCustomEvent("PROGRESS", reinterpret_cast<void*>(std::intptr_t{3}));
    // The payload 2 makes first remove second, so p1:2 is missing from that same dispatch and p1:3
    // from the next.
    EXPECT_EQ(log, (std::vector<std::string>{"p-3:-42", "p1:-42", "p-3:2", "p-3:3"}));
    // The listener has a name and a callback, so it is the priority that is refused: 0 is the
    // scene graph's place between negative and positive priorities.
    EXPECT_FALSE(s.dispatcher.addEventListenerWithFixedPriority(
        EventListenerCustom::create("X", [](EventCustom*) {}), 0));
}
