// The window's life: background and foreground, closing, full screen, resizing, what it shows,
// and a loop that sleeps while nothing happens.

#include <atomic>
#include <limits>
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

// Adds the two things these tests need beyond settle(): letting real time pass, and reading back
// what the window really shows.
class SdlWindowTest : public WindowFixture {
  protected:
    // Runs the loop for about `seconds` of real time; returns how many passes it took.
    int idleFor(double seconds) {
        // The end is fixed once and each pass may sleep just the rest. If a timer wakes a 0.3 s
        // spell after 0.1 s, the next pass gets 0.2 s. Unlike settle(), this stays until the time
        // is up, so timers due within it can fire.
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
        // Asked for on each call, because SDL makes the window's surface invalid when the window
        // is resized. A pointer kept across a resize could not be used.
        SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(window_->windowId()));
        // Checked before the address is worked out, so a bad position is reported instead of read.
        // The 0 returned cannot match an expected colour, as those have full alpha.
        if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
            ADD_FAILURE() << "no pixel (" << x << ", " << y << ") in the window";
            return 0;
        }
        Uint32 pixel = 0;
        // Rows are pitch bytes apart, which can be more than the width times the bytes per pixel,
        // so the two steps are counted separately.
        const auto* at = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch +
                         x * surface->format->BytesPerPixel;
        // Converts a single pixel from the surface's own format, so the expected colours hold
        // whatever byte layout the window uses. The 4 is the length in bytes of the one-pixel
        // target row.
        EXPECT_EQ(SDL_ConvertPixels(1, 1, surface->format->format, at, surface->pitch,
                                    SDL_PIXELFORMAT_ARGB8888, &pixel, 4),
                  0)
            << SDL_GetError();
        return pixel | 0xFF000000u;  // a surface without alpha shows every pixel opaque
    }
};

TEST_F(SdlWindowTest, FocusAndMinimiseEnterTheBackgroundOnceAndComeBack) {
    struct Step {
        SDL_WindowEventID event;
        // Running totals after the event, not changes. A row that repeats the totals above it is
        // an event that must have no effect, such as the focus loss that follows a minimise.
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
        // Each return to the foreground pairs with one entry into the background, so the window is
        // in the background just while the first total is ahead, as with 2 and 1 after minimising.
        EXPECT_EQ(window_->isInBackground(), s.backgrounds > s.foregrounds);
    }
}

TEST_F(SdlWindowTest, InTheBackgroundNothingRunsUntilForeground) {
    int fired = 0;
    scene_->scheduleOnce([&](float) { ++fired; }, 0.05f, "timer");
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    settle();
    // Taken after settle(), so that a frame drawn on the way into the background is not counted
    // against the idle spell.
    const auto frames = framesComposed();
    // Four times the timer's delay, so a timer that kept running would have fired by the end.
    idleFor(0.2);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(framesComposed(), frames);

    // Back again: the window is drawn afresh and the timer goes on.
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    settle();
    // Nothing in the scene changed, so this new frame comes from the return itself.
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
    // Both requests wait in the queue before the loop runs once. One pass has to handle them
    // together, and the second must not call the quit handler again.
    push(quit);
    EXPECT_FALSE(window_->runOnce(1.0));
    EXPECT_TRUE(window_->isClosed());
    EXPECT_EQ(quits, 1);
}

