// Navigation on the real frame: a scene leaves once whatever mix of back button, back key and
// forward paths asks it to; restarts and the download scene's opening leave one scene on the
// stack; a scene acts only on the host's answer to its own question.

#include <functional>
#include <string>
#include <vector>

#include "engine/event/KeyCode.h"
#include "engine/scene/Director.h"
#include "game/app/MivoGame.h"
#include "game/app/Platform.h"
#include "game/app/Routes.h"
#include "game/app/SceneNavigation.h"
#include "game/bridge/HostAnswers.h"
#include "game/play/PlayEntry.h"
#include "tests/game/ui/FrameFixture.h"

using engine::RefPtr;
using engine::Scene;

// Drives real scene changes through a headless runtime and checks where the scene stack ends up. A
// table case starts from pushStore() or run(), acts, lets time pass beyond the slide, and then
// compares the scene count, the sounds and, where it matters, the running scene's tag. The members
// lobby, store and storeScene are filled by pushStore(), so a case has to call it before touching
// them. restart() ends each case, because the stack and the state of leaving scenes must not reach
// the next one.
class NavigationTest : public FrameTest {
  protected:
    // A lobby with a store pushed over it (a store with both buttons), the slide over.
    void pushStore() {
        lobby = run({{true, false}, SCENE_TAG_LOBBY});
        ASSERT_TRUE(lobby);
        store = make({{true, true}, SCENE_TAG_STORE}, &storeScene);
        ASSERT_TRUE(goForward(storeScene, SceneChange::Push));
        // A second outlasts the slide, so the director runs the store itself and no longer a
        // transition.
        runtime->advance(1);
        ASSERT_EQ(director().getRunningScene(), storeScene.get());
        // Drops whatever the setup played, so that the next takeSounds() returns the case's own
        // sounds alone.
        takeSounds();
    }
    // A new scene with this tag.
    RefPtr<Scene> another(int tag) {
        RefPtr<Scene> scene;
        make({{true, true}, tag}, &scene);
        return scene;
    }
    // Leaves touch 0 down on the button after one frame. The caller has to lift it, which lets a
    // case put other events between press and release.
    void fingerOnStoreBackButton() {
        runtime->touchDown(0, centreOf(store->getTopBar()->getBackButton()));
        runtime->step();
    }
    // Takes no step of its own, so several calls, or a call and a touch, fall into the same frame.
    // The caller steps.
    void releaseBackKey() {
        runtime->keyPress(engine::KeyCode::Back);
        runtime->keyRelease(engine::KeyCode::Back);
    }
    engine::Director& director() { return runtime->director(); }
    // A fresh runtime for the next case.
    void restart() {
        // Destroyed before the next one is made: a plain assignment would construct the new
        // runtime while the old one was still alive.
        runtime.reset();
        runtime = std::make_unique<engine::HeadlessRuntime>(engine::Size{kW, kH});
        ASSERT_TRUE(play::registerGameSheets());
    }
    // Gives -100 when no scene is running, so that a check reports a number instead of
    // dereferencing null.
    int runningTag() {
        const Scene* running = director().getRunningScene();
        return running ? running->getTag() : -100;
    }

    TestMenuScene* lobby = nullptr;
    TestMenuScene* store = nullptr;
    RefPtr<Scene> storeScene;
};

