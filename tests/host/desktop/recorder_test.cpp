// Recording a windowed session: a real window on SDL's dummy video driver gets pushed mouse, key
// and window events; the recording names each with the frame that delivers it, and played back
// on another screen it delivers the same input at the same design points.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/platform/HeadlessRuntime.h"
#include "engine/platform/SdlWindow.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "host/desktop/InputRecorder.h"
#include "host/desktop/InputScript.h"
#include "tests/host/desktop/DesktopTestSupport.h"

namespace {

using namespace engine;
using Kind = ScriptedInput::Kind;

constexpr Size kWindow{360, 640};
constexpr Size kDesign{720, 1280};

struct Delivered {
    Kind kind;
    unsigned long long frame;  // the frame that delivered it, counted as the recording counts
    Vec2 location;             // design units
    KeyCode key = KeyCode::None;
};

// A scene that notes every touch and key it receives, on whichever view runs.
RefPtr<Scene> listeningScene(std::vector<Delivered>& out) {
    auto scene = Scene::create();
    auto touches = EventListenerTouchAllAtOnce::create();
    auto note = [&out](Kind kind) {
        return [&out, kind](const std::vector<Touch*>& list, Event*) {
            // Frames are counted from the start of the tick that delivers them.
            const auto frame = Director::getInstance().framesStepped() - 1;
            for (Touch* t : list)
                out.push_back({kind, frame, t->getLocation()});
        };
    };
    touches->onTouchesBegan = note(Kind::Down);
    touches->onTouchesMoved = note(Kind::Move);
    touches->onTouchesEnded = note(Kind::Up);
    touches->onTouchesCancelled = note(Kind::Cancel);
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&out](KeyCode k, Event*) {
        out.push_back({Kind::KeyDown, Director::getInstance().framesStepped() - 1, {}, k});
    };
    keys->onKeyReleased = [&out](KeyCode k, Event*) {
        out.push_back({Kind::KeyUp, Director::getInstance().framesStepped() - 1, {}, k});
    };
    auto& dispatcher = Director::getInstance().getEventDispatcher();
    dispatcher.addEventListenerWithFixedPriority(touches, 1);
    dispatcher.addEventListenerWithFixedPriority(keys, 1);
    return scene;
}

class LifeApp : public ApplicationDelegate {
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        Director::getInstance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        Director::getInstance().startAnimation();
    }
    int backgrounds = 0, foregrounds = 0;
};

class RecorderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Director::getInstance().reset();
        char pattern[] = "/tmp/mivo-record-XXXXXX";
        dir_ = std::string(::mkdtemp(pattern)) + "/";
        SdlWindowOptions options;
        options.size = kWindow;
        options.fitToDisplay = false;
        std::string error;
        window_ = SdlWindow::create(options, &error);
        ASSERT_TRUE(window_) << error;
        window_->view().setDesignResolutionSize(kDesign.width, kDesign.height);
    }
    void TearDown() override {
        window_.reset();
        Director::getInstance().reset();
        std::filesystem::remove_all(dir_);
    }

    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window_->windowId();
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = window_->windowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    void key(Uint32 type, SDL_Keycode code) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = window_->windowId();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = code;
        push(e);
    }
    void windowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window_->windowId();
        e.window.event = id;
        push(e);
    }
    // A few passes of the loop: the pushed events are handled and delivered, frames go by.
    void passes(int n) {
        for (int i = 0; i < n && !window_->isClosed(); ++i)
            window_->runOnce(0.02);
    }

    std::string dir_;
    std::unique_ptr<SdlWindow> window_;
};

