// Action timing and end values, stepped by the real Director through the headless runtime.

#include <gtest/gtest.h>

#include <vector>

#include "engine/action/ColorActions.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimingActions.h"
#include "engine/action/TransformActions.h"
#include "engine/platform/HeadlessRuntime.h"
#include "engine/scene/ProgressTarget.h"

using namespace engine;

namespace {

// Members are built in declaration order, so the runtime exists before the scene and the node are
// created, and they are destroyed in reverse, so the runtime outlives both references.
struct Stage {
    HeadlessRuntime rt;
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Node> node = Node::create();
    Stage() {
        scene->addChild(node);
        rt.director().runWithScene(scene);
        // One frame passes here, so the first step a test takes itself is the frame in which its
        // actions start.
        rt.step();
    }
};

// The smallest target for ProgressTo. It stores the value without clamping or rounding, so a test
// reads exactly what the action wrote.
class Bar : public Node, public ProgressTarget {
  public:
    static RefPtr<Bar> create() { return RefPtr<Bar>(new Bar()); }
    void setPercentage(float p) override { percentage = p; }
    float getPercentage() const override { return percentage; }
    float percentage = 0;
};

}  // namespace

TEST(ActionTiming, MoveThenCallLandExactlyInTheSameFrame) {
    Stage s;
    // The callback captures both by reference: it reads the frame number at the moment it runs,
    // and calledAtFrame stays -1 if it does not run.
    int calledAtFrame = -1, frame = 0;
    Vec2 positionAtCall;
    s.node->runAction(
        Sequence::create(MoveTo::create(0.25f, {100.3f, -7.1f}), CallFunc::create([&] {
                             calledAtFrame = frame;
                             positionAtCall = s.node->getPosition();
                         })));
    s.rt.step();  // the start frame: the move begins at 0
    // The counter lives outside the loop because the callback reads it. It is 16 after the loop,
    // so a recorded 15 can only come from a call made during the fifteenth step.
    for (frame = 1; frame <= 15; ++frame)
        s.rt.step();
    // 15 frames of 1/60 s are 0.25 s: the end value exactly, and the call in that frame.
    EXPECT_EQ(calledAtFrame, 15);
    EXPECT_EQ(positionAtCall, Vec2(100.3f, -7.1f));
    // The sequence is dropped in the same frame in which its last action finishes; no further step
    // is taken before this check.
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 0u);
}

TEST(ActionTiming, OvershootLandsExactlyAndFlowsIntoTheNextAction) {
    Stage s;
    s.node->setPosition(0, 0);
    s.node->runAction(
        Sequence::create(MoveTo::create(0.25f, {10, 0}), MoveBy::create(1.0f, {0, 100})));
    // The start frame takes no time off the move, so the ticks below count from 0.
    s.rt.step();
    s.rt.director().tick(0.2f);
    // 0.2 s of 0.25 s is 0.8 of the way, which gives 8 of 10.
    EXPECT_NEAR(s.node->getPositionX(), 8, 1e-4);
    // 0.1 s more: 0.05 s past the move's end, which goes into the second move (5 of 100).
    s.rt.director().tick(0.1f);
    // An exact comparison: the first move has to set its end value and not an interpolated one,
    // and the second move adds 0 to x.
    EXPECT_EQ(s.node->getPositionX(), 10);
    EXPECT_NEAR(s.node->getPositionY(), 5, 1e-3);
    // Only 0.95 s of the second move is left; the rest of the 5 s must not carry the node beyond
    // 100.
    s.rt.director().tick(5.0f);
    EXPECT_EQ(s.node->getPosition(), Vec2(10, 100));
}

TEST(ActionTiming, ZeroDurationAndInstantActionsFinishInTheirStartFrame) {
    Stage s;
    // With a duration of 0 the ratio of elapsed time to duration has no value, so the action has
    // to set its end value directly.
    s.node->runAction(ScaleTo::create(0, 3));
    s.node->runAction(Sequence::create(Hide::create(), FadeTo::create(0, 7)));
    s.rt.step();
    EXPECT_EQ(s.node->getScale(), 3);
    EXPECT_FALSE(s.node->isVisible());
    EXPECT_EQ(s.node->getOpacity(), 7);
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 0u);
}

