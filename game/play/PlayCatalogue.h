#pragma once

// What the game scene needs from the catalogue: the fixed category ids, which categories the
// package ships, and the board background chosen by the player. Kept in one small place so that
// the catalogue's own classes can take it over without touching the play code.

#include <string>

#include "game/catalogue/CategoryId.h"

namespace play {

inline constexpr const char* kPremiumPackId = category::kPremiumPack;
inline constexpr const char* kPuzzleOfTheWeekId = category::kPuzzleOfTheWeek;
inline constexpr const char* kCreateYourOwnId = category::kCreateYourOwn;

// The two categories inside the package.
bool isCategoryBundled(const std::string& id);

// The catalogue's English short name of a category (empty when the catalogue lacks it).
std::string categoryShortName(const std::string& id);

// The player records of a finished puzzle and the start time of a fresh one (the records and
// achievements of the catalogue).
void checkPuzzleCompletedAchievements(const std::string& id, int index, int gameMode,
                                      bool rotationEnabled);
void setPuzzleStartedTime(const std::string& id, int index);

// The chosen board background for the current screen profile (the catalogue keeps the choice).
std::string currentBackgroundUrl();

}  // namespace play
