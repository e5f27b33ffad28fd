// SDL input as the game sees it: the mouse as one finger, touch-screen fingers, the wheel and a
// touchpad pinch as two synthetic fingers about the pointer, and the keys that mean "back".

#include <algorithm>
#include <cmath>

#include "tests/engine/platform_sdl/WindowFixture.h"

using namespace engine;
using namespace engine::testing;
using Code = EventTouch::Code;

namespace {

class SdlInputTest : public WindowFixture {
  protected:
    // Window coordinates of a 360 x 640 window in the 720 x 1280 design area (y up).
    static Vec2 design(float x, float y) { return {x * 2, 1280 - y * 2}; }

    // The index counts from the last touches_.clear(). The ASSERT stops this helper before it
    // reads past the end, while the test itself goes on to its next line.
    void expectTouch(std::size_t index, Code code, int id, Vec2 location) {
        ASSERT_LT(index, touches_.size());
        const TouchRecord& t = touches_[index];
        EXPECT_EQ(t.code, code) << "touch " << index;
        EXPECT_EQ(t.id, id) << "touch " << index;
        EXPECT_NEAR(t.location.x, location.x, 0.01) << "touch " << index;
        EXPECT_NEAR(t.location.y, location.y, 0.01) << "touch " << index;
    }

    void pushWheel(float steps, int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = window_->windowId();
        // The cast cuts towards zero, so a step of 0.25 arrives as y = 0 and preciseY = 0.25. The
        // fractional case can thus be seen through preciseY alone.
        e.wheel.y = int(steps);
        e.wheel.preciseY = steps;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        push(e);
    }

    // The began and the moved distance of a pinch, and where it is centred, in design units.
    struct PinchSeen {
        float beganDistance = 0, movedDistance = 0;
        Vec2 centre;
        bool ended = false;
    };
    // Sums up touches_ as one pinch. The centre adds up all Began records, so a test that makes a
    // second pinch has to clear touches_ first.
    PinchSeen pinchSeen() const {
        PinchSeen seen;
        // Measures between the last two records with this code, which are the two fingers of the
        // latest step. After several notches that is the final spread; with fewer than two records
        // it is 0.
        auto distanceOf = [&](Code code) {
            std::vector<Vec2> at;
            for (const TouchRecord& t : touches_)
                if (t.code == code) at.push_back(t.location);
            if (at.size() < 2) return 0.0f;
            const Vec2 a = at[at.size() - 2], b = at.back();
            return std::hypot(a.x - b.x, a.y - b.y);
        };
        seen.beganDistance = distanceOf(Code::Began);
        seen.movedDistance = distanceOf(Code::Moved);
        for (const TouchRecord& t : touches_) {
            // Half of each of the two starting points adds up to their midpoint. For a wheel turn
            // at window (100, 200) that should be design (200, 880).
            if (t.code == Code::Began) seen.centre = seen.centre + t.location * 0.5f;
            if (t.code == Code::Ended) seen.ended = true;
        }
        return seen;
    }

    // Runs the loop until the pinch fingers have lifted (they do after a short pause).
    void waitForPinchRelease() {
        // Each pass may sleep up to a second but wakes for due work, so the wait is about as long
        // as the pause. Fifty passes bound it if no finger lifts.
        for (int pass = 0; pass < 50 && !pinchSeen().ended; ++pass)
            window_->runOnce(1.0);
    }
};

// The press at (90, 160) becomes design (180, 960) and the release at (180, 320) becomes (360,
// 640). All three records carry id 0, the mouse's finger.
TEST_F(SdlInputTest, MouseDragIsOneFingerInDesignUnits) {
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 90, 160);
    pushMouseMotion(180, 320);
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 180, 320);
    settle();

    ASSERT_EQ(touches_.size(), 3u);
    expectTouch(0, Code::Began, 0, design(90, 160));
    expectTouch(1, Code::Moved, 0, design(180, 320));
    expectTouch(2, Code::Ended, 0, design(180, 320));
}

