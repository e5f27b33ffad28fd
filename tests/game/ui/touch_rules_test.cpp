// Taps versus drags and carousel swipes, read from real touches.

#include <gtest/gtest.h>

#include "engine/event/Touch.h"
#include "engine/scene/Sprite.h"
#include "game/ui/TouchRules.h"

using engine::Vec2;

namespace {

// The list needs at least one point, since front() on an empty vector is undefined. The first
// point is the touch's start and the rest are moves; a single point gives a touch that has never
// moved.
engine::RefPtr<engine::Touch> touchThrough(const std::vector<Vec2>& points) {
    auto touch = engine::Touch::create(0, points.front(), points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        touch->moveTo(points[i], points[i]);
    return touch;
}

}  // namespace

// "long scroll ending still" ends 202 units above its start, yet it is a tap because its last
// step, 300 to 302, is just 2. "big last step" ends only 20 units up but jumps 19 at once, so it
// is not.
TEST(TouchRules, OnlyTheLastVerticalMovementDecidesATap) {
    struct Case {
        const char* name;
        std::vector<Vec2> moves;  // after the start at (100, 100)
        bool tap;
    };
    const Case cases[] = {
        {"no movement", {}, true},
        {"exactly five up", {{100, 105}}, true},
        {"exactly five down", {{100, 95}}, true},
        {"just over five", {{100, 105.5f}}, false},
        {"long scroll ending still", {{100, 200}, {100, 300}, {100, 302}}, true},
        {"slow crawl far away", {{100, 104}, {100, 108}, {100, 112}}, true},
        {"sideways only", {{300, 100}}, true},
        {"big last step", {{100, 101}, {100, 120}}, false},
    };
    for (const Case& c : cases) {
        TapTracker tracker;
        tracker.began();
        Vec2 last{100, 100};
        auto touch = engine::Touch::create(0, last, last);
        for (Vec2 p : c.moves) {
            // The touch moves first because moved() reads the movement from it. Calling moved()
            // after every point lets the tracker see each step, as it would during a real gesture.
            touch->moveTo(p, p);
            tracker.moved(*touch);
        }
        EXPECT_EQ(tracker.isTap(), c.tap) << c.name;
    }
    // The 50-unit drag comes before began() on purpose: a tracker that has seen no movement
    // reports a tap anyway, so without the drag the check would prove nothing about resetting.
    TapTracker reused;
    auto drag = touchThrough({{0, 0}, {0, 50}});
    reused.moved(*drag);
    reused.began();
    EXPECT_TRUE(reused.isTap()) << "a new touch forgets the old one";
}

// Exactly ten units either way is still no swipe. In the three-point path both steps are 6, under
// the limit, but the total of 12 makes it a swipe.
TEST(TouchRules, SwipeNeedsMoreThanTenUnitsFromTheStart) {
    struct Case {
        std::vector<Vec2> path;
        Swipe swipe;
    };
    const Case cases[] = {
        {{{100, 0}, {110, 0}}, Swipe::None},
        {{{100, 0}, {90, 0}}, Swipe::None},
        {{{100, 0}, {110.5f, 0}}, Swipe::Right},
        {{{100, 0}, {89, 0}}, Swipe::Left},
        // Measured from the start, not the last step: small steps add up.
        {{{100, 0}, {106, 0}, {112, 0}}, Swipe::Right},
        {{{100, 0}, {100, 80}}, Swipe::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(swipeOf(*touchThrough(c.path)), c.swipe) << c.path.back().x;
}

TEST(TouchRules, InsideIsTheNodesOwnRectangleUnderItsTransform) {
    auto parent = engine::Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    auto node = engine::Sprite::create();
    node->setContentSize({50, 20});
    node->setAnchorPoint({0, 0});
    parent->addChild(node);
    struct Case {
        Vec2 world;
        bool inside;
    };
    // The node covers (100..200, 100..140) on screen.
    const Case cases[] = {{{100, 100}, true},
                          {{199, 139}, true},
                          {{150, 141}, false},
                          {{99, 120}, false},
                          {{201, 120}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(isTouchInside(*touchThrough({c.world}), *node), c.inside)
            << c.world.x << "," << c.world.y;

    // At scale 0 the node collapses onto (100, 100), the very point touched, and the transform has
    // no inverse. The expected answer is still outside.
    parent->setScale(0);
    EXPECT_FALSE(isTouchInside(*touchThrough({{100, 100}}), *node)) << "scaled to nothing";

    // Only the parent is hidden and the node's own flag is left alone, so the second answer has to
    // come from looking at the ancestors.
    parent->setScale(1);
    EXPECT_TRUE(isShownInTree(*node));
    parent->setVisible(false);
    EXPECT_FALSE(isShownInTree(*node));
}
