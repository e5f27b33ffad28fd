// The difficulty dialog: the slider's five steps, the stars, the rotation switch, and the way
// the dialog always opens.

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "tests/game/ui/difficulty/DialogHost.h"

using engine::Vec2;

// The bounds lie midway between neighbouring steps: 12.5, 37.5, 62.5 and 87.5. A value exactly on
// a bound stays with the step below it, so 12.5 gives 0 while 12.6 gives 25.
TEST(SliderSteps, EachBoundBelongsToTheLowerStep) {
    struct Case {
        float percent;
        int progress, mode;
    };
    // The first and last rows lie off the track: -20 is held at the lowest step and 250 at the
    // highest.
    const Case cases[] = {
        {-20, 0, 4},      {0, 0, 4},     {12.5f, 0, 4},  {12.6f, 25, 6}, {37.5f, 25, 6},
        {37.6f, 50, 8},   {60, 50, 8},   {62.5f, 50, 8}, {62.6f, 75, 9}, {87.5f, 75, 9},
        {87.6f, 100, 10}, {95, 100, 10}, {100, 100, 10}, {250, 100, 10},
    };
    for (const Case& c : cases) {
        const DifficultyDialog::SliderStep step = DifficultyDialog::sliderStepFor(c.percent);
        EXPECT_EQ(step.progress, c.progress) << c.percent;
        EXPECT_EQ(step.gameMode, c.mode) << c.percent;
    }
}

