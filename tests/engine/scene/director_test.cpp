// Director: scene stack, transitions and the lifecycle order on both scenes, dirty frames,
// the animation switch, and the view's exact-fit conversion.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/action/TransformActions.h"
#include "engine/base/ContentScale.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/platform/HeadlessRuntime.h"
#include "engine/scene/HitTest.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionSlideIn.h"

using namespace engine;

namespace {

// Drives a headless runtime frame by frame and compares what scenes, listeners and counters
// recorded with exact expected values. A LoggedScene appends its lifecycle calls to a log owned by
// the test, each tagged with the scene running at that moment, so one string shows both the order
// and the point where the Director switched scenes. Tests ask for a change, call step or advance
// to let it happen, then read the log, often clearing it first so that the expected list holds
// just the change under test.
class LoggedScene : public Scene {
  public:
    static RefPtr<LoggedScene> create(std::string name, std::vector<std::string>* log) {
        RefPtr<LoggedScene> s(new LoggedScene());
        s->init();
        s->setName(std::move(name));
        // record uses this pointer without a null check, so the scene must not be entered before
        // this line has run.
        s->log_ = log;
        return s;
    }
    void onEnter() override { record("enter"); }
    void onEnterTransitionDidFinish() override { record("finish"); }
    void onExitTransitionDidStart() override { record("exitStart"); }
    void onExit() override { record("exit"); }

  private:
    void record(const char* what) {
        // The running scene is looked up at call time: B:enter@T means that B was entered while
        // the transition T was running.
        log_->push_back(getName() + ":" + what + "@" +
                        Director::getInstance().getRunningScene()->getName());
    }
    std::vector<std::string>* log_ = nullptr;
};

using Log = std::vector<std::string>;

}  // namespace

TEST(SceneStack, ReplacePushPopWithoutTransitions) {
    HeadlessRuntime rt;
    Log log;
    Director& d = rt.director();
    auto a = LoggedScene::create("A", &log);
    EXPECT_TRUE(d.runWithScene(a));
    EXPECT_FALSE(d.runWithScene(a));
    rt.step();
    EXPECT_EQ(d.getRunningScene(), a.get());

    d.pushScene(LoggedScene::create("B", &log));
    rt.step();
    d.popScene();
    rt.step();
    // The old scene gets both exit calls while it is still the running one; the new one is already
    // running when it is entered. Popping enters the same A object a second time.
    EXPECT_EQ(log, (Log{"A:enter@A", "A:finish@A", "A:exitStart@A", "A:exit@A", "B:enter@B",
                        "B:finish@B", "B:exitStart@B", "B:exit@B", "A:enter@A", "A:finish@A"}));
    EXPECT_EQ(d.getSceneCount(), 1u);
    EXPECT_FALSE(d.isQuitRequested());
    d.popScene();  // the last scene: the game ends
    EXPECT_TRUE(d.isQuitRequested());
}

TEST(SceneStack, SlideInTransitionCallsBothScenesInOrder) {
    HeadlessRuntime rt({640, 960});
    Log log;
    Director& d = rt.director();
    auto a = LoggedScene::create("A", &log);
    d.runWithScene(a);
    rt.step();
    log.clear();

    auto b = LoggedScene::create("B", &log);
    b->setName("B");
    auto t = TransitionSlideInR::create(0.25f, b);
    t->setName("T");
    d.replaceScene(t);
    rt.step();
    EXPECT_EQ(d.getRunningScene(), t.get());
    EXPECT_TRUE(d.isTransitionRunning());
    EXPECT_EQ(b->getPositionX(), 640);  // starts one screen to the right
    // The first step drew the start position, so the 0.25 s at 60 frames per second take 15 more:
    // 7 here, 7 below and a last one.
    rt.step(7);
    EXPECT_GT(b->getPositionX(), 0);
    EXPECT_LT(b->getPositionX(), 640);
    EXPECT_EQ(a->getPositionX(), 0);  // the old scene stays
    rt.step(7);
    EXPECT_TRUE(d.isTransitionRunning());
    rt.step();  // 15 frames: 0.25 s
    EXPECT_FALSE(d.isTransitionRunning());
    EXPECT_EQ(d.getRunningScene(), b.get());
    EXPECT_EQ(b->getPositionX(), 0);
    // The incoming scene is entered before the outgoing one exits. B's finish carries @B because
    // the director has by then swapped the transition for its target.
    EXPECT_EQ(log, (Log{"A:exitStart@T", "B:enter@T", "A:exit@T", "B:finish@B"}));
    EXPECT_FALSE(a->isRunning());
}

