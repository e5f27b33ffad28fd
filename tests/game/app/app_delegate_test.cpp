/*
 * Launches the real AppDelegate on a headless runtime and reads back what the launch left in the
 * director, the view, FileUtils and MivoGame, then sends the delegate to the background and back.
 * The services are shared singletons, so tests that launch build a GameTestEnvironment first, then
 * the runtime, then the delegate, and tear them down in reverse. The ScreenProfile tests skip the
 * launch and ask the frame-to-profile functions directly, which pins the ratio bounds more closely
 * than whole launches do. The Lifecycle fixture holds the same three objects for the background
 * tests.
 */
#include "game/app/AppDelegate.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/TaskQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/HeadlessRuntime.h"
#include "game/app/MivoGame.h"
#include "game/app/Platform.h"
#include "game/app/ScreenProfile.h"
#include "game/catalogue/Lobby.h"
#include "game/scenes/SplashScene.h"
#include "tests/support/GameTestEnvironment.h"

namespace {

// ---- the real launch at the frame sizes where the two tables turn

struct FrameCase {
    float width, height;
    PLATFORM platform;
    float designHeight;
    // Stands without the trailing slash, which the test adds before comparing with the search
    // order.
    std::string densityDir;
    // In each row this is the number in densityDir divided by the design width of 640: w960 gives
    // 960 / 640 = 1.5, and w480 gives 0.75.
    float contentScale;
};

// GoogleTest prints a parameter through this operator, so a failing case shows up as "1080x1920"
// instead of raw bytes. It has to stay in the namespace of FrameCase, or the lookup will not find
// it.
std::ostream& operator<<(std::ostream& os, const FrameCase& c) {
    return os << c.width << "x" << c.height;
}

class LaunchAtFrame : public ::testing::TestWithParam<FrameCase> {};

// GameTestEnvironment comes before the runtime and the delegate, so it is in place for the whole
// launch and is destroyed after them.
TEST_P(LaunchAtFrame, FixesProfileDesignSizeAndArtDensity) {
    const FrameCase& c = GetParam();
    GameTestEnvironment env;
    engine::HeadlessRuntime runtime({c.width, c.height});
    AppDelegate app;
    ASSERT_TRUE(runtime.launch(app));

    EXPECT_EQ(MivoGame::sharedGame()->getDeviceType(), c.platform);
    const engine::Size design = runtime.director().getWinSize();
    // The design width is 640 in every profile; only the height changes with the shape of the
    // frame.
    EXPECT_EQ(design.width, 640);
    EXPECT_EQ(design.height, c.designHeight);
    // Exact fit: the whole frame is covered, each axis stretched on its own.
    EXPECT_FLOAT_EQ(runtime.view().getScaleX(), c.width / 640);
    // The two scales generally differ: a frame of 800x1280 gives 800 / 640 = 1.25 across but 1280
    // / 1048, about 1.22, down.
    EXPECT_FLOAT_EQ(runtime.view().getScaleY(), c.height / c.designHeight);
    EXPECT_FLOAT_EQ(runtime.director().getContentScaleFactor(), c.contentScale);
    // Compares the whole list, so a second directory or one left over from an earlier launch fails
    // the test too.
    EXPECT_EQ(engine::FileUtils::shared().searchResolutionsOrder(),
              std::vector<std::string>{c.densityDir + "/"});
}

// The profile follows height / width: 1920 / 1080 is about 1.78, above 1.76, and gives 16_9, while
// 1760 / 1000 sits on the bound and still gives 16_10. The art density goes by the width:
// 1440x2560 takes w1440, and one pixel less at the same height takes w960. The two choices are
// independent, so a new bound in one table needs its own pair of rows here.
INSTANTIATE_TEST_SUITE_P(
    Frames, LaunchAtFrame,
    ::testing::Values(
        // the profile table
        FrameCase{1080, 1920, PLATFORM_16_9, 1136, "w960", 1.5f},
        FrameCase{720, 1280, PLATFORM_16_9, 1136, "w640", 1.0f},
        FrameCase{800, 1280, PLATFORM_16_10, 1048, "w640", 1.0f},   // exactly 1.6
        FrameCase{1000, 1760, PLATFORM_16_10, 1048, "w960", 1.5f},  // exactly 1.76
        FrameCase{640, 960, PLATFORM_3_2, 960, "w640", 1.0f},       // exactly 1.5
        FrameCase{1536, 2048, PLATFORM_4_3, 854, "w1440", 2.25f},
        // the density table, on and just below each bound
        FrameCase{1440, 2560, PLATFORM_16_9, 1136, "w1440", 2.25f},
        FrameCase{1439, 2560, PLATFORM_16_9, 1136, "w960", 1.5f},
        FrameCase{960, 1536, PLATFORM_16_10, 1048, "w960", 1.5f},
        FrameCase{959, 1704, PLATFORM_16_9, 1136, "w640", 1.0f},
        FrameCase{600, 1024, PLATFORM_16_10, 1048, "w640", 1.0f},
        FrameCase{599, 1064, PLATFORM_16_9, 1136, "w480", 0.75f},
        FrameCase{480, 800, PLATFORM_16_10, 1048, "w480", 0.75f},
        FrameCase{479, 852, PLATFORM_16_9, 1136, "w320", 0.5f},
        FrameCase{240, 320, PLATFORM_4_3, 854, "w320", 0.5f}));

// The ratio is a float, compared in double against the two upper bounds and in float against
// 1.5: frames right at and beside each bound.
TEST(ScreenProfile, RatioBoundsAtFloatAndDoublePrecision) {
    struct Case {
        float width, height;
        PLATFORM expected;
    };
    // Since 1.76f lands below its bound and 1.6f above, both give 16_10 whether or not those
    // bounds are inclusive. The 2x3 frame does settle it for 1.5, where equality belongs to 3_2.
    // Square and landscape frames have ratios of 1 and 0.5 and end in 4_3, so there is no lower
    // limit.
    const Case cases[] = {
        {25, 44, PLATFORM_16_10},     // 1.76f widens to just below 1.76
        {1000, 1761, PLATFORM_16_9},  // just above 1.76
        {5, 8, PLATFORM_16_10},       // 1.6f widens to just above 1.6
        {1000, 1599, PLATFORM_3_2},   // just below 1.6
        {2, 3, PLATFORM_3_2},         // 1.5 exactly, in float
        {1000, 1499, PLATFORM_4_3},   // just below 1.5
        {1000, 1000, PLATFORM_4_3},   // square
        {1000, 500, PLATFORM_4_3},    // landscape
    };
    for (const Case& c : cases) {
        // The checks do not stop the loop, so the trace is what tells which frame failed.
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(screenProfileForFrame(c.width, c.height).platform, c.expected);
    }
}

// The directory names are C strings, so they are compared with EXPECT_STREQ; EXPECT_EQ would
// compare the pointers.
TEST(ScreenProfile, EachProfileNamesItsBackgroundSet) {
    EXPECT_STREQ(screenProfileOf(PLATFORM_16_9).backgroundDirectory, "iphone5");
    EXPECT_STREQ(screenProfileOf(PLATFORM_16_10).backgroundDirectory, "android");
    EXPECT_STREQ(screenProfileOf(PLATFORM_3_2).backgroundDirectory, "iphone");
    EXPECT_STREQ(screenProfileOf(PLATFORM_4_3).backgroundDirectory, "ipad");
    EXPECT_EQ(screenProfileOf(PLATFORM_4_3).designHeight, 854);
}

// ---- the rest of launch

// The splash is a layer inside a plain scene.
bool showsSplash(engine::Scene* scene) {
    // A null scene counts as no splash, and the child count is checked before front() so that an
    // empty scene is never asked for its first child.
    return scene && scene->getChildrenCount() == 1 &&
           dynamic_cast<SplashScene*>(scene->getChildren().front().get());
}

// The first scene brings the catalogue to life; it goes again with the test's files.
struct LobbyReset {
    // Works from the destructor so that the reset also happens when a failed ASSERT leaves the
    // test early. Declared after the environment and the runtime, it runs while both still exist.
    ~LobbyReset() { Lobby::resetForTesting(); }
};

TEST(Launch, SetsTheLoopAndRunsTheFirstSceneWhichStartsTheCatalogue) {
    GameTestEnvironment env;
    engine::HeadlessRuntime runtime({720, 1280});
    LobbyReset lobbyReset;
    bool catalogueStarted = false;
    // Registered before the launch, so the notification cannot slip past however early it comes.
    runtime.director().getEventDispatcher().addCustomEventListener(
        Lobby::kSplashProgressStartNotification,
        [&](engine::EventCustom*) { catalogueStarted = true; });
    // Both values are set to the opposite of what the launch should leave, statistics on and a
    // half-second interval, so the checks below prove that the launch itself changed them.
    runtime.director().setDisplayStats(true);
    runtime.director().setAnimationInterval(0.5);
    AppDelegate app;
    ASSERT_TRUE(runtime.launch(app));
    runtime.step();
    // The catalogue reads the sample content on a worker; give it real time to answer.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Each round waits up to 10 ms for a task on the main queue and then steps a frame, until the
    // listener has fired. The steady clock keeps the limit of 20 seconds independent of changes to
    // the system time.
    while (!catalogueStarted && std::chrono::steady_clock::now() < giveUp) {
        engine::TaskQueue::main().waitForTask(std::chrono::milliseconds(10));
        runtime.step();
    }
    // The loop also ends when time runs out, so this check is what tells success from a timeout.
    EXPECT_TRUE(catalogueStarted);

    EXPECT_FALSE(runtime.director().isDisplayStats());
    EXPECT_DOUBLE_EQ(runtime.director().getAnimationInterval(), 1.0 / 60);
    EXPECT_TRUE(showsSplash(runtime.director().getRunningScene()));
    // The profile went to the services, which loaded the strings on the way.
    EXPECT_NE(MivoGame::sharedGame()->getLocalizedString("yes"), "yes");
}

TEST(Launch, WithoutAViewMakesItsOwn) {
    GameTestEnvironment env;
    engine::HeadlessRuntime runtime;
    // Takes away the view that came with the runtime, so the delegate finds none and has to create
    // one.
    runtime.director().setOpenGLView(nullptr);
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());

