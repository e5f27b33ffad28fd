// The touch script of headless runs: what it accepts, what it refuses (with the line), and how
// its touches reach the view frame by frame.

#include <gtest/gtest.h>

#include "engine/scene/View.h"
#include "host/desktop/TouchScript.h"

namespace {

// Feeds literal script text to parseTouchScript and checks the parsed touches or the reported
// line, then plays parsed touches into a View. A parse result holds either touches or an error
// text. playTouches keeps no position of its own here: the caller passes the index of the next
// unplayed touch and the current frame, and gets back the index to pass next time, so the test
// offers frames in ascending order.
TEST(TouchScript, ReadsTouchesAndSkipsCommentsAndBlankLines) {
    const auto result = parseTouchScript(
        "# a tap and a drag\n"
        "\n"
        "10 down 0 320 700\n"
        "10 up 0 320 700\r\n"
        "12 down 3 1.5 -2e1\n"
        "13 move 3 10 10\n"
        "14 cancel 3 10 10\n");
    ASSERT_TRUE(result.touches) << result.error;
    const auto& t = *result.touches;
    // Seven lines give five touches: the comment and the blank line leave no entry, and the line
    // ending in CRLF still reads as an up.
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].frame, 10);
    EXPECT_EQ(t[0].kind, ScriptedTouch::Kind::Down);
    EXPECT_EQ(t[1].kind, ScriptedTouch::Kind::Up);
    EXPECT_EQ(t[2].finger, 3);
    // -2e1 reads as -20: a coordinate may be fractional, negative or in exponent form.
    EXPECT_EQ(t[2].point, engine::Vec2(1.5f, -20));
    EXPECT_EQ(t[4].kind, ScriptedTouch::Kind::Cancel);
}

TEST(TouchScript, RefusesBadLinesNamingThem) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"1 down 0 1\n", "line 1"},
        {"1 down 0 1 2 3\n", "line 1"},
        {"# ok\n1 press 0 1 2\n", "line 2"},
        {"-1 down 0 1 2\n", "line 1"},
        {"5 down 0 1 2\n4 up 0 1 2\n", "line 2"},
        {"1 down 10 1 2\n", "line 1"},
        {"1 down x 1 2\n", "line 1"},
        {"1 down 0 nan 2\n", "line 1"},
        {"1 down 0 1 inf\n", "line 1"},
        {"1 down 0 1e9 2\n", "line 1"},
        {"1.5 down 0 1 2\n", "line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = parseTouchScript(c.text);
        EXPECT_FALSE(result.touches);
        EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
    }
    // One long comment line has nothing to refuse but its length, one byte over the cap.
    EXPECT_FALSE(parseTouchScript(std::string(kMaxTouchScriptBytes + 1, '#')).touches);
    EXPECT_FALSE(readTouchScript("/nonexistent/touches.txt").touches);
}

TEST(TouchScript, PlaysEachFrameItsOwnTouches) {
    auto view = engine::View::create("test", {720, 1280});
    ASSERT_TRUE(view->setDesignResolutionSize(640, 1136));
    const auto touches =
        *parseTouchScript("3 down 0 320 568\n3 move 0 330 568\n5 up 0 330 568\n").touches;
    std::size_t next = 0;
    next = playTouches(touches, next, 2, *view);
    EXPECT_EQ(next, 0u);
    EXPECT_FALSE(view->hasQueuedInput());
    next = playTouches(touches, next, 3, *view);
    EXPECT_EQ(next, 2u);
    EXPECT_TRUE(view->hasQueuedInput());
    // Frame 4 has no touches and is not offered; the index still leads to the up of frame 5.
    next = playTouches(touches, next, 5, *view);
    EXPECT_EQ(next, 3u);
}

}  // namespace