TEST(SliderSteps, StarsRiseWithPiecesAndRotation) {
    struct Case {
        int mode, plain, rotated;
    };
    // Rotation adds one star except in mode 4, which stays at one. Modes 0 and 7 are no slider
    // steps; they fall back to one star, with or without rotation.
    const Case cases[] = {{4, 1, 1},  {6, 1, 2}, {8, 2, 3}, {9, 3, 4},
                          {10, 4, 5}, {0, 1, 1}, {7, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(DifficultyDialog::yellowStarCount(c.mode, false), c.plain) << c.mode;
        EXPECT_EQ(DifficultyDialog::yellowStarCount(c.mode, true), c.rotated) << c.mode;
    }
}

// A release on the track at `percent` of its width.
static Vec2 onTrack(const DifficultyDialog* dialogs, float percent) {
    const engine::Sprite* track = dialogs->getTrack();
    const engine::Size size = track->getContentSize();
    // The point is worked out in the track's own coordinates and then converted, so the taps stay
    // right wherever the box places the track.
    return track->convertToWorldSpace({size.width * percent / 100, size.height / 2});
}

TEST_F(DifficultyDialogTest, OpensOnSixtyFourPiecesWithoutRotationWhateverWasChosen) {
    // The second round is the real check: it opens after the first has chosen 100 pieces with
    // rotation, and must still find 64 pieces without it.
    for (int round = 0; round < 2; ++round) {
        open(DIALOG_DIFFICULTY);
        EXPECT_TRUE(dialogs->isDifficultyShown());
        EXPECT_EQ(dialogs->getGameMode(), 8);
        EXPECT_FALSE(dialogs->isRotationEnabled());
        EXPECT_TRUE(dialogs->getRotationOff()->isVisible());
        EXPECT_FALSE(dialogs->getRotationOn()->isVisible());
        EXPECT_FLOAT_EQ(dialogs->getProgressBar()->getPercentage(), 50);
        // Thumb and popup are placed in units of the track's width, so step 50 puts both at half
        // of it.
        const float half = dialogs->getTrack()->getContentSize().width / 2;
        EXPECT_FLOAT_EQ(dialogs->getThumb()->getPositionX(), half);
        EXPECT_FLOAT_EQ(dialogs->getPopup()->getPositionX(), half);
        EXPECT_EQ(dialogs->getPopupLabel()->getString(), "64 Pieces");
        EXPECT_EQ(yellowStars(), 2);
        EXPECT_FLOAT_EQ(dialogs->getPicture()->getPositionY(), 535);
        // Only the difficulty dialog's elements (and the shared ones) show.
        EXPECT_TRUE(dialogs->getPlayButton()->isVisible());
        EXPECT_FALSE(dialogs->getResumeButton()->isVisible());
        EXPECT_FALSE(dialogs->getContinueButton()->isVisible());
        EXPECT_EQ(takeSounds(), std::vector<std::string>{"Jigsaw_Popup"});

        // Choose the hardest puzzle, then close.
        tap(onTrack(dialogs, 95));
        tap(centreOf(dialogs->getRotationOff()));
        // 95 lies above the last bound, 87.5, so the tap lands on step 100 and mode 10.
        EXPECT_EQ(dialogs->getGameMode(), 10);
        EXPECT_TRUE(dialogs->isRotationEnabled());
        dialogs->hideDialog();
        runtime->advance(0.5);
        EXPECT_FALSE(dialogs->isDifficultyShown());
        // Drops the sounds of choosing and closing; otherwise the next round would not find the
        // popup sound alone.
        takeSounds();
    }
}

TEST_F(DifficultyDialogTest, TrackTapsJumpToTheNearestStepAtOnceAndClickOnlyOnChange) {
    open(DIALOG_DIFFICULTY);
    takeSounds();
    const float width = dialogs->getTrack()->getContentSize().width;
    struct Case {
        float percent;
        int mode, progress;
        const char* label;
        int stars;
        bool click;
    };
    // The rows run in order on one open dialog, and the click depends on the row before. 95 moves
    // from the opening mode 8 to 10 and clicks; 98 stays at 10 and is silent; 60 goes back to 8
    // and clicks again.
    const Case cases[] = {
        {95, 10, 100, "100 Pieces", 4, true}, {98, 10, 100, "100 Pieces", 4, false},
        {60, 8, 50, "64 Pieces", 2, true},    {30, 6, 25, "36 Pieces", 1, true},
        {3, 4, 0, "16 Pieces", 1, true},      {70, 9, 75, "81 Pieces", 3, true},
    };
    for (const Case& c : cases) {
        tap(onTrack(dialogs, c.percent));
        EXPECT_EQ(dialogs->getGameMode(), c.mode) << c.percent;
        // No frames stepped after the release: the bar and the thumb are already there.
        EXPECT_FLOAT_EQ(dialogs->getProgressBar()->getPercentage(), float(c.progress)) << c.percent;
        EXPECT_FLOAT_EQ(dialogs->getThumb()->getPositionX(), width * c.progress / 100) << c.percent;
        EXPECT_FLOAT_EQ(dialogs->getPopup()->getPositionX(), width * c.progress / 100) << c.percent;
        EXPECT_EQ(dialogs->getPopupLabel()->getString(), c.label) << c.percent;
        EXPECT_EQ(yellowStars(), c.stars) << c.percent;
        // Reading the sounds also empties the record, so each row counts its own click.
        EXPECT_EQ(takeSounds().size(), c.click ? 1u : 0u) << c.percent;
    }
    // The exact bounds, straight through the slider.
    dialogs->changeSliderProgress(width * 0.875f, false);
    // 87.5 percent is a bound and belongs to the lower step, 75; likewise 12.5 percent below gives
    // step 0 and mode 4.
    EXPECT_EQ(dialogs->getGameMode(), 9);
    dialogs->changeSliderProgress(width * 0.125f, false);
    EXPECT_EQ(dialogs->getGameMode(), 4);
}

TEST_F(DifficultyDialogTest, DraggingTheThumbFollowsTheFingerThenSnapsWithThePopupBack) {
    open(DIALOG_DIFFICULTY);
    takeSounds();
    engine::Sprite* thumb = dialogs->getThumb();
    const float width = dialogs->getTrack()->getContentSize().width;
    // The dialog opens at step 50, so the offsets below are added to a thumb in the middle of the
    // track.
    const Vec2 start = centreOf(thumb);

    runtime->touchDown(1, start);
    runtime->step();
    // Touching the thumb already hides the popup, before any movement.
    EXPECT_FALSE(dialogs->getPopup()->isVisible());
    runtime->touchMove(1, start + Vec2(width * 0.2f, 0));
    runtime->step();
    // 50 plus 20 is 70, which is no step: while the finger is down the bar follows it freely.
    EXPECT_NEAR(dialogs->getProgressBar()->getPercentage(), 70, 0.01);
    EXPECT_NEAR(thumb->getPositionX(), width * 0.7f, 0.01);
    // Far past the end: the thumb stops at the track's end.
    runtime->touchMove(1, start + Vec2(width, 0));
    runtime->step();
    EXPECT_FLOAT_EQ(thumb->getPositionX(), width);
    // Each move adds the finger's movement: coming back from beyond the end moves the thumb
    // back by as much at once.
    runtime->touchMove(1, start + Vec2(width * 0.7f, 0));
    runtime->step();
    // The finger is now at 120 percent of the track, still past its end. It moved back by 30 since
    // the last event, so the thumb goes from 100 to 70.
    EXPECT_NEAR(thumb->getPositionX(), width * 0.7f, 0.01);
    runtime->touchUp(1);
    runtime->step();
    // The release at 70 falls between the bounds 62.5 and 87.5, hence step 75 and mode 9.
    EXPECT_EQ(dialogs->getGameMode(), 9);
    EXPECT_FLOAT_EQ(dialogs->getProgressBar()->getPercentage(), 75);
    EXPECT_FLOAT_EQ(thumb->getPositionX(), width * 0.75f);
    EXPECT_TRUE(dialogs->getPopup()->isVisible());
    EXPECT_EQ(dialogs->getPopupLabel()->getString(), "81 Pieces");
    // The whole drag gives one click, though the thumb went to the end of the track and back on
    // the way.
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Jigsaw_Click"});
}

TEST_F(DifficultyDialogTest, RotationSwitchTogglesAndRecoloursTheStars) {
    open(DIALOG_DIFFICULTY);
    takeSounds();
    const float width = dialogs->getTrack()->getContentSize().width;
    struct Case {
        float percent;
        int plain, rotated;
    };
    for (const Case& c : {Case{0, 1, 1}, Case{50, 2, 3}, Case{100, 4, 5}}) {
        dialogs->changeSliderProgress(width * c.percent / 100, false);
        // Removes any click made by moving the slider, so the check at the end of the loop sees
        // the two taps on the switch and nothing else.
        takeSounds();
        tap(centreOf(dialogs->getRotationOff()));
        EXPECT_TRUE(dialogs->isRotationEnabled());
        EXPECT_TRUE(dialogs->getRotationOn()->isVisible());
        EXPECT_FALSE(dialogs->getRotationOff()->isVisible());
        EXPECT_EQ(yellowStars(), c.rotated) << c.percent;
        // The switch is two sprites of which one shows at a time, so the second tap has to aim at
        // the other one.
        tap(centreOf(dialogs->getRotationOn()));
        EXPECT_FALSE(dialogs->isRotationEnabled());
        EXPECT_TRUE(dialogs->getRotationOff()->isVisible());
        EXPECT_EQ(yellowStars(), c.plain) << c.percent;
        EXPECT_EQ(takeSounds(), (std::vector<std::string>{"Jigsaw_Click", "Jigsaw_Click"}));
    }
}

TEST_F(DifficultyDialogTest, ButtonsAreInertUntilTheSceneIsReady) {
    // The dialog asks the host through its isReady callback, so clearing the flag on the scene is
    // enough. The dialog still opens; its controls just ignore the taps.
    host->setReady(false);
    open(DIALOG_DIFFICULTY);
    tap(centreOf(dialogs->getRotationOff()));
    tap(onTrack(dialogs, 95));
    tap(centreOf(dialogs->getPlayButton()));
    EXPECT_FALSE(dialogs->isRotationEnabled());
    EXPECT_EQ(dialogs->getGameMode(), 8);
    EXPECT_FALSE(dialogs->isPlayStarted());
    host->setReady(true);
    // The same open dialog reacts again without being reopened, because readiness is asked for at
    // the tap and not remembered from the opening.
    tap(centreOf(dialogs->getRotationOff()));
    EXPECT_TRUE(dialogs->isRotationEnabled());
}

TEST_F(DifficultyDialogTest, TouchesInsideTheBoxKeepItOpenAndOutsideCloseIt) {
    open(DIALOG_DIFFICULTY);
    takeSounds();
    // Inside the box, away from every button.
    tap(dialogs->overlay().getBox()->convertToWorldSpace({40, 420}));
    EXPECT_TRUE(dialogs->isDifficultyShown());
    EXPECT_TRUE(takeSounds().empty());
    // The dimmed screen outside the touch guard.
    tap({10, 10});
    // The dialog counts as closed right after the tap, with no need to wait for the box to leave.
    EXPECT_FALSE(dialogs->isDifficultyShown());
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Jigsaw_Back_Transition"});

    // The close button and the back key close it as well.
    open(DIALOG_DIFFICULTY);
    tap(centreOf(dialogs->overlay().getCloseButton()));
    EXPECT_FALSE(dialogs->isDifficultyShown());
    open(DIALOG_DIFFICULTY);
    runtime->pressBack();
    EXPECT_FALSE(dialogs->isDifficultyShown());
}

TEST_F(DifficultyDialogTest, AnAnimatedSnapTakesASecondPerStepAndBringsThePopupBackAtTheEnd) {
    open(DIALOG_DIFFICULTY);
    takeSounds();
    const float width = dialogs->getTrack()->getContentSize().width;
    // Hidden by hand, as a drag would leave it, so that its return at the end of the snap can be
    // seen.
    dialogs->getPopup()->setVisible(false);
    // From 50 to 100: two steps, two seconds; the label and the popup's place change at once.
    dialogs->changeSliderProgress(width, true);
    EXPECT_EQ(dialogs->getGameMode(), 10);
    EXPECT_EQ(dialogs->getPopupLabel()->getString(), "100 Pieces");
    EXPECT_FLOAT_EQ(dialogs->getPopup()->getPositionX(), width);
    EXPECT_EQ(yellowStars(), 4);
    runtime->advance(1.0);
    // One of the two seconds has passed, so an even run from 50 to 100 would be near 75. The wide
    // range just proves that the bar is under way, neither still at the start nor already at the
    // end.
    EXPECT_GT(dialogs->getProgressBar()->getPercentage(), 60);
    EXPECT_LT(dialogs->getProgressBar()->getPercentage(), 90);
    EXPECT_FALSE(dialogs->getPopup()->isVisible());
    // 2.2 seconds in all, a little more than the two the snap needs.
    runtime->advance(1.2);
    EXPECT_FLOAT_EQ(dialogs->getProgressBar()->getPercentage(), 100);
    EXPECT_FLOAT_EQ(dialogs->getThumb()->getPositionX(), width);
    EXPECT_TRUE(dialogs->getPopup()->isVisible());
}