TEST_F(SdlInputTest, MouseEventsThatAreNotAFingerAreIgnored) {
    // Motion with no button down, releases never pressed, and the mouse events that SDL makes
    // up from touches.
    pushMouseMotion(10, 10);
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 20, 20);
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 20, 20);
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 20, 20);
    // These four carry the mouse id SDL gives to events made up from touches. Taking them too
    // would count a finger twice, since it also arrives as finger events.
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 30, SDL_TOUCH_MOUSEID);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 30, SDL_TOUCH_MOUSEID);
    pushMouseMotion(40, 40, SDL_TOUCH_MOUSEID);
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 40, 40, SDL_TOUCH_MOUSEID);
    settle();
    EXPECT_TRUE(touches_.empty());
    EXPECT_TRUE(keys_.empty());
}

TEST_F(SdlInputTest, TouchScreenFingersGetTheirOwnIds) {
    // SDL gives finger positions as fractions of the window, not pixels. The point (0.25, 0.25) is
    // design x = 0.25 * 720 = 180 and y = 1280 - 0.25 * 1280 = 960.
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 77;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = window_->windowId();
        push(e);
    };
    // SDL's finger ids can be any number. They are mapped to small ids from 1 up in order of
    // arrival, 500 to 1 and 501 to 2, which leaves 0 to the mouse.
    finger(SDL_FINGERDOWN, 500, 0.25f, 0.25f);
    finger(SDL_FINGERDOWN, 501, 0.75f, 0.5f);
    finger(SDL_FINGERMOTION, 501, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 500, 0.25f, 0.25f);
    finger(SDL_FINGERUP, 501, 0.5f, 0.5f);
    finger(SDL_FINGERMOTION, 501, 0.1f, 0.1f);  // lifted: nothing
    settle();

    // Six events give five records, because the last motion belongs to a finger that is already
    // up.
    ASSERT_EQ(touches_.size(), 5u);
    expectTouch(0, Code::Began, 1, {180, 960});
    expectTouch(1, Code::Began, 2, {540, 640});
    expectTouch(2, Code::Moved, 2, {360, 640});
    expectTouch(3, Code::Ended, 1, {180, 960});
    expectTouch(4, Code::Ended, 2, {360, 640});

    // A lifted finger's id is free again.
    finger(SDL_FINGERDOWN, 900, 0.5f, 0.5f);
    settle();
    // The earlier records were kept, so this is index 5. Both ids are free by now and the new
    // finger gets the lower one.
    expectTouch(5, Code::Began, 1, {360, 640});
}

