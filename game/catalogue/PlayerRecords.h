#pragma once

// The player's long-lived records and the achievements they unlock: first completions per
// catalogue category and overall, day and week streaks of each puzzle, its last completion and
// start times, and the milestones reported to the host's game service. Lobby's
// checkPuzzleCompletedAchievements and setPuzzleStartedTime forward here.
//
// Everything lives in the settings store given; times are whole seconds from engine::clock.
// Achievements go out through PCCompleteAchievement, every time their condition holds (the host
// ignores repeats). Main thread only.

#include <string>

namespace engine {
class SettingsStore;
}

namespace records {

// Updates the records for a puzzle just completed and reports what it unlocks.
// `catalogueCategory` is true for a fetched catalogue category held in the collection (the
// per-category counts and their milestones are kept only for those).
void checkPuzzleCompletedAchievements(engine::SettingsStore& store, const std::string& categoryId,
                                      int puzzleIndex, int gameMode, bool rotationEnabled,
                                      bool catalogueCategory);

// Stores now as the time the player started the puzzle, and flushes.
void setPuzzleStartedTime(engine::SettingsStore& store, const std::string& categoryId,
                          int puzzleIndex);

}  // namespace records
