// The scene frame: building, the top bar's moves, navigation and its flags, the listeners that
// live while a scene is visible, and the textures and completions tied to a scene's life.

#include <functional>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionScene.h"
#include "game/app/MivoGame.h"
#include "game/app/Platform.h"
#include "game/app/SceneNavigation.h"
#include "game/play/PlayEntry.h"
#include "tests/game/ui/FrameFixture.h"

using engine::RefPtr;
using engine::Scene;
using engine::Vec2;

namespace {

// The transition flags live on this shared object and not on a scene, so they carry over from one
// navigation to the next.
MivoGame* game() {
    return MivoGame::sharedGame();
}

// The incoming scene's x while the running transition is halfway.
float incomingXHalfway(engine::HeadlessRuntime& runtime) {
    runtime.advance(kSceneSlideSeconds / 2);
    // While a slide runs, the running scene is the transition itself, and the incoming scene hangs
    // inside it. With no transition the result is 0, which fails the callers' checks for either
    // direction.
    auto* transition = dynamic_cast<engine::TransitionScene*>(runtime.director().getRunningScene());
    return transition ? transition->getInScene()->getPositionX() : 0;
}

}  // namespace

TEST_F(FrameTest, SceneIsBlackWithTheBarAlongTheTopAndTheTagItWasGiven) {
    struct Case {
        TopBarParts parts;
        std::optional<int> tag;
        bool menu, back;
        int sceneTag;
    };
    // The parts are given as menu button, then back button. The last column holds the tags as bare
    // numbers, so a changed SCENE_TAG constant shows up here; a scene made without a tag keeps the
    // engine's invalid one.
    const Case cases[] = {
        {{true, true}, std::nullopt, true, true, engine::Node::kInvalidTag},  // browsing
        {{true, false}, SCENE_TAG_LOBBY, true, false, 0},                     // lobby
        {{false, true}, SCENE_TAG_STORE, false, true, 1},                     // store
        {{false, true}, SCENE_TAG_SETTINGS, false, true, 2},                  // settings
    };
    for (const Case& c : cases) {
        TestMenuScene* scene = run({c.parts, c.tag});
        ASSERT_TRUE(scene);
        EXPECT_EQ(scene->getParent()->getTag(), c.sceneTag);
        EXPECT_EQ(scene->getDisplayedColor4B(), (engine::Color4B{0, 0, 0, 255}));
        EXPECT_EQ(scene->getContentSize(), (engine::Size{kW, kH}));

        TopBar* bar = scene->getTopBar();
        EXPECT_EQ(bar->getLocalZOrder(), 1);
        // Positions count from the bottom left, so a bar 120 high that touches the top edge starts
        // at kH - 120.
        EXPECT_EQ(bar->getPosition(), (Vec2{0, kH - 120}));
        EXPECT_EQ(bar->getContentSize(), (engine::Size{kW, 120}));
        EXPECT_EQ(bar->getDisplayedColor4B(), (engine::Color4B{27, 34, 43, 255}));
        EXPECT_EQ(bar->getMenuButton() != nullptr, c.menu);
        EXPECT_EQ(bar->getBackButton() != nullptr, c.back);
        if (c.menu) {
            EXPECT_EQ(bar->getMenuButton()->getPosition(), (Vec2{590, 65}));
        }
        if (c.back) {
            EXPECT_EQ(bar->getBackButton()->getPosition(), (Vec2{50, 65}));
        }
        // The logo comes first and the dark line last.
        const auto& children = bar->getChildren();
        EXPECT_EQ(children.front()->getPosition(), (Vec2{kW / 2, 65}));
        auto* line = dynamic_cast<engine::LayerColor*>(children.back().get());
        ASSERT_TRUE(line);
        EXPECT_EQ(line->getPosition(), (Vec2{0, 0}));
        EXPECT_EQ(line->getContentSize(), (engine::Size{640, 10}));
        EXPECT_EQ(line->getDisplayedColor4B(), (engine::Color4B{14, 18, 23, 255}));
    }
}