TEST_F(SdlInputTest, WheelPinchesAboutThePointerAndLiftsAfterAPause) {
    struct Case {
        const char* name;
        float steps;
        bool spreads;
    };
    // Positive steps spread the fingers and negative ones close them. The last case makes sure
    // that less than a whole notch still has an effect.
    const Case cases[] = {{"away from the player zooms in", 1, true},
                          {"towards the player zooms out", -2, false},
                          {"a fractional touchpad scroll", 0.25f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Records left from the previous case would be added into the centre and would already
        // show an Ended.
        touches_.clear();
        pushWheel(c.steps, 100, 200);
        settle();
        PinchSeen seen = pinchSeen();
        EXPECT_GT(seen.beganDistance, 0);
        EXPECT_NEAR(seen.centre.x, design(100, 200).x, 0.01);
        EXPECT_NEAR(seen.centre.y, design(100, 200).y, 0.01);
        if (c.spreads)
            EXPECT_GT(seen.movedDistance, seen.beganDistance);
        else
            EXPECT_LT(seen.movedDistance, seen.beganDistance);
        // The fingers are still down here: their lift is due later, and settle() does not wait for
        // work that is not due yet.
        EXPECT_FALSE(seen.ended);
        // Without this wait the next case would carry on the same pinch instead of starting one
        // with its own Began records.
        waitForPinchRelease();
        EXPECT_TRUE(pinchSeen().ended);
    }
}

TEST_F(SdlInputTest, WheelNotchesInARowAreOnePinch) {
    pushWheel(1, 100, 200);
    pushWheel(1, 100, 200);
    pushWheel(1, 100, 200);
    settle();
    // The records come in pairs: 0 and 1 are Began, 2 and 3 the first notch, 4 and 5 the second, 6
    // and 7 the third. The spread check below compares the third notch with the first.
    int began = 0, moved = 0;
    for (const TouchRecord& t : touches_) {
        began += t.code == Code::Began;
        moved += t.code == Code::Moved;
    }
    EXPECT_EQ(began, 2);  // two fingers, once
    EXPECT_EQ(moved, 6);  // both fingers, each notch
    // Each notch spreads them further.
    EXPECT_GT(std::abs(touches_[7].location.x - touches_[6].location.x),
              std::abs(touches_[3].location.x - touches_[2].location.x));
}

TEST_F(SdlInputTest, TouchpadPinchGestureBecomesAPinchAboutThePointer) {
    // With no button down this makes no touch, but it tells the window where the pointer is. The
    // gesture's own position stays zero, so the expected centre, design (240, 680), can come from
    // this motion alone.
    pushMouseMotion(120, 300);
    SDL_Event e{};
    e.type = SDL_MULTIGESTURE;
    e.mgesture.touchId = 42;  // not a touch screen
    e.mgesture.numFingers = 2;
    // A negative distance means the fingers moved together, so the moved pair has to be closer
    // than the began pair.
    e.mgesture.dDist = -0.01f;
    push(e);
    settle();
    PinchSeen seen = pinchSeen();
    EXPECT_LT(seen.movedDistance, seen.beganDistance);
    EXPECT_NEAR(seen.centre.x, design(120, 300).x, 0.01);
    EXPECT_NEAR(seen.centre.y, design(120, 300).y, 0.01);

    // Three-finger gestures are not a pinch.
    waitForPinchRelease();
    // The lift has to be recorded before this clear. If it came later, its Ended records would
    // land in the vector that is expected to stay empty.
    touches_.clear();
    // The rest of the event is unchanged, so the finger count alone decides that it is dropped.
    e.mgesture.numFingers = 3;
    push(e);
    settle();
    EXPECT_TRUE(touches_.empty());
}

// One notch gives two Began and two Moved records, 0 to 3. The press then lifts both fingers at 4
// and 5 without waiting for the pause, and the mouse finger starts at 6, so the two kinds of touch
// do not overlap.
TEST_F(SdlInputTest, PressingTheMouseEndsAPinchFirst) {
    pushWheel(1, 100, 200);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 50);
    settle();
    ASSERT_GE(touches_.size(), 7u);
    EXPECT_EQ(touches_[4].code, Code::Ended);
    EXPECT_EQ(touches_[5].code, Code::Ended);
    expectTouch(6, Code::Began, 0, design(50, 50));
}

TEST_F(SdlInputTest, RightClickIsATapWhereItWentDown) {
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 90, 160);
    pushMouseMotion(120, 200);                                        // a tap does not move
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 120, 200);  // its finger is taken
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 120, 200);
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 200);
    settle();
    ASSERT_EQ(touches_.size(), 2u);
    // Both records carry the press point, design (180, 960), although the button came up at window
    // (120, 200). The motion and the left button in between leave no record.
    expectTouch(0, Code::Began, 0, design(90, 160));
    expectTouch(1, Code::Ended, 0, design(90, 160));

    // During a left drag a right click does nothing.
    touches_.clear();
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10);
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 10);
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10);
    settle();
    // The two records are the left finger's own Began and Ended. A right click that was let
    // through would add to them.
    ASSERT_EQ(touches_.size(), 2u);
    EXPECT_EQ(touches_[1].code, Code::Ended);
}

