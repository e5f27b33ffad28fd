// Scheduler: timers and per-frame updates, (un)scheduling from callbacks, pausing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/HeadlessRuntime.h"
#include "engine/scene/Scheduler.h"

using namespace engine;

// Feeds a Scheduler fixed time steps by hand and compares the order in which callbacks ran, then
// repeats the idea through a Node in a headless runtime. Callbacks append names to a log or raise
// counters, so a missing, extra or misplaced call shows up in the comparison. In the direct tests
// the targets are plain ints whose addresses serve only as keys, and no callback runs until update
// is called.
TEST(Scheduler, IntervalsDelaysRepeatsAndOneShots) {
    Scheduler s;
    int target = 0;
    std::vector<std::string> log;
    s.schedule([&](float) { log.push_back("every"); }, &target, "every", 0.5f, 2, 0, false);
    s.schedule([&](float) { log.push_back("once"); }, &target, "once", 0, 0, 0.25f, false);
    s.schedule([&](float) { log.push_back("late"); }, &target, "late", 1, Scheduler::kRepeatForever,
               1.5f, false);
    // 180 steps of 1/60 make three seconds of scheduler time.
    for (int i = 0; i < 60 * 3; ++i)
        s.update(1.0f / 60);
    // "every" fires at 0.5, 1.0, 1.5 (1 + 2 repeats); "once" at 0.25; "late" at 1.5 and 2.5.
    EXPECT_EQ(log, (std::vector<std::string>{"once", "every", "every", "every", "late", "late"}));
    // A timer that has used up its repeats removes itself.
    EXPECT_FALSE(s.isScheduled("every", &target));
    EXPECT_TRUE(s.isScheduled("late", &target));
    ASSERT_TRUE(s.timeUntilNextCallback());
    // "late" last ran at 2.5 and is due again at 3.5, half a second after the loop ends.
    EXPECT_NEAR(*s.timeUntilNextCallback(), 0.5, 1e-3);
}

TEST(Scheduler, UnschedulingSelfAndOthersAndSchedulingFromCallbacks) {
    Scheduler s;
    int a = 0, b = 0;
    std::vector<std::string> log;
    s.scheduleUpdate(
        &a, 0,
        [&](float) {
            log.push_back("a");
            // The second update must not log "a" again, even though the callback removed itself
            // while running.
            s.unscheduleUpdate(&a);       // itself
            s.unschedule("b-timer", &b);  // another, later in this frame
            // Priority -1 sorts ahead of a's 0, yet the entry is added in the middle of a frame
            // and first runs in the next one.
            s.scheduleUpdate(
                &b, -1, [&](float) { log.push_back("b-new"); }, false);
        },
        false);
    s.schedule([&](float) { log.push_back("b-timer"); }, &b, "b-timer", 0,
               Scheduler::kRepeatForever, 0, false);
    s.update(0.016f);
    s.update(0.016f);
    // The new update waits for the next frame; the removed timer never runs.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b-new"}));
}

TEST(Scheduler, PriorityOrderAndPausedTargets) {
    Scheduler s;
    int a = 0, b = 0, c = 0;
    std::vector<std::string> log;
    s.scheduleUpdate(
        &a, 5, [&](float) { log.push_back("a"); }, false);
    s.scheduleUpdate(
        &b, -5, [&](float) { log.push_back("b"); }, false);
    s.scheduleUpdate(
        &c, 5, [&](float) { log.push_back("c"); }, false);
    s.update(0.1f);
    s.pauseTarget(&a);
    s.update(0.1f);
    s.resumeTarget(&a);
    s.update(0.1f);
    // The lower number runs first, and equal priorities run in the order they were scheduled. The
    // frames read b a c, then b c with a paused, then b a c: a returns to its place before c.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c", "b", "c", "b", "a", "c"}));
}

TEST(NodeScheduling, CallbacksPauseOffStageAndStopWhenTheAnimationStops) {
    HeadlessRuntime rt;
    auto scene = Scene::create();
    auto node = Node::create();
    int ticks = 0, once = 0;
    // Scheduled before the node is on stage, so the timer exists but stays paused until the node
    // joins the running scene.
    node->schedule([&](float) { ++ticks; }, "tick");
    node->scheduleOnce([&](float) { ++once; }, 0.1f, "once");
    rt.director().runWithScene(scene);
    rt.step(10);
    EXPECT_EQ(ticks, 0);  // not running yet
    scene->addChild(node);
    rt.step(10);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(once, 1);

    rt.director().stopAnimation();
    // While the animation is stopped, step runs no frames and returns 0.
    EXPECT_EQ(rt.step(10), 0);
    EXPECT_EQ(ticks, 10);
    rt.director().startAnimation();
    rt.step();
    EXPECT_EQ(ticks, 11);

    // Without cleanup the timer is kept but paused, so ticks stays at 11 and counting resumes once
    // the node is added back.
    node->removeFromParentAndCleanup(false);
    rt.step(5);
    EXPECT_EQ(ticks, 11);
    EXPECT_TRUE(node->isScheduled("tick"));
    scene->addChild(node);
    rt.step();
    EXPECT_EQ(ticks, 12);
    node->removeFromParent();  // with cleanup
    EXPECT_FALSE(node->isScheduled("tick"));
}