TEST_F(FrameTest, MissingBarArtLeavesNoScene) {
    auto& frames = engine::SpriteFrameCache::shared();
    // Without this frame the back button cannot be built, and that fails the whole scene. The
    // scene below, which asks for the menu button alone, does not need the frame and still
    // succeeds.
    frames.removeSpriteFrameByName("back.png");
    EXPECT_FALSE(TestMenuScene::create({{true, true}}));
    EXPECT_TRUE(TestMenuScene::create({{true, false}}));
    // Drops what is left of the sheet before registering the sheets again, so the shared cache
    // does not stay without the frame taken out above.
    frames.removeSpriteFramesFromFile("game-1.plist");
    EXPECT_TRUE(play::registerGameSheets());
}

TEST_F(FrameTest, ForwardReplaceSlidesFromTheRightAndTheBarEntersThenClearsTheFlag) {
    TestMenuScene* from = run();
    RefPtr<Scene> next;
    // make returns the layer for looking at its bar and fills next with the scene around it.
    // Holding next also allows the comparison with the running scene once the slide is over.
    TestMenuScene* to = make({}, &next);

    ASSERT_TRUE(goForward(next, SceneChange::Replace));
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Jigsaw_Forward_Transition"});
    // The flags are set by the call itself, before any frame runs, because the bars read them when
    // their scenes enter and leave.
    EXPECT_TRUE(game()->getSceneTransitionEnabled());
    EXPECT_FALSE(game()->getSceneTransitionToLeft());

    runtime->step();
    // Entering forward: the bar starts one screen to the left and moves right against the slide;
    // the leaving bar moves right with its own scene.
    EXPECT_LT(to->getTopBar()->getPositionX(), -kW / 2);
    // A positive x halfway through means that the new scene is still to the right of its place, so
    // it came from there.
    EXPECT_GT(incomingXHalfway(*runtime), 0);
    EXPECT_GT(from->getTopBar()->getPositionX(), 0);
    EXPECT_TRUE(game()->getSceneTransitionEnabled());

    // Half the slide has already run in the helper, so a further full length is certain to finish
    // it.
    runtime->advance(kSceneSlideSeconds);
    EXPECT_EQ(runtime->director().getRunningScene(), next.get());
    // Replace leaves one scene on the stack, where Push in the next test leaves two.
    EXPECT_EQ(runtime->director().getSceneCount(), 1u);
    EXPECT_NEAR(to->getTopBar()->getPositionX(), 0, 0.01);
    EXPECT_FLOAT_EQ(to->getTopBar()->getPositionY(), kH - 120);
    // The enabled flag was still set halfway through; it is cleared once the bar has finished
    // entering.
    EXPECT_FALSE(game()->getSceneTransitionEnabled());
}

TEST_F(FrameTest, PushedSceneComesBackFromTheLeftAndTheBarWaitsForTheSlide) {
    TestMenuScene* lobby = run({{true, false}, SCENE_TAG_LOBBY});
    RefPtr<Scene> store;
    TestMenuScene* pushed = make({{false, true}, SCENE_TAG_STORE}, &store);
    ASSERT_TRUE(goForward(store, SceneChange::Push));
    // One second outlasts the slide: the running scene is then the store itself and no longer the
    // transition.
    runtime->advance(1);
    EXPECT_EQ(runtime->director().getSceneCount(), 2u);
    EXPECT_EQ(runtime->director().getRunningScene()->getTag(), SCENE_TAG_STORE);
    // The lobby's bar went right with the slide.
    EXPECT_NEAR(lobby->getTopBar()->getPositionX(), kW, 0.01);
    takeSounds();

    pushed->callBackScene();
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Jigsaw_Back_Transition"});
    EXPECT_TRUE(game()->getSceneTransitionEnabled());
    EXPECT_TRUE(game()->getSceneTransitionToLeft());
    runtime->step();
    // On the way back the bar is put in its final place at once but hidden, so it does not slide
    // in with its scene. It shows again when the slide is over.
    EXPECT_EQ(lobby->getTopBar()->getPositionX(), 0);
    EXPECT_FALSE(lobby->getTopBar()->isVisible());
    // A negative x halfway through means that the lobby comes in from the left.
    EXPECT_LT(incomingXHalfway(*runtime), 0);
    EXPECT_LT(pushed->getTopBar()->getPositionX(), 0);
    EXPECT_FALSE(lobby->getTopBar()->isVisible());

    runtime->advance(kSceneSlideSeconds);
    EXPECT_EQ(runtime->director().getSceneCount(), 1u);
    EXPECT_EQ(runtime->director().getRunningScene()->getTag(), SCENE_TAG_LOBBY);
    EXPECT_TRUE(lobby->getTopBar()->isVisible());
    // Coming back leaves the flag set until the next navigation.
    EXPECT_TRUE(game()->getSceneTransitionEnabled());
    EXPECT_TRUE(game()->getSceneTransitionToLeft());
}

