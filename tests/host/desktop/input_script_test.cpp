// The input script that runs record and replay: what it accepts, what it refuses (with the
// line), that what it writes reads back the same, and how its events reach the view and the
// application frame by frame.

#include <gtest/gtest.h>

#include "engine/scene/View.h"
#include "host/desktop/InputScript.h"

namespace {

using Kind = ScriptedInput::Kind;
using engine::KeyCode;

// Seven lines give five events. The two on frame 10 show that a frame may repeat and that a line
// ending in \r\n reads like the others.
TEST(InputScript, ReadsTouchesAndSkipsCommentsAndBlankLines) {
    const auto result = parseInputScript(
        "# a tap and a drag\n"
        "\n"
        "10 down 0 320 700\n"
        "10 up 0 320 700\r\n"
        "12 down 3 1.5 -2e1\n"
        "13 move 3 10 10\n"
        "14 cancel 3 10 10\n");
    ASSERT_TRUE(result.script) << result.error;
    // With no size line the frame stays unset, and the points then count as design units, as the
    // playing test below shows.
    EXPECT_FALSE(result.script->frame);
    const auto& t = result.script->events;
    // ASSERT rather than EXPECT, since the lines below index into the events and would run past
    // the end of a shorter list.
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].frame, 10);
    EXPECT_EQ(t[0].kind, Kind::Down);
    EXPECT_EQ(t[1].kind, Kind::Up);
    EXPECT_EQ(t[2].finger, 3);
    // The exponent form is accepted: -2e1 is -2 times 10, so -20. Both coordinates are exact as
    // floats, which is why plain equality works.
    EXPECT_EQ(t[2].point, engine::Vec2(1.5f, -20));
    EXPECT_EQ(t[4].kind, Kind::Cancel);
}

// The size line sets the frame and is no event itself, so eight lines give seven events.
TEST(InputScript, ReadsKeysLifeEventsAndTheFrameSize) {
    const auto result = parseInputScript(
        "size 720x1280\n"
        "0 key down back\n"
        "0 key up arrow-up\n"
        "3 background\n"
        "3 foreground\n"
        "7 down 12 700.5 10\n"
        "8 step 0.25\n"
        "9 quit\n");
    ASSERT_TRUE(result.script) << result.error;
    ASSERT_TRUE(result.script->frame);
    EXPECT_EQ(*result.script->frame, engine::Size(720, 1280));
    const auto& e = result.script->events;
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(e[0].kind, Kind::KeyDown);
    EXPECT_EQ(e[0].key, KeyCode::Back);
    EXPECT_EQ(e[1].kind, Kind::KeyUp);
    // In "key up arrow-up" the first "up" is the action and "arrow-up" the key, so the arrow key
    // has a name that cannot be mistaken for the action.
    EXPECT_EQ(e[1].key, KeyCode::Up);
    EXPECT_EQ(e[2].kind, Kind::Background);
    EXPECT_EQ(e[3].kind, Kind::Foreground);
    EXPECT_EQ(e[4].finger, 12);  // a pinch finger of the window
    EXPECT_EQ(e[5].kind, Kind::Step);
    EXPECT_EQ(e[5].seconds, 0.25f);
    EXPECT_EQ(e[6].kind, Kind::Quit);
    EXPECT_EQ(e[6].frame, 9);
}

TEST(InputScript, RefusesBadLinesNamingThem) {
    // Each text has one bad line, and `says` is the place the error must name. The rows go through
    // wrong word counts, a frame that goes backwards, fingers outside 0 to 15, numbers that are
    // not finite or too large, unknown words, and a size line that is malformed, repeated or
    // placed after an event.
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"1 down 0 1\n", "line 1"},
        {"1 down 0 1 2 3\n", "line 1"},
        {"# ok\n1 press 0 1 2\n", "line 2"},
        {"-1 down 0 1 2\n", "line 1"},
        {"5 down 0 1 2\n4 up 0 1 2\n", "line 2"},
        {"1 down 16 1 2\n", "line 1"},
        {"1 down -1 1 2\n", "line 1"},
        {"1 down x 1 2\n", "line 1"},
        {"1 down 0 nan 2\n", "line 1"},
        {"1 down 0 1 inf\n", "line 1"},
        {"1 down 0 1e9 2\n", "line 1"},
        {"1.5 down 0 1 2\n", "line 1"},
        {"100000001 quit\n", "line 1"},
        {"99999999999999999999 quit\n", "line 1"},
        {"1 key press back\n", "line 1"},
        {"1 key down home\n", "line 1"},
        {"1 key down\n", "line 1"},
        {"1 key down back now\n", "line 1"},
        {"1 quit now\n", "line 1"},
        {"1 background 0 1 2\n", "line 1"},
        {"1 step\n", "line 1"},
        {"1 step -0.1\n", "line 1"},
        {"1 step nan\n", "line 1"},
        {"1 step 3601\n", "line 1"},
        {"1 step 0.1 0.2\n", "line 1"},
        {"size 0x1280\n", "line 1"},
        {"size 720x4097\n", "line 1"},
        {"size 720\n", "line 1"},
        {"size 720x1280 1\n", "line 1"},
        {"size 720x1280\nsize 720x1280\n", "line 2"},
        {"1 quit\nsize 720x1280\n", "line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = parseInputScript(c.text);
        EXPECT_FALSE(result.script);
        EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
    }
}