TEST_F(SdlInputTest, MiddleDragIsAPointerGestureFingerThatFollowsThePointer) {
    pushWheel(1, 100, 200);  // a pinch on: the pan ends it first
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 100, 200);
    pushMouseMotion(130, 260);
    pushWheel(1, 130, 260);  // no zoom while panning
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 130, 260);
    settle();
    // The pan is picked out by its touch id, because touches_ also holds the pinch from the first
    // wheel turn.
    std::vector<TouchRecord> pan;
    for (const TouchRecord& t : touches_)
        if (t.id == kLastPointerGestureTouchId) pan.push_back(t);
    ASSERT_EQ(pan.size(), 3u);
    EXPECT_EQ(pan[0].code, Code::Began);
    EXPECT_EQ(pan[1].code, Code::Moved);
    EXPECT_NEAR(pan[1].location.x, design(130, 260).x, 0.01);
    EXPECT_EQ(pan[2].code, Code::Ended);
    // The pinch's two fingers ended before the pan began, and no second pinch started.
    EXPECT_EQ(std::count_if(touches_.begin(), touches_.end(),
                            [](const TouchRecord& t) { return t.code == Code::Began; }),
              3);
    // These touches differ in nothing but their id, so the answer has to come from the id.
    for (int id :
         {kFirstPointerGestureTouchId, kFirstPointerGestureTouchId + 1, kLastPointerGestureTouchId})
        EXPECT_TRUE(Touch::create(id, {}, {})->isPointerGesture()) << id;
    EXPECT_FALSE(Touch::create(0, {}, {})->isPointerGesture());

    // Held while the window loses focus: cancelled.
    touches_.clear();
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 100, 200);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    settle();
    ASSERT_EQ(touches_.size(), 2u);
    // The pointer did not move after the press, so the cancel is at the press point, design (200,
    // 880).
    expectTouch(1, Code::Cancelled, kLastPointerGestureTouchId, design(100, 200));
}

TEST_F(SdlInputTest, BackKeys) {
    struct Case {
        const char* name;
        // Called with true for down and false for up. This lets the mouse's back button share the
        // table with the real keys, though it arrives as a different kind of event.
        std::function<void(bool down)> press;
    };
    const Case cases[] = {
        {"Escape", [&](bool down) { pushKey(down ? SDL_KEYDOWN : SDL_KEYUP, SDLK_ESCAPE); }},
        {"Backspace", [&](bool down) { pushKey(down ? SDL_KEYDOWN : SDL_KEYUP, SDLK_BACKSPACE); }},
        {"AC Back", [&](bool down) { pushKey(down ? SDL_KEYDOWN : SDL_KEYUP, SDLK_AC_BACK); }},
        {"mouse back button",
         [&](bool down) {
             pushMouseButton(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, SDL_BUTTON_X1, 5, 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keys_.clear();
        c.press(true);
        c.press(false);
        settle();
        EXPECT_EQ(keys_, (std::vector<KeyRecord>{{KeyCode::Back, true}, {KeyCode::Back, false}}));
        // Matters most for the mouse button, which must come out as a key and not also as a
        // finger.
        EXPECT_TRUE(touches_.empty());
    }
}

TEST_F(SdlInputTest, HeldKeyIsOnePressAndUnmappedKeysAreDropped) {
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE, true);
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE, true);
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    // A key without a mapping gives neither a press nor a release, so keys_ still holds just the
    // Escape pair.
    pushKey(SDL_KEYDOWN, SDLK_q);
    pushKey(SDL_KEYUP, SDLK_q);
    settle();
    EXPECT_EQ(keys_, (std::vector<KeyRecord>{{KeyCode::Back, true}, {KeyCode::Back, false}}));
}

TEST_F(SdlInputTest, LosingFocusCancelsTheFingersDown) {
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 90, 160);
    pushMouseMotion(100, 170);
    pushWheel(1, 200, 300);  // ignored while the mouse finger is down
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    settle();
    ASSERT_EQ(touches_.size(), 3u);
    // The cancel comes at the last known place, window (100, 170) or design (200, 940), not where
    // the press was. Exactly three records also shows that the wheel started no pinch.
    expectTouch(2, Code::Cancelled, 0, design(100, 170));
    EXPECT_EQ(app_.backgrounds, 1);

    // Its release after coming back is not a stray end.
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // The finger was given up with the cancel, so this release has no touch to end and the count
    // stays at 3.
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 170);
    settle();
    EXPECT_EQ(touches_.size(), 3u);
}

}  // namespace
