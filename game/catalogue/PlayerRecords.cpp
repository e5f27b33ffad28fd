/*
 * Turns one finished puzzle into stored counts, streaks and times, and reports the achievements
 * these unlock. The completion call first counts a first-time solve, then compares the stored
 * completion time with now to move the day and week streaks, and only then overwrites that time.
 * Speed, grid mode and rotation are judged afterwards from the arguments and the start time stored
 * by the other public function. The shared state is the settings store, under keys built from
 * category id and puzzle index.
 */
#include "game/catalogue/PlayerRecords.h"

#include <climits>

#include "engine/base/Clock.h"
#include "engine/io/SettingsStore.h"
#include "game/bridge/HostCalls.h"
#include "game/catalogue/CategoryId.h"

namespace records {
namespace {

constexpr const char* kWeeklyCategoryId = category::kPuzzleOfTheWeek;
constexpr const char* kCreateYourOwnId = category::kCreateYourOwn;

constexpr char kFiveSolvedCategoriesKey[] = "5_puzzles_solved_catgories_count";
// The spelling is part of the stored key: correcting it would make existing counts read as zero.
constexpr char kTenSolvedCategoriesKey[] = "10_puzzles_solved_catgories_count";
constexpr char kTotalSolvedKey[] = "total_puzzles_solved";

constexpr double kDay = 86400;
constexpr double kWeek = 604800;
// Fast completion counts only on grids with more than this many pieces per side.
constexpr int kFastCompletionMinMode = 7;

// A milestone: the achievement reported when a count reaches exactly `at`.
struct Milestone {
    int at;
    int achievement;
};
constexpr Milestone kFiveSolvedMilestones[] = {{1, 0}, {3, 1}, {6, 2}};
constexpr Milestone kTenSolvedMilestones[] = {{1, 3}, {3, 4}, {6, 5}};
constexpr Milestone kTotalSolvedMilestones[] = {{1, 27}, {10, 28}, {50, 29}, {200, 30}, {500, 31}};
constexpr Milestone kDayStreakMilestones[] = {{2, 6}, {5, 7}, {14, 8}, {30, 9}, {90, 10}};
constexpr Milestone kWeekStreakMilestones[] = {{2, 12}, {4, 13}, {6, 14}, {8, 15}};

// Elapsed seconds at most `within` give the achievement, the tightest bracket first.
struct Bracket {
    double within;
    int achievement;
};
constexpr Bracket kFastCompletion[] = {{90, 21}, {180, 20}, {300, 19}, {600, 18}};

constexpr int kWeeklyPuzzleCompleted = 11;
constexpr int kCreateYourOwnCompleted = 34;
constexpr int kRotationCompleted = 41;
constexpr int kRotationEightOrNine = 42;
constexpr int kRotationTen = 43;

struct ModeAchievement {
    int gameMode;
    int achievement;
};
// A mode without a row, such as 5 or 7, reports nothing from this table.
constexpr ModeAchievement kModeAchievements[] = {{4, 36}, {6, 37}, {8, 38}, {9, 39}, {10, 40}};

// For example, "is_puzzle_solved", "free_pack" and 3 give "is_puzzle_solved_free_pack_3". Records
// are found again only through this exact form, so changing it would orphan the stored ones.
std::string puzzleKey(const char* name, const std::string& id, int index) {
    return std::string(name) + "_" + id + "_" + std::to_string(index);
}

// Matches on equality, so a threshold is reported when the count lands on it and not for later
// values; this relies on counts rising by one at a time.
template <std::size_t N>
void reportMilestone(const Milestone (&milestones)[N], int value) {
    for (const Milestone& milestone : milestones)
        if (milestone.at == value) PCCompleteAchievement(milestone.achievement);
}

// Adds one to a stored count (a damaged huge value stays put rather than wrapping).
int increment(engine::SettingsStore& store, const std::string& key, int fallback) {
    const int value = store.getIntegerForKey(key, fallback);
    const int next = value < INT_MAX ? value + 1 : value;
    store.setIntegerForKey(key, next);
    return next;
}

void recordFirstCompletion(engine::SettingsStore& store, const std::string& id, int index,
                           bool catalogueCategory) {
    const std::string solvedKey = puzzleKey("is_puzzle_solved", id, index);
    // A puzzle solved before leaves here, so replaying it raises neither the category count nor
    // the total.
    if (store.getBoolForKey(solvedKey, false)) return;
    store.setBoolForKey(solvedKey, true);
    if (catalogueCategory) {
        const int n = increment(store, "total_puzzles_solved_" + id, 0);
        // The category count passes 5 and 10 once each, so a category enters each tally once. When
        // a third category reaches five solved puzzles, that tally becomes 3 and achievement 1 is
        // reported.
        if (n == 5)
            reportMilestone(kFiveSolvedMilestones, increment(store, kFiveSolvedCategoriesKey, 0));
        else if (n == 10)
            reportMilestone(kTenSolvedMilestones, increment(store, kTenSolvedCategoriesKey, 0));
    }
    reportMilestone(kTotalSolvedMilestones, increment(store, kTotalSolvedKey, 0));
}

// One streak rule for days and weeks: within one period nothing changes, from one to two
// periods (both ends included) the streak grows, later it starts again.
template <std::size_t N>
void updateStreak(engine::SettingsStore& store, const std::string& key, double previous,
                  double elapsed, double period, const Milestone (&milestones)[N]) {
    // A previous time of 0 means no completion is stored yet. With a period of 86400, a gap of
    // 100000 seconds turns a streak of 4 into 5 and reports achievement 7, while 172801 restarts
    // it at 1. A negative gap, from a clock set back, leaves the streak alone.
    if (previous == 0 || elapsed > 2 * period) {
        store.setIntegerForKey(key, 1);
    } else if (elapsed >= period) {
        // The fallback of 1 counts the earlier completion, so a missing streak becomes 2.
        reportMilestone(milestones, increment(store, key, 1));
    }
}

void reportFastCompletion(double elapsed) {
    // A start time after now means the clock moved: the time taken is unknown.
    if (elapsed < 0) return;
    for (const Bracket& bracket : kFastCompletion) {
        // Stopping at the first match reports one bracket only: 120 seconds misses 90, fits 180
        // and gives achievement 20.
        if (elapsed <= bracket.within) {
            PCCompleteAchievement(bracket.achievement);
            return;
        }
    }
}

}  // namespace

void checkPuzzleCompletedAchievements(engine::SettingsStore& store, const std::string& categoryId,
                                      int puzzleIndex, int gameMode, bool rotationEnabled,
                                      bool catalogueCategory) {
    // The counts, streaks and times of one completion are kept together.
    engine::SettingsStore::Transaction completion(store);
    recordFirstCompletion(store, categoryId, puzzleIndex, catalogueCategory);

    const std::string completedKey = puzzleKey("puzzle_completed_time", categoryId, puzzleIndex);
    // Must be read before the new time is stored below, or both streaks would see a gap of zero.
    const double previous = store.getDoubleForKey(completedKey, 0);
    const auto now = double(engine::clock::wallSecondsWhole());
    const double elapsed = now - previous;

    updateStreak(store, puzzleKey("complete_puzzle_no_of_days_in_row", categoryId, puzzleIndex),
                 previous, elapsed, kDay, kDayStreakMilestones);
    if (categoryId == kWeeklyCategoryId) PCCompleteAchievement(kWeeklyPuzzleCompleted);
    // Judged on the same gap as the day streak, but independently: after eight days the day streak
    // restarts while the week streak grows.
    updateStreak(store, puzzleKey("complete_puzzle_no_of_weeks_in_row", categoryId, puzzleIndex),
                 previous, elapsed, kWeek, kWeekStreakMilestones);
    store.setDoubleForKey(completedKey, now);

    if (gameMode > kFastCompletionMinMode) {
        const double started =
            store.getDoubleForKey(puzzleKey("puzzle_started_time", categoryId, puzzleIndex), now);
        reportFastCompletion(now - started);
    }
    if (categoryId == kCreateYourOwnId) PCCompleteAchievement(kCreateYourOwnCompleted);
    for (const ModeAchievement& mode : kModeAchievements)
        if (mode.gameMode == gameMode) PCCompleteAchievement(mode.achievement);
    // Adds to the mode achievement above: mode 8 with rotation reports 38, 41 and 42.
    if (rotationEnabled) {
        PCCompleteAchievement(kRotationCompleted);
        if (gameMode == 8 || gameMode == 9)
            PCCompleteAchievement(kRotationEightOrNine);
        else if (gameMode == 10)
            PCCompleteAchievement(kRotationTen);
    }
    completion.commit();
}

// Each call replaces the earlier start, so a completion is timed from the latest one. The key must
// stay the same as the one read at completion.
void setPuzzleStartedTime(engine::SettingsStore& store, const std::string& categoryId,
                          int puzzleIndex) {
    store.setDoubleForKey(puzzleKey("puzzle_started_time", categoryId, puzzleIndex),
                          double(engine::clock::wallSecondsWhole()));
    store.flush();
}

}  // namespace records
