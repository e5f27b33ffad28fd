// The create-your-own dialog in its selection scene: the photo asked of the host and shown, one
// picture request per play, the index fixed while a request is pending, answers acted on only by
// the dialog that asked, and closing the dialog while the picture is being made.

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "game/bridge/HostAnswers.h"
#include "game/catalogue/Lobby.h"
#include "game/play/GameHelper.h"
#include "game/play/GameScene.h"
#include "game/ui/CreateYourOwnDialog.h"
#include "tests/game/scenes/cyo/CYOWorld.h"
#include "tests/support/RealTime.h"

using Request = CreateYourOwnDialog::Request;

namespace {

class CreateTest : public CYOWorld {
  protected:
    void SetUp() override {
        makePuzzles(2);
        runScene();
        dialog = &scene->createDialog();
        openDialog();
    }
    void openDialog() {
        tap(centreOf(scene->getCreateTile()));
        runtime->advance(0.5);
        ASSERT_TRUE(dialog->isShown());
    }
    // The host stores a photo where it was asked to and says so.
    void hostStoresPhoto(std::uint32_t argb = 0xff3080c0) {
        const std::vector<std::string> asked = pathsOf("takePhotoFromGallery");
        ASSERT_FALSE(asked.empty());
        writePhoto(asked.back(), argb);
        answerImage(1);
    }
    void hostMakesPicture() {
        const std::vector<std::string> asked = pathsOf("createYourOwnPuzzleImage");
        ASSERT_FALSE(asked.empty());
        writePhoto(asked.back(), 0xff3080c0, kPuzzlePictureSide);
        answerImage(2);
    }
    // The game scene in front, once it has loaded (or failed to); null when none runs.
    GameScene* runningGame() {
        engine::Scene* running = engine::Director::getInstance().getRunningScene();
        if (!running || running->getChildren().empty()) return nullptr;
        auto* game = dynamic_cast<GameScene*>(running->getChildren().front().get());
        if (game) stepUntil(*runtime, [game] { return game->isReady() || game->hasLoadFailed(); });
        return game;
    }

    CreateYourOwnDialog* dialog = nullptr;
};

}  // namespace

TEST_F(CreateTest, APhotoThenPlayMakesTheNextPuzzleAndStartsIt) {
    Lobby* lobby = Lobby::sharedLobby();
    EXPECT_EQ(dialog->getPlayLabel()->getString(), "New Game");
    EXPECT_FALSE(dialog->getFailurePicture()->isVisible());
    EXPECT_FALSE(scene->dialogs().getPicture()->isVisible());

    // Play without a photo does nothing.
    tap(centreOf(dialog->getPlayButton()));
    EXPECT_TRUE(pathsOf("createYourOwnPuzzleImage").empty());

    tap(centreOf(dialog->getBrowseButton()));
    ASSERT_EQ(pathsOf("takePhotoFromGallery"),
              std::vector<std::string>{env->writablePath() + "create_your_own/003.jpg"});
    hostStoresPhoto();
    ASSERT_TRUE(dialog->isPhotoReady());
    EXPECT_TRUE(dialog->getPhoto()->isVisible());

    // Two taps on play, one request.
    tap(centreOf(dialog->getPlayButton()));
    tap(centreOf(dialog->getPlayButton()));
    ASSERT_EQ(pathsOf("createYourOwnPuzzleImage"),
              std::vector<std::string>{env->writablePath() + "create_your_own/puzzles/003.jpg"});
    hostMakesPicture();
    // A second answer to the same request counts nothing.
    answerImage(2);
    EXPECT_EQ(lobby->getCreateYourOwnNextIdx(), 4);
    EXPECT_EQ(lobby->getTotalCYOPuzzles(), 3);
    const GameHelper* helper = GameHelper::sharedHelper();
    EXPECT_EQ(helper->getPuzzleCategoryId(), "create_your_own");
    EXPECT_EQ(helper->getPuzzleIdx(), 3);
    EXPECT_EQ(helper->getGameMode(), 8);
    GameScene* game = runningGame();
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->isReady());
}

TEST_F(CreateTest, NoNewPhotoWhileThePictureIsMadeSoNoPhotoIsWrittenOver) {
    tap(centreOf(dialog->getBrowseButton()));
    hostStoresPhoto();
    tap(centreOf(dialog->getPlayButton()));
    ASSERT_EQ(dialog->getPendingRequest(), Request::Picture);

    tap(centreOf(dialog->getTakePictureButton()));
    tap(centreOf(dialog->getBrowseButton()));
    tap(centreOf(dialog->getPhotoFrame()));
    EXPECT_TRUE(pathsOf("takePhotoFromCamera").empty());
    EXPECT_EQ(pathsOf("takePhotoFromGallery").size(), 1u);
    EXPECT_EQ(dialog->getPhotoIndex(), 3);
    // A photo answer now answers nothing that was asked.
    answerImage(1);
    EXPECT_EQ(dialog->getPendingRequest(), Request::Picture);
    hostMakesPicture();
    EXPECT_EQ(Lobby::sharedLobby()->getCreateYourOwnNextIdx(), 4);
    EXPECT_EQ(GameHelper::sharedHelper()->getPuzzleIdx(), 3);
}

