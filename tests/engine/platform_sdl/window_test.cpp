// The window's life: background and foreground, closing, full screen, resizing, what it shows,
// and a loop that sleeps while nothing happens.

#include <atomic>
#include <thread>

#include "engine/action/TransformActions.h"
#include "engine/base/Clock.h"
#include "engine/base/TaskQueue.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "tests/engine/platform_sdl/WindowFixture.h"

using namespace engine;
using namespace engine::testing;

namespace {

class SdlWindowTest : public WindowFixture {
  protected:
    // Runs the loop for about `seconds` of real time; returns how many passes it took.
    int idleFor(double seconds) {
        const double end = clock::monotonicSeconds() + seconds;
        int passes = 0;
        for (double now = clock::monotonicSeconds(); now < end; now = clock::monotonicSeconds()) {
            window_->runOnce(end - now);
            ++passes;
        }
        return passes;
    }

    // The pixel the window shows at (x, y), as 0xAARRGGBB.
    Uint32 shownPixel(int x, int y) {
        SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(window_->windowId()));
        Uint32 pixel = 0;
        SDL_Rect one{x, y, 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0)
            << SDL_GetError();
        return pixel;
    }
};

TEST_F(SdlWindowTest, FocusAndMinimiseEnterTheBackgroundOnceAndComeBack) {
    struct Step {
        SDL_WindowEventID event;
        int backgrounds, foregrounds;
    };
    // Minimising sends both a minimise and a focus loss; restoring, both a restore and a gain.
    const Step steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, 1, 0},   {SDL_WINDOWEVENT_FOCUS_GAINED, 1, 1},
        {SDL_WINDOWEVENT_MINIMIZED, 2, 1},    {SDL_WINDOWEVENT_FOCUS_LOST, 2, 1},
        {SDL_WINDOWEVENT_RESTORED, 2, 2},     {SDL_WINDOWEVENT_FOCUS_GAINED, 2, 2},
        {SDL_WINDOWEVENT_FOCUS_GAINED, 2, 2},
    };
    for (const Step& s : steps) {
        pushWindowEvent(s.event);
        settle();
        EXPECT_EQ(app_.backgrounds, s.backgrounds) << "after event " << int(s.event);
        EXPECT_EQ(app_.foregrounds, s.foregrounds) << "after event " << int(s.event);
        EXPECT_EQ(window_->isInBackground(), s.backgrounds > s.foregrounds);
    }
}

TEST_F(SdlWindowTest, InTheBackgroundNothingRunsUntilForeground) {
    int fired = 0;
    scene_->scheduleOnce([&](float) { ++fired; }, 0.05f, "timer");
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    settle();
    const auto frames = framesComposed();
    idleFor(0.2);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(framesComposed(), frames);

    // Back again: the window is drawn afresh and the timer goes on.
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    settle();
    EXPECT_GT(framesComposed(), frames);
    idleFor(0.2);
    EXPECT_EQ(fired, 1);
}

TEST_F(SdlWindowTest, ClosingRunsTheQuitHandlerOnceAndEndsTheLoop) {
    int quits = 0;
    window_->setQuitHandler([&] { ++quits; });
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_FALSE(window_->runOnce(1.0));
    EXPECT_TRUE(window_->isClosed());
    EXPECT_EQ(quits, 1);
}

TEST_F(SdlWindowTest, RunLaunchesAndReturnsWhenTheGameEnds) {
    // The game ends itself (the back key on the first scene) a little after launch.
    scene_->scheduleOnce([](float) { Director::getInstance().end(); }, 0.05f, "end");
    EXPECT_TRUE(window_->run(app_));
    EXPECT_EQ(app_.launches, 1);

    class Refusing : public RecordingApp {
        bool applicationDidFinishLaunching() override { return false; }
    } refusing;
    EXPECT_FALSE(window_->run(refusing));
}

TEST_F(SdlWindowTest, F11TogglesFullScreen) {
    ASSERT_FALSE(window_->isFullscreen());
    pushKey(SDL_KEYDOWN, SDLK_F11);
    pushKey(SDL_KEYUP, SDLK_F11);
    settle();
    EXPECT_TRUE(window_->isFullscreen());
    pushKey(SDL_KEYDOWN, SDLK_F11);
    pushKey(SDL_KEYDOWN, SDLK_F11, true);  // held: no second toggle
    settle();
    EXPECT_FALSE(window_->isFullscreen());
    EXPECT_TRUE(keys_.empty());  // F11 is the window's, not the game's
}