TEST(InputScript, RefusesOversizedFilesAndLines) {
    EXPECT_FALSE(parseInputScript(std::string(kMaxInputScriptBytes + 1, '#')).script);
    // A long comment is refused as well: no line may be longer than the bound.
    const auto longLine = parseInputScript("1 quit\n#" + std::string(kMaxInputScriptLine, ' '));
    EXPECT_FALSE(longLine.script);
    EXPECT_NE(longLine.error.find("line 2"), std::string::npos) << longLine.error;
    // With its '#' this line is exactly kMaxInputScriptLine long and passes, while the one above
    // is a single character longer. It also shows that the last line needs no newline and that a
    // script without events is still a script.
    EXPECT_TRUE(parseInputScript("#" + std::string(kMaxInputScriptLine - 1, ' ')).script);
    // A file that cannot be opened comes back as a result without a script, just as bad text does.
    EXPECT_FALSE(readInputScript("/nonexistent/touches.txt").script);
    std::string many;
    // The <= makes one line more than kMaxScriptedInputs. Repeated quits on one frame are in
    // order, so the count is the only thing to refuse.
    for (std::size_t i = 0; i <= kMaxScriptedInputs; ++i)
        many += "1 quit\n";
    const auto tooMany = parseInputScript(many);
    EXPECT_FALSE(tooMany.script);
    EXPECT_NE(tooMany.error.find("too many"), std::string::npos) << tooMany.error;
}

TEST(InputScript, WrittenLinesReadBackTheSame) {
    // Frames must not decrease from row to row, or the parser refuses the text. Values such as
    // 0.1f and 1.0f / 3 have no short exact decimal form, so the writer has to print enough digits
    // to restore the same float. The last row checks that kMaxScriptFrame itself is still allowed.
    const ScriptedInput written[] = {
        {0, Kind::Down, 0, {0.1f, 1279.999f}, KeyCode::None},
        {4, Kind::Move, 12, {-3.25f, 1e-3f}, KeyCode::None},
        {4, Kind::Up, 15, {719.5f, 640}, KeyCode::None},
        {5, Kind::Cancel, 1, {1.0f / 3, 2.0f / 3}, KeyCode::None},
        {6, Kind::KeyDown, 0, {}, KeyCode::Backspace},
        {6, Kind::KeyUp, 0, {}, KeyCode::Right},
        {7, Kind::Background, 0, {}, KeyCode::None},
        {7, Kind::Foreground, 0, {}, KeyCode::None},
        {7, Kind::Step, 0, {}, KeyCode::None, 0.0166927651f},
        {8, Kind::Step, 0, {}, KeyCode::None, 0},
        {kMaxScriptFrame, Kind::Quit, 0, {}, KeyCode::None},
    };
    // The size line has to come first: the parser refuses one that follows an event.
    std::string text = sizeLine({720, 1280});
    for (const auto& input : written)
        text += inputLine(input);
    const auto read = parseInputScript(text);
    ASSERT_TRUE(read.script) << read.error << "\n" << text;
    EXPECT_EQ(*read.script->frame, engine::Size(720, 1280));
    ASSERT_EQ(read.script->events.size(), std::size(written));
    for (std::size_t i = 0; i < std::size(written); ++i) {
        SCOPED_TRACE(inputLine(written[i]));
        const ScriptedInput& back = read.script->events[i];
        EXPECT_EQ(back.frame, written[i].frame);
        EXPECT_EQ(back.kind, written[i].kind);
        EXPECT_EQ(back.key, written[i].key);
        EXPECT_EQ(back.seconds, written[i].seconds);
        // Only the first four rows are touches; the other kinds write no finger or point, so there
        // is nothing to compare. A new touch row belongs among these, with the bound raised.
        if (i < 4) {
            EXPECT_EQ(back.finger, written[i].finger);
            EXPECT_EQ(back.point, written[i].point);  // bit for bit
        }
    }
    // keyNamed has to undo keyName for each of these keys, so a key without a name, or two that
    // share one, would fail here.
    for (KeyCode key : {KeyCode::Back, KeyCode::Menu, KeyCode::Enter, KeyCode::Space,
                        KeyCode::Escape, KeyCode::Left, KeyCode::Up, KeyCode::Down, KeyCode::Other})
        EXPECT_EQ(keyNamed(keyName(key)), key) << keyName(key);
}

// Collects what the view hands on, in design units.
struct Delivered {
    std::vector<std::pair<engine::View::InputKind, engine::TouchPoint>> touches;
    std::vector<KeyCode> keys;
};

