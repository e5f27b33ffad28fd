// Starting play from the difficulty dialog, and the progress and warning dialogs of a puzzle
// with a saved game.

#include <gtest/gtest.h>

#include <chrono>

#include "engine/io/SettingsStore.h"
#include "engine/scene/Director.h"
#include "game/play/GameHelper.h"
#include "game/play/GameScene.h"
#include "game/play/PlayEntry.h"
#include "tests/game/ui/difficulty/DialogHost.h"
#include "tests/support/RealTime.h"

namespace {

// The game layer of the running scene, if the game scene runs.
GameScene* runningGame() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return nullptr;
    for (const engine::RefPtr<engine::Node>& child : scene->getChildren())
        if (auto* game = dynamic_cast<GameScene*>(child.get())) return game;
    return nullptr;
}

// Steps frames (the picture decodes on a worker in real time) until the game can be played.
void waitForGame(engine::HeadlessRuntime& runtime, GameScene* game) {
    stepUntil(runtime, [game] { return game->isReady() || game->hasLoadFailed(); });
}

}  // namespace

TEST_F(DifficultyDialogTest, PlayFillsThePuzzleAndReplacesTheSceneByTheGameOnce) {
    // The game replaces the host at once; its dialog is still read after that.
    const engine::RefPtr<DialogHostScene> keepHost(host);
    open(DIALOG_DIFFICULTY);
    const float width = dialogs->getTrack()->getContentSize().width;
    dialogs->changeSliderProgress(width * 0.25f, false);
    tap(centreOf(dialogs->getRotationOff()));
    takeSounds();

    // The tap replaces the host scene at once; holding it keeps the dialog alive to ask after.
    const engine::RefPtr<engine::Scene> hostScene = keepRunningScene();
    tap(centreOf(dialogs->getPlayButton()));
    EXPECT_TRUE(dialogs->isPlayStarted());
    GameHelper* helper = GameHelper::sharedHelper();
    EXPECT_EQ(helper->getPuzzleCategoryId(), DialogHostScene::kCategory);
    EXPECT_EQ(helper->getPuzzleIdx(), 3);
    EXPECT_EQ(helper->getGameMode(), 6);
    EXPECT_TRUE(helper->getRotationEnabled());
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Guess_ButtonClick"});
    engine::Scene* const played = engine::Director::getInstance().getRunningScene();
    ASSERT_NE(played, hostScene.get());

    // A second request (a double tap) neither sounds nor builds another game scene.
    dialogs->playPuzzle();
    EXPECT_TRUE(takeSounds().empty());
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), played);

    runtime->step(2);
    GameScene* game = runningGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getOrigin(), DialogHostScene::kOrigin);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene()->getTag(), 3);
}

TEST_F(DifficultyDialogTest, ProgressDialogShowsTheSavedGame) {
    struct Case {
        int mode;
        bool rotation;
        int percent;
        const char* pieces;
        const char* percentage;
    };
    const float w = dialogs->overlay().getBox()->getContentSize().width;
    for (const Case& c : {Case{9, true, 40, "81", "40%"}, Case{4, false, 100, "16", "100%"},
                          Case{0, false, 0, "0", "0%"}}) {
        saveGame(c.mode, c.rotation, c.percent);
        open(DIALOG_PROGRESS);
        EXPECT_TRUE(dialogs->isProgressShown());
        EXPECT_EQ(dialogs->getPiecesLabel()->getString(), c.pieces);
        EXPECT_EQ(dialogs->getPercentageLabel()->getString(), c.percentage);
        EXPECT_EQ(dialogs->getRotationIcon()->isVisible(), c.rotation) << c.mode;
        EXPECT_EQ(dialogs->getRotationCaption()->isVisible(), c.rotation) << c.mode;
        EXPECT_FLOAT_EQ(dialogs->getPieceIcon()->getPositionX(), c.rotation ? 146 : w / 2 - 44);
        EXPECT_FLOAT_EQ(dialogs->getPiecesLabel()->getPositionX(), c.rotation ? 190 : w / 2);
        EXPECT_FLOAT_EQ(dialogs->getPicture()->getPositionY(), 510);
        EXPECT_TRUE(dialogs->getResumeButton()->isVisible());
        EXPECT_FALSE(dialogs->getPlayButton()->isVisible());
        // The scene's own choice is untouched.
        EXPECT_EQ(dialogs->getGameMode(), 0);
        dialogs->hideDialog();
        runtime->advance(0.5);
    }
}