    engine::View* view = runtime.director().getOpenGLView();
    // Fatal, because the next checks read through the pointer.
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewName(), "My Game");
    EXPECT_EQ(view->getDesignResolutionSize().width, 640);
}

TEST(Launch, FirstSceneFactoryRunsItsSceneAndFallsBackWhenItYieldsNone) {
    // Environment, runtime and delegate are built anew in each round, so the scene of the first
    // cannot pass for the result of the second.
    for (bool yieldsScene : {true, false}) {
        SCOPED_TRACE(yieldsScene ? "scene" : "null");
        GameTestEnvironment env;
        engine::HeadlessRuntime runtime({720, 1280});
        LobbyReset lobbyReset;
        auto puzzle = engine::Scene::create();
        AppDelegate app;
        // The lambda refers to puzzle and yieldsScene by reference; both are declared before the
        // delegate and so outlive it.
        app.setFirstSceneFactory(
            [&]() -> engine::RefPtr<engine::Scene> { return yieldsScene ? puzzle : nullptr; });
        ASSERT_TRUE(runtime.launch(app));
        runtime.step();
        engine::Scene* running = runtime.director().getRunningScene();
        if (yieldsScene)
            EXPECT_EQ(running, puzzle.get());
        else
            EXPECT_TRUE(showsSplash(running));
    }
}

