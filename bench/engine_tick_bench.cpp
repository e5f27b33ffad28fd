// Cost of one frame of the engine core: a scene of 2,000 nodes, 1,000 of them moving under
// repeating actions, 50 touch listeners, no renderer installed.

#include <benchmark/benchmark.h>

#include "engine/action/CompositeActions.h"
#include "engine/action/TransformActions.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/platform/HeadlessRuntime.h"
#include "engine/scene/Layer.h"

using namespace engine;

namespace {

// Times single steps of a headless runtime under three loads: a large animated scene, the same
// scene with a finger moving, and a still scene. The two animated cases share one scene builder,
// so the difference between them is the cost of the touch input. Each case makes its own runtime
// and steps it before timing starts, which keeps entering the scene out of the figures.
constexpr int kGroups = 40;
constexpr int kNodesPerGroup = 49;  // 40 groups + 1,960 leaves = 2,000 nodes
constexpr int kActions = 1000;
constexpr int kListeners = 50;

void buildScene(HeadlessRuntime& rt) {
    auto scene = Scene::create();
    int actions = 0, listeners = 0;
    for (int g = 0; g < kGroups; ++g) {
        auto group = Layer::create();
        scene->addChild(group, g % 3);
        // Child orders run from -2 to 2 and do not follow insertion order, so siblings need
        // sorting.
        for (int i = 0; i < kNodesPerGroup; ++i) {
            auto node = Node::create();
            node->setContentSize({40, 40});
            node->setPosition(float(i * 13 % 640), float(g * 28));
            group->addChild(node, i % 5 - 2);
            // The running index picks alternate leaves across group borders: 49 is odd, so group 0
            // starts with leaf 0 and group 1 with leaf 1. kActions is an upper limit.
            if (actions < kActions && (g * kNodesPerGroup + i) % 2 == 0) {
                // The two moves cancel out, so each node is back at its start after a second and
                // the scene does not drift, however many ticks run.
                node->runAction(RepeatForever::create(Sequence::create(
                    MoveBy::create(0.5f, {20, 0}), MoveBy::create(0.5f, {-20, 0}))));
                ++actions;
            }
            // One listener on the first leaf of each group makes 40, leaving ten for the loop
            // below.
            if (listeners < kListeners && i == 0) {
                auto l = EventListenerTouchOneByOne::create();
                // The lambda holds a plain pointer, which does not keep the node alive; the node
                // must stay in the scene as long as its listener can be called.
                l->onTouchBegan = [n = node.get()](Touch* t, Event*) {
                    return Rect(Vec2(), n->getContentSize())
                        .containsPoint(n->convertTouchToNodeSpace(t));
                };
                rt.director().getEventDispatcher().addEventListenerWithSceneGraphPriority(
                    l, node.get());
                ++listeners;
            }
        }
    }
    // The remaining listeners on the groups.
    for (auto& group : scene->getChildren()) {
        if (listeners >= kListeners) break;
        auto l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [](Touch*, Event*) { return false; };
        rt.director().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, group.get());
        ++listeners;
    }
    rt.director().runWithScene(scene);
    rt.step(2);
}

void BM_TickAnimatedScene(benchmark::State& state) {
    HeadlessRuntime rt;
    buildScene(rt);
    for (auto _ : state)
        rt.step();
    // A running total that includes frames composed during set-up, not a rate per tick.
    state.counters["composed"] = static_cast<double>(rt.director().framesComposed());
}
BENCHMARK(BM_TickAnimatedScene)->Unit(benchmark::kMicrosecond);

// The same with a finger moving every frame (one touch event dispatched per tick).
void BM_TickAnimatedSceneWithDrag(benchmark::State& state) {
    HeadlessRuntime rt;
    buildScene(rt);
    rt.touchDown(0, {320, 500});
    float x = 320;
    for (auto _ : state) {
        // From 320 the finger moves 3 units a tick up to 602, then jumps back to 20, so the
        // position changes on every tick.
        x = x > 600 ? 20 : x + 3;
        rt.touchMove(0, {x, 500});
        rt.step();
    }
}
BENCHMARK(BM_TickAnimatedSceneWithDrag)->Unit(benchmark::kMicrosecond);

// An idle scene: nothing changes, so no frame is composed and a tick costs almost nothing.
void BM_TickIdleScene(benchmark::State& state) {
    HeadlessRuntime rt;
    auto scene = Scene::create();
    for (int i = 0; i < 2000; ++i)
        scene->addChild(Node::create());
    rt.director().runWithScene(scene);
    // The first step lets the new scene settle before the count is read; any frame composed after
    // that fails the benchmark.
    rt.step();
    const auto before = rt.director().framesComposed();
    for (auto _ : state)
        rt.step();
    if (rt.director().framesComposed() != before) state.SkipWithError("idle frames were composed");
}
BENCHMARK(BM_TickIdleScene)->Unit(benchmark::kMicrosecond);

}  // namespace