TEST_F(FrameTest, BackToAParentReplacesTheSceneFromTheLeft) {
    run();
    RefPtr<Scene> parent;
    TestMenuScene* made = make({{true, false}, SCENE_TAG_LOBBY}, &parent);
    // Nothing lies below the running scene here, so there is nothing to pop to. The parent is
    // built anew and replaces the scene, with the sound and direction of a return.
    ASSERT_TRUE(goBackTo(parent));
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Jigsaw_Back_Transition"});
    runtime->step();
    EXPECT_LT(incomingXHalfway(*runtime), 0);
    runtime->advance(kSceneSlideSeconds);
    EXPECT_EQ(runtime->director().getRunningScene(), parent.get());
    EXPECT_EQ(runtime->director().getSceneCount(), 1u);
    EXPECT_TRUE(made->getTopBar()->isVisible());
    // As after a pop, the flag stays set; only a forward entrance clears it.
    EXPECT_TRUE(game()->getSceneTransitionEnabled());
}

TEST_F(FrameTest, APopWithoutFlagsPutsTheBarBackInPlace) {
    TestMenuScene* below = run();
    RefPtr<Scene> over;
    make({{false, true}}, &over);
    goForward(over, SceneChange::Push);
    runtime->advance(1);
    // The push has moved the lower scene's bar one screen to the right, so the pop below has
    // something to put back.
    ASSERT_NEAR(below->getTopBar()->getPositionX(), kW, 0.01);
    // Pops through the director and not through callBackScene, so no flag announces a return. The
    // bar must then be back in place and visible on the first frame, with no slide to wait for.
    runtime->director().popScene();
    runtime->step();
    EXPECT_EQ(below->getTopBar()->getPosition(), (Vec2{0, kH - 120}));
    EXPECT_TRUE(below->getTopBar()->isVisible());
}