TEST(Launch, AsksForAStencilBuffer) {
    // A bare temporary is enough: the attributes can be read without an environment or a launch.
    const engine::SurfaceAttributes a = AppDelegate().surfaceAttributes();
    // Checks only the sum of the four channels, so how the 32 bits are split is left open.
    EXPECT_EQ(a.redBits + a.greenBits + a.blueBits + a.alphaBits, 32);
    EXPECT_EQ(a.depthBits, 24);
    EXPECT_EQ(a.stencilBits, 8);
}

// ---- background and foreground

class Lifecycle : public ::testing::Test {
  protected:
    // Launches into a scene with the given tag.
    void launchInto(int sceneTag) {
        auto scene = engine::Scene::create();
        scene->setTag(sceneTag);
        // Captures the scene by value: the delegate keeps the factory after this function returns,
        // when the local is gone.
        app.setFirstSceneFactory([scene] { return scene; });
        ASSERT_TRUE(runtime.launch(app));
        runtime.step();
    }
    engine::RecordingAudioBackend& audio() {
        // The cast is to a reference, so a different backend throws std::bad_cast here instead of
        // yielding a null pointer.
        return dynamic_cast<engine::RecordingAudioBackend&>(engine::AudioEngine::backend());
    }
    // Searches what was recorded since the log was last cleared.
    bool anyAudio(engine::AudioOp op) {
        for (const auto& call : audio().calls())
            if (call.op == op) return true;
        return false;
    }
    // A frame that has something to draw; none is drawn while the loop is stopped.
    bool drawsAFrame() {
        // Without the mark, a result of 0 could also mean that nothing had changed on screen.
        runtime.director().markFrameDirty();
        return runtime.step() == 1;
    }