TEST(SceneStack, PushThenPopThroughATransitionOntoTheSceneBelow) {
    HeadlessRuntime rt({640, 960});
    Log log;
    Director& d = rt.director();
    auto a = LoggedScene::create("A", &log);
    d.runWithScene(a);
    rt.step();
    int aTicks = 0;
    a->schedule([&](float) { ++aTicks; }, "a");
    auto b = LoggedScene::create("B", &log);
    d.pushScene(TransitionSlideInR::create(0.25f, b));
    rt.advance(0.5);
    EXPECT_EQ(d.getRunningScene(), b.get());
    EXPECT_EQ(d.getSceneCount(), 2u);
    // A may tick while it is still sliding out, so the later checks compare with this count and
    // not with zero.
    const int ticksWhileCovered = aTicks;
    rt.advance(0.5);
    EXPECT_EQ(aTicks, ticksWhileCovered);  // the covered scene's callbacks wait

    log.clear();
    // The callback receives the scene about to be uncovered and wraps it in the transition to run.
    d.popSceneWithTransition([](const RefPtr<Scene>& below) {
        auto t = TransitionSlideInL::create(0.25f, below);
        t->setName("T");
        return t;
    });
    rt.step();
    EXPECT_EQ(a->getPositionX(), -640);  // comes in from the left
    rt.advance(0.5);
    EXPECT_EQ(d.getRunningScene(), a.get());
    EXPECT_EQ(d.getSceneCount(), 1u);
    EXPECT_EQ(log, (Log{"B:exitStart@T", "A:enter@T", "B:exit@T", "A:finish@A"}));
    EXPECT_GT(aTicks, ticksWhileCovered);  // resumed
}

TEST(SceneStack, ANewChangeDuringATransitionFinishesItFirst) {
    HeadlessRuntime rt({640, 960});
    Log log;
    Director& d = rt.director();
    d.runWithScene(LoggedScene::create("A", &log));
    rt.step();
    // One second is 60 frames, so the three steps below leave the slide unfinished when C is asked
    // for.
    d.replaceScene(TransitionSlideInL::create(1.0f, LoggedScene::create("B", &log)));
    rt.step(3);
    log.clear();
    d.replaceScene(LoggedScene::create("C", &log));
    rt.step();
    // A:exit@ ends without a name because the unnamed transition is still running. B gets its
    // finish before its exit calls, so even a slide cut short gives it the full sequence.
    EXPECT_EQ(log, (Log{"A:exit@", "B:finish@B", "B:exitStart@B", "B:exit@B", "C:enter@C",
                        "C:finish@C"}));
    EXPECT_EQ(d.getSceneCount(), 1u);
}

TEST(DirectorFrames, ComposesOnlyWhenSomethingChangedAndSleepsWhenIdle) {
    HeadlessRuntime rt;
    Director& d = rt.director();
    int rendered = 0;
    rt.setFrameRenderHook([&](const DrawList&, const FrameInfo& info) {
        ++rendered;
        EXPECT_EQ(info.designSize, Size(640, 1136));
    });
    auto scene = Scene::create();
    auto node = Node::create();
    scene->addChild(node);
    d.runWithScene(scene);
    EXPECT_EQ(rt.step(), 1);
    EXPECT_EQ(rt.step(5), 0);  // nothing changed
    EXPECT_FALSE(d.timeUntilNextWork().has_value());

    node->setPosition(3, 4);
    EXPECT_TRUE(d.isFrameDirty());
    EXPECT_EQ(rt.step(), 1);
    node->setPosition(3, 4);  // the same value changes nothing
    EXPECT_EQ(rt.step(), 0);

    node->scheduleOnce([](float) {}, 2.0f, "later");
    ASSERT_TRUE(d.timeUntilNextWork().has_value());
    EXPECT_NEAR(*d.timeUntilNextWork(), 2.0, 1e-6);

    node->runAction(MoveBy::create(0.1f, {10, 0}));
    // A running action needs the very next frame, which takes precedence over the timer's 2 s.
    EXPECT_EQ(*d.timeUntilNextWork(), 0.0);
    EXPECT_EQ(rt.step(7), 7);  // the start frame and the six frames of the move
    // The timer is still almost 1.9 s away, and waiting for it composes nothing.
    EXPECT_EQ(rt.step(), 0);
    EXPECT_EQ(rendered, static_cast<int>(d.framesComposed()));
}

