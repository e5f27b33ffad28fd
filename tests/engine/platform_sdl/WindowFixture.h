/*
 * Gives each test a live window wired to the process-wide Director, and turns what comes out of it
 * into plain vectors and counters to compare. A test pushes hand-made SDL events, calls settle()
 * to let the loop deliver them, then checks touches_, keys_ or app_. Pushing alone changes none of
 * these, so an assertion before settle() sees the old state. The Director outlives a test and is
 * therefore reset both before the window is made and after it is gone.
 */
#pragma once

// A real SDL window on the dummy video driver (no display needed), a 360 x 640 frame showing a
// 720 x 1280 design area, a scene that records every touch and key it receives, and an
// application that records its background and foreground calls.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/platform/SdlWindow.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine::testing {

struct TouchRecord {
    EventTouch::Code code;
    int id;
    Vec2 location;  // design units
};

struct KeyRecord {
    KeyCode key;
    bool pressed;
    // Lets a test compare the whole key history with one EXPECT_EQ on vectors.
    bool operator==(const KeyRecord&) const = default;
};

class RecordingApp : public ApplicationDelegate {
  public:
    bool applicationDidFinishLaunching() override {
        ++launches;
        return true;
    }
    // As the game does: the loop stops in the background.
    void applicationDidEnterBackground() override {
        ++backgrounds;
        Director::getInstance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        Director::getInstance().startAnimation();
    }
    int launches = 0, backgrounds = 0, foregrounds = 0;
};

class WindowFixture : public ::testing::Test {
  protected:
    static constexpr Size kWindow{360, 640};
    // Twice the window on both axes, so one window pixel is two design units: window (90, 160) is
    // design (180, 960), as y runs upwards there.
    static constexpr Size kDesign{720, 1280};

    void SetUp() override {
        // Has to come before the window is created, because SDL picks its driver when video
        // starts. The final 1 replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Director::getInstance().reset();
        SdlWindowOptions options;
        options.size = kWindow;
        options.fitToDisplay = false;
        std::string error;
        window_ = SdlWindow::create(options, &error);
        // A failure here leaves SetUp and skips the test body, but TearDown still runs, with
        // window_ null.
        ASSERT_TRUE(window_) << error;
        window_->view().setDesignResolutionSize(kDesign.width, kDesign.height);
        // The window calls app_ through this pointer. As members, app_ would be destroyed before
        // window_, so TearDown drops the window while app_ still lives.
        window_->setApplication(&app_);
        scene_ = Scene::create();
        listenToInput();
        Director::getInstance().runWithScene(scene_);
        settle();
    }

    void TearDown() override {
        window_.reset();
        Director::getInstance().reset();
    }

    // Runs the loop until the events pushed so far have reached the scene and no frame is due.
    void settle() {
        // The cap ends the wait for a scene that has work due on every pass; settle() then returns
        // without a failure of its own.
        for (int pass = 0; pass < 200; ++pass) {
            window_->runOnce(0.05);
            // Work that is due later does not count: with a timer 0.03 s away this is non-zero and
            // settle() returns before it fires.
            const auto work = Director::getInstance().timeUntilNextWork();
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0 &&
                !(work && *work == 0))
                return;
        }
    }

    // SDL_PushEvent copies the event and returns 1 when it was queued. A failed ASSERT leaves just
    // this helper, so the calling test runs on.
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void pushMouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window_->windowId();
        e.button.which = which;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void pushMouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window_->windowId();
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    void pushKey(Uint32 type, SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = window_->windowId();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = key;
        push(e);
    }
    void pushWindowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window_->windowId();
        e.window.event = id;
        push(e);
    }

    unsigned long long framesComposed() const { return Director::getInstance().framesComposed(); }

    std::unique_ptr<SdlWindow> window_;
    RecordingApp app_;
    RefPtr<Scene> scene_;
    std::vector<TouchRecord> touches_;
    std::vector<KeyRecord> keys_;

  private:
    void listenToInput() {
        auto touches = EventListenerTouchAllAtOnce::create();
        touches->setTakesPointerGestures(true);  // everything the view reports
        // Binds one event code per callback. A call can carry several touches and each becomes its
        // own record, which is why one step of a pinch adds two.
        auto record = [this](EventTouch::Code code) {
            return [this, code](const std::vector<Touch*>& list, Event*) {
                for (Touch* t : list)
                    touches_.push_back({code, t->getId(), t->getLocation()});
            };
        };
        touches->onTouchesBegan = record(EventTouch::Code::Began);
        touches->onTouchesMoved = record(EventTouch::Code::Moved);
        touches->onTouchesEnded = record(EventTouch::Code::Ended);
        touches->onTouchesCancelled = record(EventTouch::Code::Cancelled);
        auto keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode k, Event*) { keys_.push_back({k, true}); };
        keys->onKeyReleased = [this](KeyCode k, Event*) { keys_.push_back({k, false}); };
        auto& dispatcher = Director::getInstance().getEventDispatcher();
        dispatcher.addEventListenerWithFixedPriority(touches, 1);
        dispatcher.addEventListenerWithFixedPriority(keys, 1);
    }
};

}  // namespace engine::testing