    // Members are built in this order and destroyed in reverse, so the environment must stay
    // first.
    GameTestEnvironment env;
    engine::HeadlessRuntime runtime{{720, 1280}};
    AppDelegate app;
};

TEST_F(Lifecycle, GameMusicPausesInTheBackgroundAndResumesAtItsVolume) {
    launchInto(SCENE_TAG_GAME);
    MivoGame* game = MivoGame::sharedGame();
    game->setMusicVolume(0.75f);
    game->playMusic("game_bg");
    const int handle = game->getMusicHandle();
    ASSERT_NE(handle, -1);

    int ticks = 0;
    // The callback holds a reference to the local counter, so frames may be stepped only while
    // this test is running.
    runtime.director().getScheduler().schedule([&](float) { ++ticks; }, &ticks, "count", 0,
                                               engine::Node::kRepeatForever, 0, false);
    runtime.step();
    // Taken after a frame with the loop running, as the base for both later comparisons.
    const int ticksBefore = ticks;

    app.applicationDidEnterBackground();
    EXPECT_FALSE(runtime.director().isAnimating());
    // This also steps the runtime, which gives the scheduler its chance to run; without that step
    // the tick check below would prove nothing.
    EXPECT_FALSE(drawsAFrame());
    EXPECT_EQ(ticks, ticksBefore) << "scheduled callbacks ran in the background";
    EXPECT_EQ(engine::AudioEngine::musicState(handle), engine::AudioEngine::MusicState::Paused);

    // The volume changed behind the game's back: resuming sets it again.
    engine::AudioEngine::setMusicVolume(handle, 0.1f);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(runtime.director().isAnimating());
    // Must come before the tick check, since this is the frame in which the counter moves again.
    EXPECT_TRUE(drawsAFrame());
    EXPECT_GT(ticks, ticksBefore);
    EXPECT_EQ(engine::AudioEngine::musicState(handle), engine::AudioEngine::MusicState::Playing);
    // 0.75 is the volume the game holds, not the 0.1 set on the engine just before.
    EXPECT_FLOAT_EQ(engine::AudioEngine::musicVolume(handle), 0.75f);
}

TEST_F(Lifecycle, WithoutMusicOrAtVolumeZeroOnlyTheLoopStops) {
    launchInto(SCENE_TAG_GAME);
    MivoGame* game = MivoGame::sharedGame();
    // The round without music has to come first, because the track started in the second stays
    // with the game.
    for (bool startMusic : {false, true}) {
        SCOPED_TRACE(startMusic ? "volume 0" : "no music");
        if (startMusic) {
            game->playMusic("game_bg");
            game->setMusicVolume(0);
        }
        // Cleared after the setup, so that the calls made by playMusic and setMusicVolume do not
        // count.
        audio().clear();
        app.applicationDidEnterBackground();
        EXPECT_FALSE(runtime.director().isAnimating());
        app.applicationWillEnterForeground();
        EXPECT_TRUE(runtime.director().isAnimating());
        // An empty log means that neither a pause nor a resume reached the backend.
        EXPECT_TRUE(audio().calls().empty());
    }
}

TEST_F(Lifecycle, ForegroundOutsideTheGameSceneLeavesTheMusicPaused) {
    // The tag decides the outcome: the same steps in a scene tagged SCENE_TAG_GAME resume the
    // music.
    launchInto(SCENE_TAG_LOBBY);
    MivoGame* game = MivoGame::sharedGame();
    game->playMusic("game_bg");
    const int handle = game->getMusicHandle();
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_TRUE(runtime.director().isAnimating());
    EXPECT_EQ(engine::AudioEngine::musicState(handle), engine::AudioEngine::MusicState::Paused);
    // The state alone shows only how things ended; the log also rules out a resume that was
    // followed by another pause.
    EXPECT_FALSE(anyAudio(engine::AudioOp::ResumeMusic));
}

}  // namespace