TEST_F(CreateTest, ClosingWhileThePictureIsMadeCountsItAndStartsNothing) {
    tap(centreOf(dialog->getBrowseButton()));
    hostStoresPhoto();
    tap(centreOf(dialog->getPlayButton()));
    runtime->pressBack();
    runtime->advance(0.5);
    ASSERT_FALSE(dialog->isShown());
    hostMakesPicture();
    EXPECT_EQ(Lobby::sharedLobby()->getCreateYourOwnNextIdx(), 4);
    EXPECT_FALSE(runningGame());
    EXPECT_FALSE(dialog->isPlayStarted());
    // The new puzzle shows in the grid the next time the scene is built.
    runScene();
    EXPECT_EQ(scene->getPuzzleList().size(), 3u);
}

TEST_F(CreateTest, CancelledPhotosShowTheFailureAndASecondPhotoReplacesTheFirst) {
    tap(centreOf(dialog->getTakePictureButton()));
    ASSERT_EQ(pathsOf("takePhotoFromCamera").size(), 1u);
    answerImage(0);
    EXPECT_TRUE(dialog->getFailurePicture()->isVisible());
    EXPECT_FALSE(dialog->isPhotoReady());
    tap(centreOf(dialog->getPlayButton()));
    EXPECT_TRUE(pathsOf("createYourOwnPuzzleImage").empty());

    tap(centreOf(dialog->getBrowseButton()));
    hostStoresPhoto(0xffff0000);
    const engine::Sprite* first = dialog->getPhoto();
    ASSERT_TRUE(first);
    tap(centreOf(dialog->getBrowseButton()));
    hostStoresPhoto(0xff00ff00);
    ASSERT_TRUE(dialog->getPhoto());
    EXPECT_FALSE(dialog->getFailurePicture()->isVisible());
    EXPECT_EQ(pathsOf("takePhotoFromGallery").size(), 2u);
    // Both photos at the index the puzzle will get.
    EXPECT_EQ(pathsOf("takePhotoFromGallery")[0], pathsOf("takePhotoFromGallery")[1]);
}

TEST_F(CreateTest, AnswersToNoRequestChangeNothing) {
    Lobby* lobby = Lobby::sharedLobby();
    answerImage(2);
    answerImage(1);
    EXPECT_EQ(lobby->getCreateYourOwnNextIdx(), 3);
    EXPECT_FALSE(dialog->isPhotoReady());
    EXPECT_FALSE(dialog->getFailurePicture()->isVisible());
    EXPECT_FALSE(runningGame());
}

TEST_F(CreateTest, ReopeningStartsWithoutPhotoOnSixtyFourPieces) {
    tap(centreOf(dialog->getBrowseButton()));
    hostStoresPhoto();
    dialog->slider().changeSliderProgress(dialog->slider().getTrack()->getContentSize().width,
                                          false);
    ASSERT_EQ(dialog->slider().getGameMode(), 10);
    runtime->pressBack();
    runtime->advance(0.5);
    openDialog();
    EXPECT_FALSE(dialog->isPhotoReady());
    EXPECT_EQ(dialog->slider().getGameMode(), 8);
    EXPECT_FALSE(dialog->slider().isRotationEnabled());
    EXPECT_EQ(dialog->slider().getPopupLabel()->getString(), "64 Pieces");
    tap(centreOf(dialog->getPlayButton()));
    EXPECT_TRUE(pathsOf("createYourOwnPuzzleImage").empty());
}

TEST_F(CreateTest, APhotoOfferedByTheHostIsAskedForOnlyWhileTheDialogIsOpen) {
    handleCYOPhotoOffered();
    ASSERT_EQ(pathsOf("takePhotoFromGallery"),
              std::vector<std::string>{env->writablePath() + "create_your_own/003.jpg"});
    // One request at a time.
    handleCYOPhotoOffered();
    EXPECT_EQ(pathsOf("takePhotoFromGallery").size(), 1u);
    hostStoresPhoto();
    EXPECT_TRUE(dialog->isPhotoReady());

    runtime->pressBack();
    runtime->advance(0.5);
    handleCYOPhotoOffered();
    EXPECT_EQ(pathsOf("takePhotoFromGallery").size(), 1u);
}