TEST_F(RecorderTest, RecordsEveryInputWithItsFrameAndReplaysItElsewhere) {
    std::vector<Delivered> live;
    Director::getInstance().runWithScene(listeningScene(live));
    LifeApp app;
    const std::string path = dir_ + "session.txt";
    std::string error;
    auto recorder = InputRecorder::open(path, window_->view(), &error);
    ASSERT_TRUE(recorder) << error;
    RecordingApplication recording(app, *recorder);
    window_->setApplication(&recording);
    window_->setQuitHandler([&] { recorder->note(Kind::Quit); });
    passes(3);

    // A drag, the back key, a finger left down as the window loses focus, and the close.
    mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    passes(2);
    mouse(SDL_MOUSEMOTION, 30, 40);
    passes(2);
    mouse(SDL_MOUSEBUTTONUP, 30, 40);
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    passes(2);
    key(SDL_KEYUP, SDLK_ESCAPE);
    mouse(SDL_MOUSEBUTTONDOWN, 100, 600);
    passes(2);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    passes(2);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    passes(2);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    passes(3);
    ASSERT_TRUE(window_->isClosed());
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    recorder.reset();

    const auto read = readInputScript(path);
    ASSERT_TRUE(read.script) << read.error << "\n" << readFile(path);
    const InputScript& script = *read.script;
    ASSERT_TRUE(script.frame);
    EXPECT_EQ(*script.frame, kWindow);
    // The window's uneven time steps are written beside the input.
    std::vector<Kind> kinds;
    std::vector<ScriptedInput> e;
    std::size_t steps = 0;
    for (const auto& input : script.events) {
        if (input.kind == Kind::Step) {
            ++steps;
            continue;
        }
        kinds.push_back(input.kind);
        e.push_back(input);
    }
    EXPECT_GT(steps, 0u);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Down, Kind::Move, Kind::Up, Kind::KeyDown,
                                        Kind::KeyUp, Kind::Down, Kind::Cancel, Kind::Background,
                                        Kind::Foreground, Kind::Quit}))
        << readFile(path);
    if (kinds.size() != 10) return;
    EXPECT_EQ(e[0].point, Vec2(10, 20));  // frame pixels, y down
    EXPECT_EQ(e[1].point, Vec2(30, 40));
    EXPECT_EQ(e[3].key, KeyCode::Back);
    // Each touch and key is written with the frame that delivered it.
    std::size_t d = 0;
    for (std::size_t i = 0; i < 7; ++i) {
        ASSERT_LT(d, live.size());
        EXPECT_EQ(live[d].kind, e[i].kind) << i;
        EXPECT_EQ(long(live[d].frame), e[i].frame) << i;
        ++d;
    }
    // The cancel was delivered before the background, the foreground came later.
    EXPECT_LT(e[6].frame, e[7].frame);
    EXPECT_LE(e[7].frame, e[8].frame);

    // Played back headless on a screen twice the window's size: the same input arrives, in the
    // same frames, at the same design points.
    std::vector<Delivered> replayed;
    {
        HeadlessRuntime runtime({720, 1280}, kDesign);
        runtime.director().runWithScene(listeningScene(replayed));
        runtime.step();
        // One frame gone by here; the recording's input comes later than that.
        ASSERT_GE(e.front().frame, 1);
        LifeApp replayApp;
        InputPlayer player(script, [&](Kind kind) {
            if (kind == Kind::Background) replayApp.applicationDidEnterBackground();
            if (kind == Kind::Foreground) replayApp.applicationWillEnterForeground();
        });
        bool going = true;
        for (int n = 0; going && n < 1000; ++n) {
            going = player.play(long(runtime.director().framesStepped()), runtime.view());
            runtime.step();
        }
        EXPECT_FALSE(going);  // the quit ended it
        EXPECT_EQ(replayApp.backgrounds, 1);
        EXPECT_EQ(replayApp.foregrounds, 1);
    }
    ASSERT_EQ(replayed.size(), live.size());
    for (std::size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(replayed[i].kind, live[i].kind) << i;
        EXPECT_EQ(replayed[i].key, live[i].key) << i;
        EXPECT_NEAR(replayed[i].location.x, live[i].location.x, 1e-3) << i;
        EXPECT_NEAR(replayed[i].location.y, live[i].location.y, 1e-3) << i;
    }
}

TEST_F(RecorderTest, AnUnwritableFileIsRefused) {
    std::string error;
    EXPECT_FALSE(InputRecorder::open(dir_ + "missing/session.txt", window_->view(), &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