TEST_F(SdlWindowTest, RunLaunchesAndReturnsWhenTheGameEnds) {
    // The game ends itself (the back key on the first scene) a little after launch.
    scene_->scheduleOnce([](float) { Director::getInstance().end(); }, 0.05f, "end");
    // Blocks until the timer above ends the Director. SetUp already handed app_ to the window
    // without launching it, so the one launch counted next comes from run().
    EXPECT_TRUE(window_->run(app_));
    EXPECT_EQ(app_.launches, 1);

    class Refusing : public RecordingApp {
        // The override is private here but is still reached through the base class. Its false
        // makes run() give up and return false as well.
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
    // The first press went to full screen and this one goes back. The repeat that follows would
    // switch it on again if it counted.
    pushKey(SDL_KEYDOWN, SDLK_F11);
    pushKey(SDL_KEYDOWN, SDLK_F11, true);  // held: no second toggle
    settle();
    EXPECT_FALSE(window_->isFullscreen());
    EXPECT_TRUE(keys_.empty());  // F11 is the window's, not the game's
}

TEST_F(SdlWindowTest, ResizingKeepsTheFrameAtThePixelSizeAndTheDesignArea) {
    // The new shape, 300 x 500, has other proportions than the design area, so the two axes now
    // scale by different amounts.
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
    // Row 600 is design y = 80, inside the layer that reaches up to 640. Row 40 is design y =
    // 1200, above it. The colour 200, 100, 50 is C8, 64, 32 in hex.
    EXPECT_EQ(shownPixel(180, 600), 0xFFC86432u);  // bottom: the layer
    EXPECT_EQ(shownPixel(180, 40), 0xFF000000u);   // top: the clear colour
}

TEST_F(SdlWindowTest, ShowsEveryPixelOfTheFrameAtEachContentScaleAndSize) {
    struct Case {
        float contentScale;
        int width, height;  // window pixels
    };
    const Case cases[] = {{1, 360, 640}, {1.5f, 360, 640}, {2.25f, 301, 533}, {1.5f, 540, 960}};
    // The odd sizes put the edges between pixels: at 360 x 640 the right edge falls at 333 / 2 =
    // 166.5 and the top edge at 388.5 pixels from the bottom.
    scene_->addChild(LayerColor::create({200, 100, 50, 255}, 333, 777));
    auto corner = LayerColor::create({10, 220, 90, 255}, 111, 95);
    // Puts the second layer near the top right: it ends at 712 and 1272, 8 design units short of
    // both borders, so changes to the far rows and columns show too.
    corner->setPosition(601, 1177);
    scene_->addChild(corner);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.contentScale << " at " << c.width << "x" << c.height);
        Director::getInstance().setContentScaleFactor(c.contentScale);
        SDL_SetWindowSize(SDL_GetWindowFromID(window_->windowId()), c.width, c.height);
        settle();
        const Renderer& frame = window_->renderer();
        // The sizes are asserted first, because the loops below read both the frame and the window
        // at each of these positions.
        ASSERT_EQ(frame.width(), c.width);
        ASSERT_EQ(frame.height(), c.height);
        // Mismatches are counted and checked once. An EXPECT per pixel could print 230,400
        // failures for a single 360 x 640 frame.
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                wrong += shownPixel(x, y) != (frame.pixelAt(x, y) | 0xFF000000u);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(SdlWindowTest, FullScreenAndBackShowTheWholeFrameAtEachSize) {
    scene_->addChild(LayerColor::create({200, 100, 50, 255}, 333, 777));
    // Each turn presses F11 once, so the order matters: the first goes to full screen and the
    // second back to the window.
    for (const bool fullscreen : {true, false}) {
        SCOPED_TRACE(fullscreen ? "full screen" : "back in the window");
        pushKey(SDL_KEYDOWN, SDLK_F11);
        pushKey(SDL_KEYUP, SDLK_F11);
        settle();
        ASSERT_EQ(window_->isFullscreen(), fullscreen);
        const Renderer& frame = window_->renderer();
        const SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(window_->windowId()));
        ASSERT_TRUE(surface);
        ASSERT_EQ(frame.width(), surface->w);
        ASSERT_EQ(frame.height(), surface->h);
        int wrong = 0;
        // Looks at each seventh row and column, about one pixel in 49, which keeps a large
        // full-screen frame quick to check.
        for (int y = 0; y < frame.height(); y += 7)
            for (int x = 0; x < frame.width(); x += 7)
                wrong += shownPixel(x, y) != (frame.pixelAt(x, y) | 0xFF000000u);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(SdlWindowTest, PresentsOnlyTheChangedRectanglesCutToTheFrame) {
    constexpr Uint32 kShown = 0xFF000000u, kNew = 0xFF1020F0u;
    struct Case {
        const char* what;
        std::vector<PresentRect> changed;
        std::vector<SDL_Rect> expectNew;  // all the rest still shows the frame before
    };
    // Used to make rectangles whose far edge does not fit in an int: kMax - 1 plus kMax overflows
    // if it is simply added. The one starting at -kMax with width kMax ends at x = 0, so none of
    // it is in the frame.
    constexpr int kMax = std::numeric_limits<int>::max();
    // For the case over the edges, x runs from -10 to 15 and is cut to 0 to 15, and y from 630 to
    // 680 is cut to 630 to 640. That leaves 15 x 10 at (0, 630).
    const Case cases[] = {
        {"one inside", {{10, 20, 30, 40}}, {{10, 20, 30, 40}}},
        {"two", {{0, 0, 5, 5}, {300, 600, 60, 40}}, {{0, 0, 5, 5}, {300, 600, 60, 40}}},
        {"over the edges", {{-10, 630, 25, 50}}, {{0, 630, 15, 10}}},
        {"outside and empty ones", {{400, 10, 5, 5}, {5, 5, 0, 9}, {5, 5, 9, -3}}, {}},
        {"as large as can be", {{kMax - 1, kMax - 1, kMax, kMax}, {-kMax, 7, kMax, 2}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renderer& frame = window_->renderer();
        // The window shows a black frame; the buffer then turns blue without being presented.
        frame.setClearColor({0, 0, 0, 255});
        frame.beginFrame();
        frame.endFrame();
        // An empty list stands for the whole frame, and this also wipes the blue left by the case
        // before. A list whose rectangles all fall outside is different: it has to change nothing.
        ASSERT_TRUE(window_->presentFrame({}));
        frame.setClearColor({0x10, 0x20, 0xF0, 255});
        frame.beginFrame();
        frame.endFrame();
        EXPECT_TRUE(window_->presentFrame(c.changed));
        // The right and bottom edges are not part of a rectangle: x = 10 with width 30 covers 10
        // to 39.
        auto inNew = [&](int x, int y) {
            for (const SDL_Rect& r : c.expectNew)
                if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
            return false;
        };
        int wrong = 0;
        for (int y = 0; y < 640; ++y)
            for (int x = 0; x < 360; ++x)
                wrong += shownPixel(x, y) != (inNew(x, y) ? kNew : kShown);
        EXPECT_EQ(wrong, 0);
    }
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
    // About six firings fit into 0.3 s. Asking for three leaves room for a slow machine.
    EXPECT_GE(fired, 3);
    EXPECT_EQ(framesComposed(), frames);
    EXPECT_LT(passes, 30);  // about one per firing, not a frame's worth
}

TEST_F(SdlWindowTest, TasksPostedFromAnotherThreadWakeTheLoop) {
    // Atomic because the posted task sets it while the loop below reads it, and the test does not
    // rely on which thread runs the task.
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        // Gives the loop time to fall asleep first, so that the post has to wake it and is not
        // just found on the way in.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        TaskQueue::main().post([&] { ran = true; });
    });
    // Without a wake each pass would sleep its full 30 s.
    for (int pass = 0; pass < 3 && !ran; ++pass)
        window_->runOnce(30);
    // The worker uses ran by reference, and a std::thread must be joined before it is destroyed.
    worker.join();
    EXPECT_TRUE(ran);
}

TEST_F(SdlWindowTest, AnimationsDrawUntilTheyEndThenTheLoopIdles) {
    auto layer = LayerColor::create({255, 255, 255, 255}, 100, 100);
    scene_->addChild(layer);
    layer->runAction(MoveBy::create(0.2f, {200, 0}));
    const auto before = framesComposed();
    // Runs until the action is done rather than for a fixed time. The cap of 500 passes ends the
    // test if the action does not finish.
    for (int pass = 0; pass < 500 && layer->getNumberOfRunningActions() > 0; ++pass)
        window_->runOnce(1.0);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(layer->getPosition().x, 200, 0.01);
    EXPECT_GT(framesComposed(), before + 2);

    // Lets the last change of the move be drawn before the count is taken, so that frame is not
    // mistaken for drawing while idle.
    settle();
    const auto after = framesComposed();
    idleFor(0.2);
    EXPECT_EQ(framesComposed(), after);
}

// Covers a zero, a negative, a too large and an infinite side (1.0f / 0.0f). Each has to give no
// window and a message in error.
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
    // The shape is that of 720 x 1280, a ratio of 0.5625: a window 768 high would be 432 wide. The
    // tolerance leaves room for rounding to whole pixels.
    EXPECT_NEAR(size.width / size.height, 720.0 / 1280.0, 0.01);
    window.reset();
    Director::getInstance().reset();
}

}  // namespace

namespace engine::testing {

// Each path arrives as its own event. The first contains a space, which shows that a path is
// handed over whole, and comparing vectors checks the order as well.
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