TEST(ActionEndValues, EveryKindEndsExactlyAtItsTarget) {
    Stage s;
    auto bar = Bar::create();
    s.scene->addChild(bar);
    // The start values make relative and absolute actions tell apart: ScaleBy multiplies 1.5 by
    // 0.3 to get 0.45, while FadeOut and RotateTo must reach 0 and 10 whatever they start from.
    s.node->setRotation(350);
    s.node->setScale(1.5f);
    s.node->setOpacity(200);
    // The durations run from 0.1 to 0.35 s, so the children that finish early must keep their end
    // values while the fade still goes on.
    s.node->runAction(Spawn::create(EaseOut::create(MoveBy::create(0.3f, {33.3f, -0.7f}), 2.0f),
                                    EaseBounceOut::create(ScaleBy::create(0.2f, 0.3f)),
                                    RotateTo::create(0.1f, 10), FadeOut::create(0.35f),
                                    TintTo::create(0.15f, 1, 2, 3)));
    bar->runAction(ProgressTo::create(0.4f, 62.5f));
    // One step starts the actions and the next moves them by 1/60 s. The turn covers 20 degrees in
    // 0.1 s, so the angle is about 353.3 now.
    s.rt.step(2);
    // RotateTo takes the short way: 350 -> 360 -> 10, not back through 180.
    EXPECT_GT(s.node->getRotation(), 350);
    // Longer than the 0.4 s of the progress action, the longest of all.
    s.rt.advance(0.5);
    EXPECT_EQ(s.node->getPosition(), Vec2(33.3f, -0.7f));
    EXPECT_FLOAT_EQ(s.node->getScale(), 1.5f * 0.3f);
    // The turn passes 360 on its way, yet the stored angle must be the requested 10 and not 370.
    EXPECT_EQ(s.node->getRotation(), 10);
    EXPECT_EQ(s.node->getOpacity(), 0);
    EXPECT_EQ(s.node->getColor(), (Color3B{1, 2, 3}));
    EXPECT_EQ(bar->percentage, 62.5f);
}

TEST(ActionEase, CurvesStartAtZeroEndAtOneAndBounce) {
    struct Case {
        // 1/2.75 is where the first arc of the usual bounce curve reaches 1; 0.5 and 0.9 lie on
        // the second and third arcs. For 0.5 the second arc gives 7.5625 * (0.5 - 1.5/2.75)^2 +
        // 0.75 = 0.765625.
        float t, expected;
    } cases[] = {{0, 0}, {1, 1}, {0.5f, 0.765625f}, {1 / 2.75f, 1}, {0.9f, 0.988125f}};
    for (auto c : cases)
        EXPECT_NEAR(EaseBounceOut::bounce(c.t), c.expected, 1e-4) << c.t;

    // EaseOut rate 2 at a quarter of the time is half-way (t^(1/2)).
    Stage s;
    s.node->setPosition(0, 0);
    s.node->runAction(EaseOut::create(MoveTo::create(1.0f, {100, 0}), 2));
    s.rt.step();
    s.rt.director().tick(0.25f);
    EXPECT_NEAR(s.node->getPositionX(), 50, 1e-3);
}

TEST(ActionRepeat, RepeatForeverCarriesOvershootAndNeverEnds) {
    Stage s;
    int rounds = 0;
    s.node->setPosition(0, 0);
    s.node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, {10, 0}), CallFunc::create([&] { ++rounds; }))));
    s.rt.step();
    // A single tick crosses the ends of two rounds, so the time left over from each has to flow
    // into the next: 10 + 10 + 5 gives x = 25.
    s.rt.director().tick(1.25f);  // two rounds done, a half into the third
    EXPECT_EQ(rounds, 2);
    EXPECT_NEAR(s.node->getPositionX(), 25, 1e-3);
    s.rt.advance(10);
    // 11.25 s in all are 22.5 rounds of 0.5 s. Ending in mid-round keeps the count clear of a
    // boundary, where rounding of the summed frame times could change it.
    EXPECT_EQ(rounds, 22);
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 1u);
}

TEST(ActionManagement, StopByTagPauseWhileOffStageAndStopFromACallback) {
    Stage s;
    auto move = MoveBy::create(1, {100, 0});
    move->setTag(5);
    s.node->runAction(move);
    EXPECT_EQ(s.node->getActionByTag(5), move.get());
    // One action object cannot run twice at once. The refused call adds nothing, as the single
    // stop below brings the count to 0.
    EXPECT_EQ(s.node->runAction(move), nullptr);  // already running
    s.node->stopActionByTag(5);
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 0u);

    // Off stage, actions wait; back on stage they continue.
    auto offStage = Node::create();
    offStage->setPosition(0, 0);
    offStage->runAction(MoveTo::create(0.5f, {50, 0}));
    // Twice the length of the move, so x would be 50 if time passed for a node that is not in the
    // running scene.
    s.rt.advance(1);
    EXPECT_EQ(offStage->getPositionX(), 0);
    s.scene->addChild(offStage);
    s.rt.advance(1);
    EXPECT_EQ(offStage->getPositionX(), 50);

    // A callback that stops every action of its node ends the sequence there.
    bool after = false;
    // The sequence is stopped from inside its own step, so whoever steps it must cope with the
    // action going away during the call.
    s.node->runAction(Sequence::create(CallFunc::create([&](Node* n) { n->stopAllActions(); }),
                                       CallFunc::create([&] { after = true; })));
    s.rt.step(3);
    EXPECT_FALSE(after);
}

TEST(ActionManagement, RemoveSelfDropsTheNodeAndItsActions) {
    Stage s;
    WeakRef<Node> weak(s.node);
    bool ranAfter = false;
    s.node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                       CallFunc::create([&] { ranAfter = true; })));
    // Drops the test's own reference. Otherwise the node would survive its removal from the scene
    // and the weak reference could not expire.
    s.node = nullptr;
    // Runs past the 0.1 s delay, with frames to spare in which the last callback would run if the
    // sequence outlived its node.
    s.rt.advance(0.2);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(ranAfter);
    EXPECT_EQ(s.scene->getChildrenCount(), 0u);
}
