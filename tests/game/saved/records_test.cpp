// Player records and achievements of a completed puzzle: first completions and the category
// milestones, day and week streaks at their exact boundaries, fast-completion brackets, and the
// mode and rotation reports.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/base/Clock.h"
#include "engine/io/SettingsStore.h"
#include "game/catalogue/PlayerRecords.h"
#include "tests/support/GameTestEnvironment.h"

namespace {

// Completes puzzles under a wall clock set by hand, then checks the achievement numbers sent to
// the host and the counters left in the settings store. Time moves only when a test moves it, so
// gaps are exact to the second. Host calls are cleared before each completion, but stored counters
// last for the whole test, so the order of completions matters. Cases that need a clean history
// use an id or index of their own.
constexpr double kStart = 1.7e9;  // any fixed moment

class RecordsTest : public ::testing::Test {
  protected:
    // The body runs after env and now_ are built, so the initial 0 is replaced before any test
    // reads the time.
    RecordsTest() { setNow(kStart); }
    // The override holds a pointer to this fixture, so it must be removed before the fixture goes.
    ~RecordsTest() override { engine::clock::setWallClockOverride({}); }

    void setNow(double seconds) {
        now_ = seconds;
        engine::clock::setWallClockOverride([this] { return now_; });
    }
    // A negative value moves the clock back.
    void later(double seconds) { setNow(now_ + seconds); }

    // Completes a puzzle and returns the achievements reported by that completion alone.
    std::vector<int> complete(const std::string& id, int index, int mode = 4, bool rotation = false,
                              bool catalogue = false) {
        // Must come before the check, or reports from earlier completions would be returned too.
        env.host().calls.clear();
        records::checkPuzzleCompletedAchievements(store(), id, index, mode, rotation, catalogue);
        return env.host().achievements();
    }

    static bool has(const std::vector<int>& got, int number) {
        return std::count(got.begin(), got.end(), number) > 0;
    }
    engine::SettingsStore& store() { return engine::SettingsStore::shared(); }