TEST_F(SdlWindowTest, ResizingKeepsTheFrameAtThePixelSizeAndTheDesignArea) {
    SDL_SetWindowSize(SDL_GetWindowFromID(window_->windowId()), 300, 500);
    settle();
    EXPECT_EQ(window_->pixelSize(), (Size{300, 500}));
    EXPECT_EQ(window_->view().getDesignResolutionSize(), kDesign);
    EXPECT_EQ(window_->renderer().width(), 300);
    EXPECT_EQ(window_->renderer().height(), 500);

    // Touches map through the new size.
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 150, 125);
    settle();
    ASSERT_EQ(touches_.size(), 1u);
    EXPECT_NEAR(touches_[0].location.x, 360, 0.01);
    EXPECT_NEAR(touches_[0].location.y, 960, 0.01);
}

TEST_F(SdlWindowTest, ShowsTheComposedFrameWithItsColoursInPlace) {
    // Distinct channels catch a swapped byte order; the lower half a flipped picture.
    scene_->addChild(LayerColor::create({200, 100, 50, 255}, kDesign.width, kDesign.height / 2));
    settle();
    EXPECT_GE(window_->framesPresented(), 1u);
    EXPECT_EQ(shownPixel(180, 600), 0xFFC86432u);  // bottom: the layer
    EXPECT_EQ(shownPixel(180, 40), 0xFF000000u);   // top: the clear colour
}

TEST_F(SdlWindowTest, AnIdleLoopComposesNothingAndSleeps) {
    const auto frames = framesComposed();
    const int passes = idleFor(0.3);
    EXPECT_EQ(framesComposed(), frames);
    // One wait covers the whole idle spell; a busy loop would take thousands of passes.
    EXPECT_LE(passes, 3);
}

TEST_F(SdlWindowTest, TimersWakeTheLoopWithoutDrawingWhenNothingChanged) {
    int fired = 0;
    scene_->schedule([&](float) { ++fired; }, "tick", 0.05f);
    const auto frames = framesComposed();
    const int passes = idleFor(0.3);
    EXPECT_GE(fired, 3);
    EXPECT_EQ(framesComposed(), frames);
    EXPECT_LT(passes, 30);  // about one per firing, not a frame's worth
}

TEST_F(SdlWindowTest, TasksPostedFromAnotherThreadWakeTheLoop) {
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        TaskQueue::main().post([&] { ran = true; });
    });
    // Without a wake each pass would sleep its full 30 s.
    for (int pass = 0; pass < 3 && !ran; ++pass)
        window_->runOnce(30);
    worker.join();
    EXPECT_TRUE(ran);
}

TEST_F(SdlWindowTest, AnimationsDrawUntilTheyEndThenTheLoopIdles) {
    auto layer = LayerColor::create({255, 255, 255, 255}, 100, 100);
    scene_->addChild(layer);
    layer->runAction(MoveBy::create(0.2f, {200, 0}));
    const auto before = framesComposed();
    for (int pass = 0; pass < 500 && layer->getNumberOfRunningActions() > 0; ++pass)
        window_->runOnce(1.0);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(layer->getPosition().x, 200, 0.01);
    EXPECT_GT(framesComposed(), before + 2);

    settle();
    const auto after = framesComposed();
    idleFor(0.2);
    EXPECT_EQ(framesComposed(), after);
}

TEST(SdlWindowOptionsTest, SizesOutOfRangeAreRefused) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (Size size : {Size{0, 100}, Size{100, -5}, Size{9000, 100}, Size{1.0f / 0.0f, 100}}) {
        SdlWindowOptions options;
        options.size = size;
        std::string error;
        EXPECT_FALSE(SdlWindow::create(options, &error)) << size.width << "x" << size.height;
        EXPECT_FALSE(error.empty());
    }
}

TEST(SdlWindowOptionsTest, TheDefaultSizeIsFittedToTheDisplayInPortrait) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // its display is 1024 x 768
    Director::getInstance().reset();
    auto window = SdlWindow::create();
    ASSERT_TRUE(window);
    const Size size = window->pixelSize();
    EXPECT_LE(size.height, 768);
    EXPECT_NEAR(size.width / size.height, 720.0 / 1280.0, 0.01);
    window.reset();
    Director::getInstance().reset();
}

}  // namespace

namespace engine::testing {

TEST_F(WindowFixture, FilesDroppedOntoTheWindowReachTheDropHandlerInOrder) {
    std::vector<std::string> dropped;
    window_->setFileDropHandler([&](const std::string& path) { dropped.push_back(path); });
    for (const char* path : {"/tmp/first photo.jpg", "/home/player/Pictures/b.png"}) {
        SDL_Event e{};
        e.type = SDL_DROPFILE;
        // The window frees what SDL allocated for the event.
        e.drop.file = SDL_strdup(path);
        e.drop.windowID = window_->windowId();
        push(e);
    }
    settle();
    EXPECT_EQ(dropped,
              (std::vector<std::string>{"/tmp/first photo.jpg", "/home/player/Pictures/b.png"}));
    // Nothing of a drop reaches the scene as a touch.
    EXPECT_TRUE(touches_.empty());
}

}  // namespace engine::testing