// The stack starts with two scenes, lobby and store. Going back leaves 1, a push makes 3, and
// going back to a new parent puts that parent in the store's place and keeps 2. A second change
// getting through would show in the count, the tag or the number of sounds.
TEST_F(NavigationTest, APushedSceneLeavesOnceWhateverAsksItTo) {
    constexpr int kOther = SCENE_TAG_SETTINGS;
    struct Case {
        const char* what;
        std::function<void()> act;
        int runningTag;
        std::size_t scenes;
    };
    const Case cases[] = {
        {"two back-key releases in one frame",
         [this] {
             releaseBackKey();
             releaseBackKey();
             runtime->step();
         },
         SCENE_TAG_LOBBY, 1},
        {"the back button and the back key in one frame",
         [this] {
             fingerOnStoreBackButton();
             releaseBackKey();
             runtime->touchUp(0);
             runtime->step();
         },
         SCENE_TAG_LOBBY, 1},
        {"a finger already on the back button lifted during the slide back",
         [this] {
             fingerOnStoreBackButton();
             runtime->pressBack();
             // Lifted in the slide's first frame, before the bar has moved away from under it.
             runtime->touchUp(0);
             runtime->step();
         },
         SCENE_TAG_LOBBY, 1},
        {"a forward change and the back key in one frame",
         [this] {
             // The push runs from inside the handling of the menu button's release, the same frame
             // in which the back key is released.
             store->menuAction = [this] {
                 ASSERT_TRUE(goForward(another(kOther), SceneChange::Push));
             };
             const engine::Vec2 menu = centreOf(store->getTopBar()->getMenuButton());
             runtime->touchDown(0, menu);
             runtime->step();
             // The touch is lifted before the key is released, so the forward change is asked for
             // first and wins: settings over store over lobby, three scenes.
             runtime->touchUp(0, menu);
             releaseBackKey();
             runtime->step();
         },
         kOther, 3},
        {"the back button during the slide back to a parent",
         [this] {
             fingerOnStoreBackButton();
             ASSERT_TRUE(goBackTo(another(kOther)));
             runtime->touchUp(0);
             runtime->step();
         },
         kOther, 2},
        {"two forward changes in one frame",
         [this] {
             ASSERT_TRUE(goForward(another(kOther), SceneChange::Push));
             // The push before has already claimed the store's departure, so both later requests
             // are refused whichever kind of change they ask for.
             EXPECT_FALSE(goForward(another(SCENE_TAG_GAME), SceneChange::Replace));
             EXPECT_FALSE(replaceSceneAtOnce(another(SCENE_TAG_GAME)));
         },
         kOther, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pushStore();
        c.act();
        runtime->advance(1);
        EXPECT_FALSE(director().isQuitRequested());
        EXPECT_EQ(runningTag(), c.runningTag);
        EXPECT_EQ(director().getSceneCount(), c.scenes);
        const std::vector<std::string> sounds = takeSounds();
        EXPECT_EQ(sounds.size(), 1u);
        if (c.runningTag == SCENE_TAG_LOBBY) {
            // The scene gone back to is in front again and may leave in its turn.
            EXPECT_FALSE(isLeavingScene(*lobby));
            // Only the acceptance is checked; the runtime is thrown away before this change plays
            // out.
            EXPECT_TRUE(goForward(another(kOther), SceneChange::Push));
        }
        restart();
    }
}

TEST_F(NavigationTest, RestartsAndTheDownloadSceneLeaveOneSceneOnTheStack) {
    std::vector<std::pair<std::string, bool>> asked;
    Routes table;
    table.download = [&](const std::string& id, bool fromCategories) {
        asked.emplace_back(id, fromCategories);
        RefPtr<Scene> scene;
        make({{false, false}}, &scene);
        return scene;
    };
    // The routes are shared by the whole program, so the earlier table is kept and put back at the
    // end.
    const Routes previous = installRoutes(table);

    struct Case {
        const char* what;
        bool overPushedStore;
        std::function<bool()> change;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {"the store's fetch",
         true,
         [] { return openDownloadScene("fjords", false); },
         {kForwardTransitionSound}},
        {"category browsing's fetch, silent",
         false,
         [] { return openDownloadScene("fjords", true); },
         {}},
        {"the language change from the settings",
         true,
         [this] { return restartAtOnce(another(SCENE_TAG_LOBBY)); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.overPushedStore) {
            pushStore();
        } else {
            run();
        }
        // Two scenes over a pushed store and one otherwise; the result has to be one from either
        // start. The number only serves the failure message.
        const std::size_t before = director().getSceneCount();
        ASSERT_TRUE(c.change());
        runtime->advance(1);
        EXPECT_EQ(director().getSceneCount(), 1u) << "from " << before;
        EXPECT_EQ(takeSounds(), c.sounds);
        restart();
    }
    // The language change asks for no download scene, so two requests are recorded, each with its
    // flag passed on unchanged.
    EXPECT_EQ(asked,
              (std::vector<std::pair<std::string, bool>>{{"fjords", false}, {"fjords", true}}));
    // Without a download scene nothing happens.
    run();
    installRoutes({});
    EXPECT_FALSE(openDownloadScene("fjords", false));
    EXPECT_TRUE(takeSounds().empty());
    installRoutes(previous);
}

// Each case asks one question, lets something happen in between and then delivers the answers. The
// count shows how often the scene's own callback ran.
TEST_F(NavigationTest, ASceneActsOnlyOnTheAnswerToItsOwnQuestion) {
    // The answer carries nothing but yes or no, so it cannot say which question it belongs to.
    auto answer = [](bool confirmed) { handleDialogAction(confirmed); };
    struct Case {
        const char* what;
        std::function<void()> between;
        std::vector<bool> answers;
        int confirmations;
    };
    const Case cases[] = {
        {"asked and confirmed, once", nullptr, {true, true}, 1},
        {"asked and declined: a later yes is someone else's", nullptr, {false, true}, 0},
        {"a scene pushed over it meanwhile",
         [this] {
             ASSERT_TRUE(goForward(another(SCENE_TAG_SETTINGS), SceneChange::Push));
             runtime->advance(1);
         },
         {true},
         0},
        {"back on the stage after a scene pushed over it",
         [this] {
             ASSERT_TRUE(goForward(another(SCENE_TAG_SETTINGS), SceneChange::Push));
             runtime->advance(1);
             // Popping brings the asking scene back to the front, yet the yes still counts for
             // nothing: being covered has ended its question.
             ASSERT_TRUE(goBackByPopping());
             runtime->advance(1);
         },
         {true},
         0},
        {"leaving when the answer comes",
         [this] {
             ASSERT_TRUE(goForward(another(SCENE_TAG_SETTINGS), SceneChange::Replace));
             // One frame only, so that the answer arrives while the replacement is still sliding
             // in.
             runtime->step();
         },
         {true},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMenuScene* scene = run();
        ASSERT_TRUE(scene);
        int confirmations = 0;
        // An answer before any question is nobody's.
        answer(true);
        env->host().calls.clear();
        scene->askHostToConfirm("Please confirm", "Leave?", "Yes", "No", [&] { ++confirmations; });
        EXPECT_EQ(env->host().calls,
                  (std::vector<HostCall>{
                      {"showConfirmDialog", {"Please confirm", "Leave?", "Yes", "No"}}}));
        // Cases without an action hold an empty function, and calling that would throw.
        if (c.between) c.between();
        for (const bool confirmed : c.answers)
            answer(confirmed);
        EXPECT_EQ(confirmations, c.confirmations);
        restart();
    }
}
