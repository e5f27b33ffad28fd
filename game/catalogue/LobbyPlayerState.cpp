// Lobby: what it keeps for the player in the settings store (the chosen board background, the
// weekly puzzle released so far, the create-your-own numbering, the puzzle records) and the
// clocks the weekly calendar reads.

#include <algorithm>
#include <cstdio>

#include "engine/base/Clock.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "game/app/MivoGame.h"
#include "game/bridge/HostCalls.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "game/catalogue/PlayerRecords.h"

namespace {

constexpr char kCurrentBgKey[] = "current_bg";
constexpr int kAchievementBackgroundChosen = 35;

constexpr char kWeeklyIdxKey[] = "puzzle_of_the_week_idx";
constexpr char kWeeklyTimeKey[] = "puzzle_of_the_week_scheduled_time";
constexpr std::size_t kMaxWeeklyListBytes = 64 * 1024;

constexpr char kCreateYourOwnIdxKey[] = "create_your_own_idx";
constexpr char kTotalCYOPuzzlesKey[] = "total_cyo_puzzles_count";

std::string deletedKey(const std::string& categoryId, int index) {
    return "puzzle_deleted_" + categoryId + "_" + std::to_string(index);
}

// Background folders by screen profile.
const char* backgroundFolder(PLATFORM profile) {
    switch (profile) {
        case PLATFORM_16_9:
            return "iphone5";
        case PLATFORM_16_10:
            return "android";
        case PLATFORM_3_2:
            return "iphone";
        default:
            return "ipad";
    }
}

}  // namespace

// ---- backgrounds

int Lobby::getCurrentBg() const {
    const int n = settings_->getIntegerForKey(kCurrentBgKey, 1);
    return n >= 1 && n <= bgCount_ ? n : 1;
}

void Lobby::setCurrentBg(int n) {
    if (n < 1 || n > bgCount_) return;
    settings_->setIntegerForKey(kCurrentBgKey, n);
    settings_->flush();
    if (n != 1) PCCompleteAchievement(kAchievementBackgroundChosen);
}

std::string Lobby::getCurrentBgUrl() const {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", getCurrentBg());
    return std::string("bg/") + backgroundFolder(MivoGame::sharedGame()->getDeviceType()) + "/bg" +
           number + ".webp";
}

// ---- weekly puzzle

void Lobby::loadPuzzleOfTheWeek() {
    const std::string path = "puzzles/" + puzzleOfTheWeekId_ + "/" + puzzleOfTheWeekId_ + ".json";
    const auto text =
        engine::FileUtils::shared().getStringFromFile(path, nullptr, kMaxWeeklyListBytes);
    if (!text) return;
    auto ids = parseWeeklyList(*text);
    // A damaged list leaves the first puzzle open and the default count.
    if (!ids) return;
    puzzleOfTheWeekSize_ = static_cast<int>(ids->size());
    puzzleOfTheWeekCategories_ = std::move(*ids);
    calculatePuzzleOfTheWeek();
}

void Lobby::calculatePuzzleOfTheWeek() {
    const auto now = static_cast<double>(getTimeInSecNow());
    const double last = settings_->getDoubleForKey(kWeeklyTimeKey, 0);
    // A damaged stored index must not open puzzles that do not exist or none at all.
    const int stored = std::clamp(settings_->getIntegerForKey(kWeeklyIdxKey, 1), 1,
                                  std::max(1, puzzleOfTheWeekSize_));
    puzzleOfTheWeekIdx_ = stored;

    if (last == 0) {
        settings_->setDoubleForKey(kWeeklyTimeKey, now);
        settings_->flush();
        PCScheduleWeeklyPuzzleAvailableAlarm();
        return;
    }
    if (last > now) {
        // The clock went back past the last release: count the week from now rather than wait
        // for a moment that may be years away.
        settings_->setDoubleForKey(kWeeklyTimeKey, now);
        settings_->flush();
        if (stored < puzzleOfTheWeekSize_) PCScheduleWeeklyPuzzleAvailableAlarm();
        return;
    }
    if (now - last < kWeeklyReleaseInterval) return;

    const int next = stored + 1;
    if (next > puzzleOfTheWeekSize_) return;
    puzzleOfTheWeekIdx_ = next;
    settings_->setIntegerForKey(kWeeklyIdxKey, next);
    settings_->setDoubleForKey(kWeeklyTimeKey, now);
    settings_->flush();
    if (next < puzzleOfTheWeekSize_) PCScheduleWeeklyPuzzleAvailableAlarm();
}

std::string Lobby::getPuzzleOfTheWeekId(int n) const {
    if (n < 1 || n > static_cast<int>(puzzleOfTheWeekCategories_.size())) return {};
    return puzzleOfTheWeekCategories_[n - 1];
}

// ---- create-your-own bookkeeping

void Lobby::incrCreateYourIdx() {
    const int count = getTotalCYOPuzzles();
    ++createYourOwnNextIdx_;
    // The next number and the count go together, or a photo could take a used number.
    engine::SettingsStore::Transaction numbering(*settings_);
    settings_->setIntegerForKey(kCreateYourOwnIdxKey, createYourOwnNextIdx_);
    settings_->setIntegerForKey(kTotalCYOPuzzlesKey, count + 1);
    numbering.commit();
}

int Lobby::getTotalCYOPuzzles() const {
    const int given = createYourOwnNextIdx_ - 1;
    return std::clamp(settings_->getIntegerForKey(kTotalCYOPuzzlesKey, given), 0, given);
}

bool Lobby::isPuzzleDeleted(int index) const {
    return settings_->getBoolForKey(deletedKey(createYourOwnId_, index), false);
}

void Lobby::setPuzzleDeleted(int index) {
    // Deleting twice (or a puzzle never made) would count one puzzle off twice.
    if (index < 1 || index >= createYourOwnNextIdx_ || isPuzzleDeleted(index)) return;
    const int count = getTotalCYOPuzzles();
    engine::SettingsStore::Transaction deletion(*settings_);
    settings_->setBoolForKey(deletedKey(createYourOwnId_, index), true);
    settings_->setIntegerForKey(kTotalCYOPuzzlesKey, std::max(0, count - 1));
    deletion.commit();
}

// ---- player records

void Lobby::checkPuzzleCompletedAchievements(const std::string& categoryId, int puzzleIndex,
                                             int gameMode, bool rotationEnabled) {
    records::checkPuzzleCompletedAchievements(
        *settings_, categoryId, puzzleIndex, gameMode, rotationEnabled,
        MyCollection::sharedCollection()->isCategoryPurchased(categoryId));
}

void Lobby::setPuzzleStartedTime(const std::string& categoryId, int puzzleIndex) {
    records::setPuzzleStartedTime(*settings_, categoryId, puzzleIndex);
}

// ---- time

long long Lobby::getTimeInSecNow() {
    return engine::clock::wallSecondsWhole();
}

long long Lobby::getTimeInMilliSecNow() {
    return static_cast<long long>(engine::clock::wallSeconds() * 1000.0);
}
