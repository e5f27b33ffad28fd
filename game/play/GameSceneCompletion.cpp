// The game scene: detecting the solved puzzle, stars, records and achievements, analytics, and
// the completion card.

#include "engine/io/SettingsStore.h"
#include "game/bridge/HostCalls.h"
#include "game/play/GameHelper.h"
#include "game/play/GameScene.h"
#include "game/play/GameSceneOrder.h"
#include "game/play/PlayCatalogue.h"

using engine::RefPtr;

namespace {

// A grid side above this without the preview earns the no-peeking achievement.
constexpr int kNoPreviewMinMode = 7;
constexpr int kNoPreviewAchievement = 44;

// The weekly category offer follows the stars: 0.2 s plus 0.6 s a star after the card appears.
constexpr float kOfferDelay = 0.2f;
constexpr float kOfferDelayPerStar = 0.6f;

struct StarRule {
    int gameMode;
    int withoutRotation;
    int withRotation;
};
constexpr StarRule kStars[] = {{6, 1, 2}, {8, 2, 3}, {9, 3, 4}, {10, 4, 5}};

}  // namespace

// ---- detecting the solution

void GameScene::checkPuzzleSolved(float) {
    const std::size_t total = std::size_t(gameMode_ * gameMode_);
    if (total == 0 || std::size_t(placedCount_) != total || solved_) return;
    // The card shows the finished picture instead of the pieces.
    for (const RefPtr<Piece>& piece : allPieces_)
        piece->removeFromParent();
    solved_ = true;
    if (autosave_) autosave_->stop();
    GameHelper* helper = GameHelper::sharedHelper();
    {
        // Stars, the count of puzzles in progress and the records of a completion go together.
        engine::SettingsStore::Transaction completion(engine::SettingsStore::shared());
        helper->setStar(getStar());
        helper->setPuzzleStateSaved(categoryId_, puzzleIndex_, false);
        play::checkPuzzleCompletedAchievements(categoryId_, puzzleIndex_, gameMode_,
                                               rotationEnabled_);
        completion.commit();
    }
    if (!helper->isEyeToolUsed() && gameMode_ > kNoPreviewMinMode)
        PCCompleteAchievement(kNoPreviewAchievement);
    showCongrats();
    logPuzzleCompleted();
}

int GameScene::getStar() const {
    for (const StarRule& rule : kStars)
        if (rule.gameMode == gameMode_)
            return rotationEnabled_ ? rule.withRotation : rule.withoutRotation;
    return 1;
}

// ---- the card

void GameScene::populateCongrats() {
    // Built when the puzzle is solved: a game that is left unfinished never pays for its art.
    if (congrats_) return;
    congrats_ =
        CompletionCard::create(texture_, getStar(), visible_, [this]() { callBackScene(); });
    // Without its art the puzzle still plays; solving it then leaves straight away.
    if (congrats_) addChild(congrats_, kCompletionZ);
}

void GameScene::showCongrats() {
    ready_ = false;
    boardFrame_->setVisible(false);
    board_->Holding();
    populateCongrats();
    if (!congrats_) return callBackScene();
    congrats_->show();
    if (!offer_.getCategory().empty()) {
        scheduleOnce(
            [this](float) {
                if (!leaving_) offer_.show();
            },
            kOfferDelay + kOfferDelayPerStar * float(congrats_->getStarCount()), "categoryOffer");
    }
}

// ---- analytics

std::string GameScene::analyticsCategoryName() const {
    if (categoryId_ == category::kSocialPack) return "Social Pack";
    if (play::isCategoryBundled(categoryId_)) return "Starter Pack";
    if (categoryId_ == play::kCreateYourOwnId) return "Create Your Own";
    if (categoryId_ == play::kPremiumPackId) return "Premium Pack";
    if (categoryId_ == play::kPuzzleOfTheWeekId) return "Weekly Puzzle";
    return play::categoryShortName(categoryId_);
}

void GameScene::logPuzzleStarted() {
    PCTrackPuzzleStartedEvent(analyticsCategoryName(), puzzleIndex_, gameMode_ * gameMode_,
                              rotationEnabled_ ? "On" : "Off");
}

void GameScene::logPuzzleCompleted() {
    PCTrackPuzzleCompletedEvent(analyticsCategoryName(), puzzleIndex_, gameMode_ * gameMode_,
                                rotationEnabled_ ? "On" : "Off");
}