TEST(DirectorFrames, StoppedAnimationRunsNothing) {
    HeadlessRuntime rt;
    Director& d = rt.director();
    auto scene = Scene::create();
    d.runWithScene(scene);
    rt.step();
    int calls = 0;
    scene->schedule([&](float) { ++calls; }, "tick");
    d.stopAnimation();
    const auto framesBefore = d.framesComposed();
    // Makes the scene dirty, so the 0 below comes from the stop and not from a lack of changes.
    scene->setPosition(1, 1);
    EXPECT_EQ(rt.step(30), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(d.framesComposed(), framesBefore);
    d.startAnimation();
    // One frame shows the pending move. The 30 stopped steps are not made up for: the callback
    // runs once, not 31 times.
    EXPECT_EQ(rt.step(), 1);
    EXPECT_EQ(calls, 1);
}

TEST(View, ExactFitScalesEachAxisAndFlipsY) {
    auto view = View::create("v", {800, 1280});
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->setDesignResolutionSize(640, 1048));
    // 800 / 640 = 1.25 across and 1280 / 1048, about 1.221, down. The axes scale separately, so
    // the whole design size stays visible.
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.25f);
    EXPECT_FLOAT_EQ(view->getScaleY(), 1280.0f / 1048.0f);
    EXPECT_EQ(view->getVisibleSize(), Size(640, 1048));
    EXPECT_EQ(view->getVisibleOrigin(), Vec2(0, 0));
    // Frame y grows downwards and design y upwards, so the frame's bottom edge, y = 1280, becomes
    // design y = 0.
    const Vec2 bottomLeft = view->frameToDesign({0, 1280});
    EXPECT_NEAR(bottomLeft.x, 0, 1e-4);
    EXPECT_NEAR(bottomLeft.y, 0, 1e-4);
    const Vec2 topRight = view->frameToDesign({800, 0});
    EXPECT_NEAR(topRight.x, 640, 1e-3);
    EXPECT_NEAR(topRight.y, 1048, 1e-3);
    // Sizes that are zero, negative or not a number are refused; a zero design size would be a
    // divisor in the scale.
    EXPECT_FALSE(view->setDesignResolutionSize(0, 100));
    EXPECT_FALSE(view->setFrameSize({NAN, 5}));
    EXPECT_FALSE(View::create("bad", {-1, 5}));
}

TEST(Application, LaunchAndBackgroundGoThroughTheDelegate) {
    struct Game : ApplicationDelegate {
        bool applicationDidFinishLaunching() override {
            Director& d = Director::getInstance();
            d.setDisplayStats(false);
            d.setAnimationInterval(1.0 / 60);
            d.getOpenGLView()->setDesignResolutionSize(640, 1136);
            d.setContentScaleFactor(1.5f);
            return d.runWithScene(Scene::create());
        }
        void applicationDidEnterBackground() override { Director::getInstance().stopAnimation(); }
        void applicationWillEnterForeground() override { Director::getInstance().startAnimation(); }
    } game;
    // Asked before a runtime exists, so these defaults, which Game does not override, must not
    // depend on one.
    EXPECT_EQ(game.surfaceAttributes().stencilBits, 8);
    EXPECT_EQ(game.surfaceAttributes().depthBits, 24);
    HeadlessRuntime rt({1080, 1920});
    ASSERT_TRUE(rt.launch(game));
    rt.step();
    EXPECT_EQ(rt.director().getWinSize(), Size(640, 1136));
    EXPECT_EQ(contentScaleFactor(), 1.5f);
    rt.enterBackground();
    EXPECT_FALSE(rt.director().isAnimating());
    rt.enterForeground();
    EXPECT_TRUE(rt.director().isAnimating());
}

