#include "game/play/GameHelper.h"

#include <cstdio>

#include "engine/base/ContentScale.h"
#include "engine/io/FileUtils.h"
#include "game/play/PlayCatalogue.h"

namespace {

constexpr float kTextureSize = 600;
constexpr float kDesignSize = 570;
// The knob strip is 190 / 570 of a body side: a third.
constexpr float kKnobRatio = 190.0f / 570.0f;
// Piece counts outside this range make no puzzle; the difficulty control offers 4 to 10.
constexpr int kMinGameMode = 2;
constexpr int kMaxGameMode = 10;

std::string formatPath(const char* format, const std::string& prefix, const std::string& id,
                       int index) {
    char buffer[512];
    if (prefix.empty())
        std::snprintf(buffer, sizeof buffer, format, id.c_str(), index);
    else
        std::snprintf(buffer, sizeof buffer, format, prefix.c_str(), id.c_str(), index);
    return buffer;
}

}  // namespace

GameHelper* GameHelper::sharedHelper() {
    static GameHelper* helper = new GameHelper();
    return helper;
}

GameHelper::GameHelper() {
    computeGeometry(kTextureSize);
}

void GameHelper::computeGeometry(float textureSize) {
    const float scale = engine::contentScaleFactor();
    pieceDesignWidth_ = designSize_ / gameMode_;
    pieceFrameWidth_ = textureSize / (gameMode_ * scale);
    designOffset_ = pieceDesignWidth_ * kKnobRatio;
    frameOffset_ = pieceFrameWidth_ * designOffset_ / pieceDesignWidth_;
}

void GameHelper::init(const std::string& categoryId, int puzzleIndex, int gameMode,
                      bool rotationEnabled) {
    categoryId_ = categoryId;
    puzzleIndex_ = puzzleIndex;
    // A corrupt caller value must not divide by zero or cut thousands of pieces.
    gameMode_ = gameMode < kMinGameMode   ? kMinGameMode
                : gameMode > kMaxGameMode ? kMaxGameMode
                                          : gameMode;
    rotationEnabled_ = rotationEnabled;
    textureSize_ = kTextureSize;
    designSize_ = kDesignSize;
    computeGeometry(textureSize_);
}

std::string GameHelper::getPuzzleImagePath() const {
    return puzzleImagePath(categoryId_, puzzleIndex_);
}

std::string GameHelper::puzzleImagePath(const std::string& categoryId, int puzzleIndex) {
    if (play::isCategoryBundled(categoryId) || categoryId == play::kPuzzleOfTheWeekId ||
        categoryId == play::kPremiumPackId)
        return formatPath("puzzles/%s/%03d.webp", {}, categoryId, puzzleIndex);
    // Downloaded ids come from the catalogue: one that would leave the writable directory names
    // no picture (the load fails and the scene says so).
    if (!engine::FileUtils::isSafeRelativePath(categoryId)) return {};
    const std::string writable = engine::FileUtils::shared().writablePath();
    if (categoryId == play::kCreateYourOwnId)
        return formatPath("%s%s/puzzles/%03d.jpg", writable, categoryId, puzzleIndex);
    return formatPath("%s%s/puzzles/%03d.webp", writable, categoryId, puzzleIndex);
}