// `out` is held by reference, so it must outlive the input the view hands on.
void observe(engine::View& view, Delivered& out) {
    view.setInputObserver([&out](engine::View::InputKind kind,
                                 const std::vector<engine::TouchPoint>& points, KeyCode key) {
        // A call without points is a key. A call with several points adds one entry for each, so
        // touches.size() counts points, not calls.
        if (points.empty()) out.keys.push_back(key);
        for (const auto& p : points)
            out.touches.push_back({kind, p});
    });
}

TEST(InputScript, PlaysEachFrameItsOwnEventsAndStopsAtQuit) {
    auto view = engine::View::create("test", {720, 1280});
    ASSERT_TRUE(view->setDesignResolutionSize(640, 1136));
    Delivered delivered;
    observe(*view, delivered);
    std::vector<Kind> life;
    // Touches and keys go to the view, while background, foreground and quit go to the callback.
    // The touch at frame 6 stands after the quit on purpose.
    InputPlayer player(*parseInputScript("2 step 0.5\n3 down 0 320 568\n3 move 0 330 568\n"
                                         "4 background\n4 foreground\n5 key down menu\n"
                                         "5 up 0 330 568\n5 step 0\n6 quit\n6 up 1 0 0\n")
                            .script,
                       [&life](Kind kind) { life.push_back(kind); });
    EXPECT_TRUE(player.play(2, *view));
    EXPECT_TRUE(delivered.touches.empty());
    EXPECT_EQ(player.step(), 0.5f);
    EXPECT_TRUE(player.play(3, *view));
    // Frame 3 has no step line, and the 0.5 of frame 2 does not carry over: step() is empty again.
    EXPECT_FALSE(player.step());  // the interval
    ASSERT_EQ(delivered.touches.size(), 2u);
    // Design units become the view's frame pixels.
    EXPECT_EQ(delivered.touches[0].first, engine::View::InputKind::Began);
    // 320,568 is the middle of the 640 x 1136 design, so it arrives at the middle of the 720 x
    // 1280 frame, 360,640.
    EXPECT_EQ(delivered.touches[0].second.position, engine::Vec2(360, 640));
    EXPECT_TRUE(life.empty());
    // Frame 4 is skipped over, yet its background and foreground are still played, in order,
    // before the events of frame 5.
    EXPECT_TRUE(player.play(5, *view));
    // A step of 0 is a value of its own, not the same as no step: an empty result would not equal
    // 0.0f.
    EXPECT_EQ(player.step(), 0.0f);
    EXPECT_EQ(life, (std::vector<Kind>{Kind::Background, Kind::Foreground}));
    EXPECT_EQ(delivered.keys, std::vector<KeyCode>{KeyCode::Menu});
    EXPECT_EQ(delivered.touches.size(), 3u);
    EXPECT_FALSE(player.finished());
    // The quit ends the replay: what follows it is never played.
    EXPECT_FALSE(player.play(100, *view));
    EXPECT_EQ(life.back(), Kind::Quit);
    EXPECT_EQ(delivered.touches.size(), 3u);
}

TEST(InputScript, WhatComesInTheBackgroundIsPlayedAtOnce) {
    // The game steps no frames in the background, so a later frame there would never come.
    auto view = engine::View::create("test", {720, 1280});
    std::vector<Kind> life;
    InputPlayer player(*parseInputScript("4 background\n9 down 0 1 1\n50 foreground\n"
                                         "60 key down back\n")
                            .script,
                       [&life](Kind kind) { life.push_back(kind); });
    // Playing frame 4 goes into the background and then takes frames 9 and 50 without waiting for
    // them. The foreground event ends that, so the key of frame 60 waits for its frame.
    EXPECT_TRUE(player.play(4, *view));
    EXPECT_EQ(life, (std::vector<Kind>{Kind::Background, Kind::Foreground}));
    EXPECT_TRUE(view->hasQueuedInput());  // the touch of frame 9
    EXPECT_FALSE(player.finished());      // back in the foreground, frames count again
    EXPECT_TRUE(player.play(59, *view));
    EXPECT_FALSE(player.finished());
    EXPECT_TRUE(player.play(60, *view));
    EXPECT_TRUE(player.finished());
}

TEST(InputScript, FramePixelsOfAnotherFrameLandOnTheSameDesignPoint) {
    // Recorded on a 720 x 1280 frame, replayed on a window half that size.
    auto view = engine::View::create("test", {360, 640});
    ASSERT_TRUE(view->setDesignResolutionSize(640, 1136));
    Delivered delivered;
    observe(*view, delivered);
    // The callback can be empty because this script has no background, foreground or quit event.
    InputPlayer player(*parseInputScript("size 720x1280\n0 down 2 700 100\n").script, {});
    EXPECT_TRUE(player.play(0, *view));
    ASSERT_EQ(delivered.touches.size(), 1u);
    EXPECT_EQ(delivered.touches[0].second.id, 2);
    // The size line makes the point pixels of a 720 x 1280 frame, so it is scaled to the real one:
    // 700 * 360 / 720 = 350 and 100 * 640 / 1280 = 50. Taken as design units, 700 would lie
    // outside the design width of 640.
    EXPECT_EQ(delivered.touches[0].second.position, engine::Vec2(350, 50));
    EXPECT_TRUE(player.finished());
}

}  // namespace