TEST(SceneStack, TouchesAndKeysThatBeginDuringATransitionAreIgnoredToTheirEnd) {
    HeadlessRuntime rt({640, 960});
    Director& d = rt.director();
    auto a = Scene::create();
    d.runWithScene(a);
    rt.step();
    Log log;
    auto touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](Touch* t, Event*) {
        log.push_back("began" + std::to_string(t->getId()));
        return true;
    };
    touches->onTouchEnded = [&](Touch* t, Event*) {
        log.push_back("ended" + std::to_string(t->getId()));
    };
    d.getEventDispatcher().addEventListenerWithFixedPriority(touches, -1);
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode, Event*) { log.push_back("key"); };
    d.getEventDispatcher().addEventListenerWithFixedPriority(keys, 1);

    rt.touchDown(0, {10, 10});  // before the transition: followed to its end
    rt.step();
    d.replaceScene(TransitionSlideInL::create(0.25f, Scene::create()));
    rt.step();
    rt.touchDown(1, {20, 20});
    // Dropped, not postponed: the one key entry in the log comes from the press after the
    // transition.
    rt.pressBack();
    // Finger 0 was claimed before the change, so its end is delivered although the slide is
    // running.
    rt.touchUp(0);
    rt.advance(0.5);
    rt.touchUp(1);  // began during the transition: ignored although it ends after it
    rt.pressBack();
    EXPECT_EQ(log, (Log{"began0", "ended0", "key"}));
}

TEST(Overlay, DrawnAndTouchedBeforeEverySceneAndKeptWhileScenesChange) {
    HeadlessRuntime rt({640, 960});
    Director& d = rt.director();
    auto first = LayerColor::create({10, 10, 10, 255}, 640, 960);
    auto scene = Scene::create();
    scene->addChild(first);
    d.runWithScene(scene);
    rt.step();
    auto overlay = LayerColor::create({200, 0, 0, 255}, 100, 100);
    Log log;
    // The callback keeps a raw node pointer, so the node must live as long as its listener can be
    // called.
    auto listen = [&log](Node* node, const char* name) {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [&log, name, node](Touch* t, Event*) {
            // Refusing a miss is what lets a touch outside the overlay go on to the scene behind
            // it.
            if (!containsWorldPoint(*node, t->getLocation())) return false;
            log.push_back(name);
            return true;
        };
        Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l,
                                                                                            node);
    };
    listen(first.get(), "scene");
    listen(overlay.get(), "overlay");
    d.setOverlay(overlay);
    EXPECT_TRUE(overlay->isRunning());
    std::vector<const Node*> drawn;
    rt.setFrameRenderHook([&](const DrawList& list, const FrameInfo&) {
        drawn.clear();
        for (const DrawCommand& c : list.commands())
            drawn.push_back(c.node);
    });
    // (50, 50) lies in both nodes and the overlay swallows it; (500, 500) misses the 100 x 100
    // overlay and reaches the scene's layer.
    rt.tap({50, 50});
    rt.tap({500, 500});
    EXPECT_EQ(log, (Log{"overlay", "scene"}));
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back(), overlay.get()) << "drawn last, in front";

    // A new scene (through a transition) leaves the overlay where it is.
    d.replaceScene(TransitionSlideInL::create(0.25f, Scene::create()));
    rt.advance(0.5);
    EXPECT_TRUE(overlay->isRunning());
    log.clear();
    rt.tap({50, 50});
    EXPECT_EQ(log, Log{"overlay"});

    d.setOverlay(nullptr);
    EXPECT_FALSE(overlay->isRunning());
    // Taking the overlay away must itself cause a frame, or drawn would still hold the list from
    // before.
    rt.step();
    EXPECT_TRUE(std::find(drawn.begin(), drawn.end(), overlay.get()) == drawn.end());
}