    GameTestEnvironment env;
    double now_ = 0;
};

TEST_F(RecordsTest, FirstCompletionCountsOnceAndBuiltInCategoriesHaveNoCategoryCount) {
    EXPECT_TRUE(has(complete("free_pack", 1), 27));
    EXPECT_EQ(store().getIntegerForKey("total_puzzles_solved"), 1);
    // Completed with catalogue false, so only the overall total is kept.
    EXPECT_FALSE(store().hasKey("total_puzzles_solved_free_pack"));
    EXPECT_TRUE(store().getBoolForKey("is_puzzle_solved_free_pack_1"));

    // The same id and index again is no first completion: no report 27, and the total stays at 1.
    EXPECT_FALSE(has(complete("free_pack", 1), 27));
    EXPECT_EQ(store().getIntegerForKey("total_puzzles_solved"), 1);
}

TEST_F(RecordsTest, OverallMilestonesAtOneTenAndFifty) {
    // Slot i holds the reports of the i-th completion; slot 0 stays unused.
    std::set<int> reportedAt[51];
    // Each index is new, so each round is a first completion and raises the total by one.
    for (int i = 1; i <= 50; ++i)
        for (int a : complete("free_pack", i))
            if (a >= 27 && a <= 31) reportedAt[i].insert(a);
    for (int i = 1; i <= 50; ++i) {
        SCOPED_TRACE(i);
        // Completions between milestones must report nothing, so the 11th does not repeat 28.
        const std::set<int> expected = i == 1    ? std::set<int>{27}
                                       : i == 10 ? std::set<int>{28}
                                       : i == 50 ? std::set<int>{29}
                                                 : std::set<int>{};
        EXPECT_EQ(reportedAt[i], expected);
    }
}

TEST_F(RecordsTest, CategoryMilestonesAtFiveAndTenCompletions) {
    // Six catalogue categories reach five first completions: 0, 1 and 2 at the 1st, 3rd, 6th.
    std::vector<int> fiveReports;
    for (int c = 1; c <= 6; ++c) {
        const std::string id = "cat_" + std::to_string(c);
        for (int i = 1; i <= 5; ++i)
            for (int a : complete(id, i, 4, false, true))
                if (a <= 5) fiveReports.push_back(a);
        // Each category adds one to this count, on its fifth puzzle.
        EXPECT_EQ(store().getIntegerForKey("5_puzzles_solved_catgories_count"), c);
    }
    // The 2nd, 4th and 5th categories to reach five add no report.
    EXPECT_EQ(fiveReports, (std::vector<int>{0, 1, 2}));

    // Completing the fifth puzzle again counts nothing.
    complete("cat_1", 5, 4, false, true);
    EXPECT_EQ(store().getIntegerForKey("total_puzzles_solved_cat_1"), 5);
    EXPECT_EQ(store().getIntegerForKey("5_puzzles_solved_catgories_count"), 6);

    std::vector<int> tenReports;
    // Five more new puzzles take cat_1 from five to ten.
    for (int i = 6; i <= 10; ++i)
        for (int a : complete("cat_1", i, 4, false, true))
            if (a <= 5) tenReports.push_back(a);
    EXPECT_EQ(tenReports, (std::vector<int>{3}));
    EXPECT_EQ(store().getIntegerForKey("10_puzzles_solved_catgories_count"), 1);
    // Six categories of five make 30, and five more in cat_1 make 35; the repeated puzzle is not
    // counted.
    EXPECT_EQ(store().getIntegerForKey("total_puzzles_solved"), 35);
}

TEST_F(RecordsTest, DayStreakAtItsExactBoundaries) {
    struct Case {
        double gap;
        int streak;
        bool reports6;
    };
    // A day is 86400 s. A gap from one day to two, both ends included, lengthens the streak; one
    // second less leaves it at 1 and one second more starts it again at 1.
    const Case cases[] = {
        {86399, 1, false}, {86400, 2, true}, {172800, 2, true}, {172801, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        // The gap is part of the id, so no case inherits another's streak or completion time.
        const std::string id = "day_" + std::to_string(int(c.gap));
        complete(id, 1);
        EXPECT_EQ(store().getIntegerForKey("complete_puzzle_no_of_days_in_row_" + id + "_1"), 1);
        later(c.gap);
        const std::vector<int> got = complete(id, 1);
        EXPECT_EQ(store().getIntegerForKey("complete_puzzle_no_of_days_in_row_" + id + "_1"),
                  c.streak);
        EXPECT_EQ(has(got, 6), c.reports6);
        // The time is stored whether the streak grew, stayed or began again.
        EXPECT_EQ(store().getDoubleForKey("puzzle_completed_time_" + id + "_1"), now_);
    }
}

TEST_F(RecordsTest, CompletionWithinADayStillMovesTheCompletionTime) {
    complete("free_pack", 2);
    later(23 * 3600);
    complete("free_pack", 2);
    // The default of 1 accepts a missing key as well as a stored 1.
    EXPECT_EQ(store().getIntegerForKey("complete_puzzle_no_of_days_in_row_free_pack_2", 1), 1);
    // 25 hours after the second completion is 90000 s, inside the one-to-two-day range.
    later(25 * 3600);
    EXPECT_TRUE(has(complete("free_pack", 2), 6));
    EXPECT_EQ(store().getIntegerForKey("complete_puzzle_no_of_days_in_row_free_pack_2"), 2);
}

TEST_F(RecordsTest, WeekStreakAtItsExactBoundaries) {
    struct Case {
        double gap;
        int weeks;
        bool reports12;
    };
    // The same rule with a week of 604800 s: from one week to two, both ends included, counts as
    // the next week in a row.
    const Case cases[] = {
        {604799, 1, false}, {604800, 2, true}, {1209600, 2, true}, {1209601, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        const std::string id = "week_" + std::to_string(int(c.gap));
        complete(id, 1);
        later(c.gap);
        const std::vector<int> got = complete(id, 1);
        EXPECT_EQ(store().getIntegerForKey("complete_puzzle_no_of_weeks_in_row_" + id + "_1"),
                  c.weeks);
        EXPECT_EQ(has(got, 12), c.reports12);
        // A week or more apart is never a day streak.
        EXPECT_EQ(store().getIntegerForKey("complete_puzzle_no_of_days_in_row_" + id + "_1"), 1);
    }
}

TEST_F(RecordsTest, FastCompletionBracketsAboveGridSideSeven) {
    struct Case {
        int mode;
        double elapsed;
        int expected;  // -1: none of 18 to 21
    };
    // Upper limits are included: up to 90 s gives 21, up to 180 gives 20, up to 300 gives 19 and
    // up to 600 gives 18. Sides 4 and 6 get none however fast.
    const Case cases[] = {
        {8, 0, 21},   {8, 90, 21},  {9, 91, 20},  {10, 180, 20}, {8, 181, 19},
        {8, 300, 19}, {8, 301, 18}, {8, 600, 18}, {8, 601, -1},  {6, 0, -1},
        {4, 30, -1},  {8, -60, -1},  // a start time after now: the clock moved back
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " after " << c.elapsed);
        ++index;
        // Stored before the clock moves, so that the elapsed time is exactly the case's value.
        records::setPuzzleStartedTime(store(), "fast", index);
        later(c.elapsed);
        std::vector<int> got = complete("fast", index, c.mode);
        std::vector<int> fast;
        std::copy_if(got.begin(), got.end(), std::back_inserter(fast),
                     [](int a) { return a >= 18 && a <= 21; });
        // Comparing the whole list also shows that brackets do not add up: 0 s is within all four
        // limits but reports 21 alone.
        EXPECT_EQ(fast, c.expected < 0 ? std::vector<int>{} : std::vector<int>{c.expected});
        // Puts the clock back, so each case starts from the same moment; after the -60 case this
        // moves it forward.
        later(-c.elapsed);
    }
}

TEST_F(RecordsTest, ModeRotationWeeklyAndOwnPictureReports) {
    struct Case {
        std::string id;
        int mode;
        bool rotation;
        std::set<int> expected;  // among 11, 34 and 36 to 43
    };
    // Sides 4, 6, 8, 9 and 10 report 36 to 40 in turn. The rotated cases add 41, with 42 at sides
    // 8 and 9 or 43 at side 10, so side 8 rotated gives 38, 41 and 42. The last two ids add 11 and
    // 34.
    const Case cases[] = {
        {"free_pack", 4, false, {36}},
        {"free_pack", 6, true, {37, 41}},
        {"free_pack", 8, true, {38, 41, 42}},
        {"free_pack", 9, true, {39, 41, 42}},
        {"free_pack", 10, true, {40, 41, 43}},
        {"free_pack", 10, false, {40}},
        {"puzzle_of_the_week", 4, false, {11, 36}},
        {"create_your_own", 6, false, {34, 37}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.mode << " " << c.rotation);
        // Twice: these are reported on every completion.
        for (int round = 0; round < 2; ++round) {
            std::set<int> got;
            for (int a : complete(c.id, 1, c.mode, c.rotation))
                if (a == 11 || a == 34 || (a >= 36 && a <= 43)) got.insert(a);
            EXPECT_EQ(got, c.expected);
        }
    }
}

TEST_F(RecordsTest, StartedTimeIsStoredDurably) {
    records::setPuzzleStartedTime(store(), "free_pack", 9);
    // Relaunching and reopening from the path makes the value come from disk, not from what the
    // first store held in memory.
    env.relaunchServices();
    ASSERT_TRUE(store().reopen(env.writablePath()));
    EXPECT_EQ(store().getDoubleForKey("puzzle_started_time_free_pack_9"), kStart);
}

}  // namespace