TEST_F(FrameTest, ContentReadsTapsAndDragsFromTheFirstTouch) {
    TestMenuScene* scene = run();
    const Vec2 at{kW / 2, kH / 2};
    runtime->tap(at);
    // The last move before the release decides.
    struct Case {
        float lastStep;
        bool tap;
    };
    // Every row first drags 100 up, far more than a tap allows, and then makes one last small
    // move. A last step of 5 still counts as a tap, 5.5 does not, and -6 shows that the size
    // matters and not the direction.
    for (const Case c : {Case{5, true}, Case{5.5f, false}, Case{-6, false}}) {
        runtime->touchDown(0, at);
        runtime->step();
        runtime->touchMove(0, at + Vec2{0, 100});
        runtime->step();
        runtime->touchMove(0, at + Vec2{0, 100 + c.lastStep});
        runtime->step();
        runtime->touchUp(0);
        runtime->step();
    }
    // The first entry is the plain tap made before the loop; the other three are its rows.
    EXPECT_EQ(scene->contentReleases, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(scene->contentTouches, 4);
}

TEST_F(FrameTest, ContentFollowsTheFirstFingerOnly) {
    const Vec2 a{kW / 2, kH / 2}, b{kW / 4, kH / 3};
    using Log = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(engine::HeadlessRuntime&)> fingers;
        Log log;
        std::vector<bool> releases;
    };
    // The numbers in the log are finger ids. A finger that goes down while another is being
    // followed must leave no trace in it, whether it moves, lifts or is cancelled.
    const Case cases[] = {
        {"a second finger down, dragged and lifted while the first is down",
         [&](engine::HeadlessRuntime& r) {
             r.touchDown(0, a);
             r.touchDown(1, b);
             r.touchMove(1, b + Vec2{0, 80});
             r.touchUp(1);
             r.touchUp(0);
         },
         {"began 0", "ended 0"},
         {true}},
        {"the first finger lifted before the second: the second is not taken over",
         [&](engine::HeadlessRuntime& r) {
             r.touchDown(0, a);
             r.touchDown(1, b);
             r.touchUp(0);
             // A move this small would pass for a tap, so a second finger that was wrongly taken
             // over would show up as an extra release.
             r.touchMove(1, b + Vec2{0, 2});
             r.touchUp(1);
             r.touchDown(2, b);
             r.touchUp(2);
         },
         {"began 0", "ended 0", "began 2", "ended 2"},
         {true, true}},
        {"one event moves both, the second finger listed first",
         [&](engine::HeadlessRuntime& r) {
             r.touchDown(0, a);
             r.touchDown(1, b);
             r.touchesMove({{1, b + Vec2{0, 90}}, {0, a + Vec2{0, 40}}});
             // Between the two events the first finger moves by 1 and the second by 90. The
             // release counts as a tap only if the step is taken from the first finger, although
             // it is listed last.
             r.touchesMove({{1, b + Vec2{0, 180}}, {0, a + Vec2{0, 41}}});
             r.touchUp(0);
         },
         {"began 0", "moved 0", "moved 0", "ended 0"},
         {true}},
        {"the second finger cancelled",
         [&](engine::HeadlessRuntime& r) {
             r.touchDown(0, a);
             r.touchDown(1, b);
             r.touchCancel(1);
             r.touchUp(0);
         },
         {"began 0", "ended 0"},
         {true}},
        {"the first finger cancelled, then a new one",
         [&](engine::HeadlessRuntime& r) {
             r.touchDown(0, a);
             r.touchDown(1, b);
             // A cancelled touch is logged but gives no release. Finger 1, still down, is not
             // promoted, and the content is free again for finger 3.
             r.touchCancel(0);
             r.touchUp(1);
             r.touchDown(3, b);
             r.touchUp(3);
         },
         {"began 0", "cancelled", "began 3", "ended 3"},
         {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each row starts with an empty log and no finger held.
        TestMenuScene* scene = run();
        c.fingers(*runtime);
        runtime->step();
        EXPECT_EQ(scene->contentLog, c.log);
        EXPECT_EQ(scene->contentReleases, c.releases);
    }
}

TEST_F(FrameTest, ATouchThatEndsUnderAPushedSceneDoesNotHoldTheContent) {
    TestMenuScene* scene = run();
    runtime->touchDown(0, {kW / 2, kH / 2});
    runtime->step();
    RefPtr<Scene> over;
    make({}, &over);
    runtime->director().pushScene(over);
    runtime->step();
    // The finger lifts while the other scene is running, so the scene below does not hear of it
    // and still believes that finger 0 is down.
    runtime->touchUp(0);
    runtime->step();
    runtime->director().popScene();
    runtime->step();
    // Another finger than the lost one: the content takes it, after dropping the lost one.
    runtime->tap({kW / 2, kH / 2}, 1);
    // The lost touch is closed with "cancelled" when the next one begins, so every "began" in the
    // log has its end.
    EXPECT_EQ(scene->contentLog,
              (std::vector<std::string>{"began 0", "cancelled", "began 1", "ended 1"}));
}

TEST_F(FrameTest, StartingAPuzzleReplacesAtOnceWithoutTouchingTheFlags) {
    run();
    // Both flags are set to the opposite of what goForward would leave, so a write to either of
    // them would be noticed.
    game()->setSceneTransitionEnabled(false);
    game()->setSceneTransitionToLeft(true);
    // A plain layer has no top bar, so nothing in the new scene could change the flags on
    // entering.
    RefPtr<Scene> target = wrapInScene(engine::LayerColor::create({1, 2, 3, 255}), SCENE_TAG_GAME);
    ASSERT_TRUE(replaceSceneAtOnce(target));
    runtime->step();
    EXPECT_EQ(runtime->director().getRunningScene(), target.get());
    EXPECT_FALSE(game()->getSceneTransitionEnabled());
    EXPECT_TRUE(game()->getSceneTransitionToLeft());
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(FrameTest, NavigationRefusesAMissingSceneAndPoppingTheLastSceneEndsTheGame) {
    TestMenuScene* only = run();
    // A missing scene is refused before the sound is played and before the flag is set, so a
    // failed navigation leaves no trace.
    EXPECT_FALSE(goForward(nullptr, SceneChange::Push));
    EXPECT_FALSE(goBackTo(nullptr));
    EXPECT_FALSE(replaceSceneAtOnce(nullptr));
    EXPECT_FALSE(wrapInScene(nullptr, 1));
    EXPECT_TRUE(takeSounds().empty());
    EXPECT_FALSE(game()->getSceneTransitionEnabled());

    // With a single scene on the stack, going back leaves nothing to show, and the director asks
    // to quit.
    only->callBackScene();
    EXPECT_TRUE(runtime->director().isQuitRequested());
}

TEST_F(FrameTest, CustomListenersLiveOnlyWhileTheSceneIsOnTheStage) {
    TestMenuScene* below = run();
    auto post = [] {
        engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(kTestEvent);
    };
    post();
    EXPECT_EQ(below->eventsSeen, 1);

    RefPtr<Scene> over;
    TestMenuScene* pushed = make({{false, true}}, &over);
    goForward(over, SceneChange::Push);
    runtime->advance(1);
    post();
    // The event was sent again, but the covered scene has dropped its listener, so its count stays
    // at 1 while the pushed scene gets its first.
    EXPECT_EQ(below->eventsSeen, 1);
    EXPECT_EQ(pushed->eventsSeen, 1);

    // Visible again: registered afresh, once.
    pushed->callBackScene();
    runtime->advance(1);
    post();
    // 2 means one delivery since the return. A listener added again without the old one being
    // removed would have made it 3.
    EXPECT_EQ(below->eventsSeen, 2);
}

TEST_F(FrameTest, TexturesLoadedForASceneLeaveTheCacheWithIt) {
    auto& cache = engine::TextureCache::shared();
    const std::string key =
        cache.keyFor(engine::FileUtils::shared().fullPathForFilename("featured_bg.webp"));
    // Starts with the picture out of the cache, so that finding it there later proves that this
    // scene's load put it in.
    cache.removeTextureForKey(key);

    RefPtr<TestMenuScene> scene = TestMenuScene::create();
    ASSERT_TRUE(scene);
    bool loaded = false;
    scene->loadTextureAsync("featured_bg.webp",
                            [&](engine::Texture2D* texture) { loaded = texture != nullptr; });
    // The picture is decoded in the background, so the test has to wait for the completion before
    // it looks in the cache.
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    EXPECT_TRUE(cache.getTextureForKey(key));
    // Drops the last reference; the scene takes the textures it loaded out of the cache as it
    // goes.
    scene = nullptr;
    EXPECT_FALSE(cache.getTextureForKey(key));
}

TEST_F(FrameTest, ACompletionAfterTheSceneDiedDoesNothing) {
    RefPtr<TestMenuScene> scene = TestMenuScene::create();
    ASSERT_TRUE(scene);
    // A weak reference does not keep the scene alive, so it can confirm below that the scene
    // really died with the request still open.
    const engine::WeakRef<TestMenuScene> alive(scene);
    bool called = false;
    scene->loadTextureAsync("featured_bg.webp", [&](engine::Texture2D*) { called = true; });
    scene = nullptr;
    EXPECT_TRUE(alive.expired());
    // A second request for the same file completes with the first one's decode.
    bool later = false;
    engine::TextureCache::shared().addImageAsync(
        engine::FileUtils::shared().fullPathForFilename("featured_bg.webp"),
        [&](engine::Texture2D*) { later = true; });
    // Once the later request has completed, the first has had its chance too, so a completion that
    // is still uncalled was dropped and is not merely late.
    ASSERT_TRUE(waitFor([&] { return later; }));
    EXPECT_FALSE(called);
}