TEST_F(DifficultyDialogTest, ResumeKeepsTheSavedModeEvenWithoutTheDifficultyDialog) {
    // A real saved game: ten by ten with rotation, left by a game scene.
    // The game replaces the host, which goes with it.
    const int selected = host->selected;
    host = nullptr;
    dialogs = nullptr;
    engine::RefPtr<engine::Scene> played =
        play::createPuzzleScene(DialogHostScene::kCategory, selected, 10, true, 1);
    ASSERT_TRUE(played);
    auto* game = dynamic_cast<GameScene*>(played->getChildren().front().get());
    ASSERT_NE(game, nullptr);
    runtime->director().replaceScene(played);
    waitForGame(*runtime, game);
    ASSERT_TRUE(game->isReady());
    game->saveGameState();
    GameHelper* helper = GameHelper::sharedHelper();
    ASSERT_TRUE(helper->isPuzzleStateSaved(DialogHostScene::kCategory, selected));
    played.reset();
    runHost();
    ASSERT_EQ(host->selected, selected);
    const engine::RefPtr<DialogHostScene> keepHost(host);

    open(DIALOG_PROGRESS);
    EXPECT_EQ(dialogs->getPiecesLabel()->getString(), "100");
    const engine::RefPtr<engine::Scene> hostScene = keepRunningScene();
    tap(centreOf(dialogs->getResumeButton()));
    EXPECT_TRUE(dialogs->isPlayStarted());
    EXPECT_EQ(dialogs->getGameMode(), 0);
    EXPECT_NE(engine::Director::getInstance().getRunningScene(), hostScene.get());
    runtime->step(2);
    GameScene* resumed = runningGame();
    ASSERT_NE(resumed, nullptr);
    // The saved pieces are read once the picture is in.
    waitForGame(*runtime, resumed);
    ASSERT_TRUE(resumed->isReady());
    EXPECT_EQ(resumed->getAllPieces().size(), 100u);
    EXPECT_EQ(helper->getGameMode(), 10);
    EXPECT_TRUE(helper->getRotationEnabled());
    EXPECT_TRUE(helper->isPuzzleStateSaved(DialogHostScene::kCategory, selected));
}

TEST_F(DifficultyDialogTest, NewGameDropsTheSavedGameOnlyOnceTheWarningIsConfirmed) {
    GameHelper* helper = GameHelper::sharedHelper();
    const auto saved = [&] {
        return helper->isPuzzleStateSaved(DialogHostScene::kCategory, host->selected);
    };
    saveGame(6, true, 20);
    open(DIALOG_PROGRESS);

    tap(centreOf(dialogs->getNewGameButton()));
    runtime->advance(0.5);
    EXPECT_TRUE(dialogs->isWarningShown());
    EXPECT_TRUE(dialogs->getContinueButton()->isVisible());
    EXPECT_FALSE(dialogs->getResumeButton()->isVisible());
    EXPECT_FLOAT_EQ(dialogs->getPicture()->getPositionY(), 480);
    EXPECT_TRUE(saved());

    // Going back returns to the progress dialog with the game still saved.
    tap(centreOf(dialogs->getGoBackButton()));
    runtime->advance(0.5);
    EXPECT_TRUE(dialogs->getResumeButton()->isVisible());
    EXPECT_TRUE(saved());
    EXPECT_EQ(host->reloads, 0);

    tap(centreOf(dialogs->getNewGameButton()));
    runtime->advance(0.5);
    tap(centreOf(dialogs->getContinueButton()));
    EXPECT_FALSE(saved());
    EXPECT_EQ(host->reloads, 1);
    EXPECT_TRUE(dialogs->isDifficultyShown());
    EXPECT_TRUE(dialogs->getPlayButton()->isVisible());
    EXPECT_EQ(dialogs->getGameMode(), 8);

    // Closing the difficulty dialog does not bring the saved game back.
    runtime->pressBack();
    runtime->advance(0.5);
    EXPECT_FALSE(dialogs->isDifficultyShown() || dialogs->isProgressShown() ||
                 dialogs->isWarningShown());
    EXPECT_FALSE(saved());
}
