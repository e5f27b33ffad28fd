// The game scene's preview, more-options menu, toggles, restart and back key, driven by taps
// and presses on the real scene.

#include <algorithm>

#include "engine/io/SettingsStore.h"
#include "game/app/MivoGame.h"
#include "game/bridge/HostAnswers.h"
#include "game/play/GameHelper.h"
#include "tests/game/ingame/IngameFixture.h"

using engine::Vec2;

namespace {

// Follows the preview through one full cycle: the eye opens it, a tap on the picture leaves it up,
// and a tap beside the picture closes it. Opening also sets the helper's eye-tool flag, which
// starts out false.
TEST_F(IngameTest, PreviewOpensOnTheEyeAndClosesOnAnythingButThePicture) {
    start();
    EXPECT_FALSE(GameHelper::sharedHelper()->isEyeToolUsed());
    tapNode(game->getPreview()->getButton());
    ASSERT_TRUE(game->getPreview()->isShown());
    // The overlay stops at 170 of 255, about two thirds, so the board stays dimly visible behind a
    // fully opaque picture.
    EXPECT_EQ(game->getPreview()->getOverlay()->getOpacity(), 170);
    EXPECT_EQ(game->getPreview()->getFrame()->getDisplayedOpacity(), 255);
    EXPECT_TRUE(shows(game->getPreview()->getButton(), "eye_overstate.png"));
    EXPECT_TRUE(GameHelper::sharedHelper()->isEyeToolUsed());

    // The picture itself keeps the preview up; the dark overlay around it closes it.
    tapNode(game->getPreview()->getFrame());
    EXPECT_TRUE(game->getPreview()->isShown());
    // The audio record is emptied just before the closing tap, so the closing sound must be the
    // only effect found below.
    clearAudio();
    runtime->tap({320, 1100});
    settle(0.2);
    EXPECT_FALSE(game->getPreview()->isShown());
    EXPECT_EQ(game->getPreview()->getOverlay()->getOpacity(), 0);
    EXPECT_EQ(game->getPreview()->getFrame()->getDisplayedOpacity(), 0);
    EXPECT_TRUE(shows(game->getPreview()->getButton(), "eye.png"));
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"Jigsaw_Back_Transition"});

    // Hidden, the preview catches no touch: the bar's buttons work again.
    tapNode(game->getTray()->getFilterButton());
    EXPECT_TRUE(game->getTray()->isEdgeFilterOn());
}

// A press takes the scene's touch lock before it is known whether it will become a tap. A
// cancelled press must give the lock back without acting, or the later touches would be refused.
TEST_F(IngameTest, CancelledPressOnTheBarsButtonsDoesNothingAndLeavesNothingLocked) {
    struct Case {
        const char* name;
        bool previewFirst;  // the press lands on the open preview's overlay
        engine::Node* (*button)(GameScene&);
        // Tells whether a completed press has had its effect. For the overlay that effect is the
        // preview closing, so its check is negated.
        bool (*opened)(GameScene&);
    };
    const Case cases[] = {
        {"eye", false, [](GameScene& g) -> engine::Node* { return g.getPreview()->getButton(); },
         [](GameScene& g) { return g.getPreview()->isShown(); }},
        {"more options", false,
         [](GameScene& g) -> engine::Node* { return g.getMenu()->getButton(); },
         [](GameScene& g) { return g.getMenu()->isShown(); }},
        {"edge filter", false,
         [](GameScene& g) -> engine::Node* { return g.getTray()->getFilterButton(); },
         [](GameScene& g) { return g.getTray()->isEdgeFilterOn(); }},
        {"preview overlay", true,
         [](GameScene& g) -> engine::Node* { return g.getPreview()->getOverlay(); },
         [](GameScene& g) { return !g.getPreview()->isShown(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        if (c.previewFirst) tapNode(game->getPreview()->getButton());
        // The node is looked up only after the preview has been opened, and its middle is
        // converted to world space because touches are given there.
        const engine::Node* button = c.button(*game);
        ASSERT_TRUE(button);
        const engine::Size size = button->getContentSize();
        // The overlay's middle is the picture; press beside it.
        const Vec2 at = c.previewFirst
                            ? Vec2(320, 1100)
                            : button->convertToWorldSpace({size.width / 2, size.height / 2});
        runtime->touchDown(0, at);
        runtime->step();
        // Makes sure that the press really took the lock. Without this, the check that the lock is
        // free after the cancel could pass for a press that missed its button.
        ASSERT_TRUE(game->isTouchLocked());
        runtime->touchCancel(0);
        // Leaves time for an action to show itself if the cancelled press had started one after
        // all.
        settle(0.5);
        EXPECT_FALSE(c.opened(*game));
        EXPECT_FALSE(game->isTouchLocked());
        // The next press works.
        runtime->tap(at);
        settle(0.5);
        EXPECT_TRUE(c.opened(*game));
    }
}

// The toggles know only off and full: the music goes from 0.5 to 0 and then to 1, not back to 0.5.
// Each tap has to change the volume, the stored setting, the icon and the audio together.
TEST_F(IngameTest, ToggleShowsTheVolumeAndWritesAndActsOnEachTap) {
    start();
    MivoGame* mivo = MivoGame::sharedGame();
    ASSERT_EQ(mivo->getMusicVolume(), 0.5f);
    tapNode(game->getMenu()->getButton());
    ASSERT_TRUE(game->getMenu()->isShown());
    EXPECT_TRUE(shows(game->getMenu()->getMusicToggle(), "sound_on.png"));

    clearAudio();
    tapMenuItem("music");
    EXPECT_EQ(mivo->getMusicVolume(), 0);
    // The default of -1 separates a stored 0 from a key that was never written.
    EXPECT_EQ(engine::SettingsStore::shared().getFloatForKey("music_volume", -1), 0);
    EXPECT_TRUE(shows(game->getMenu()->getMusicToggle(), "sound_off.png"));
    bool stopped = false;
    for (const engine::AudioCall& call : audioCalls())
        stopped = stopped || call.op == engine::AudioOp::StopMusic;
    EXPECT_TRUE(stopped);

    clearAudio();
    tapMenuItem("music");
    EXPECT_EQ(mivo->getMusicVolume(), 1);
    EXPECT_EQ(engine::SettingsStore::shared().getFloatForKey("music_volume", -1), 1);
    EXPECT_TRUE(shows(game->getMenu()->getMusicToggle(), "sound_on.png"));
    std::string started;
    for (const engine::AudioCall& call : audioCalls())
        if (call.op == engine::AudioOp::PlayMusic) started = call.file;
    EXPECT_NE(started.find("game_bg"), std::string::npos) << started;

    // Sound: off without a click, on with one.
    clearAudio();
    tapMenuItem("sound");
    EXPECT_EQ(mivo->getSoundVolume(), 0);
    EXPECT_TRUE(shows(game->getMenu()->getSoundToggle(), "sound_off.png"));
    tapMenuItem("sound");
    EXPECT_EQ(mivo->getSoundVolume(), 1);
    EXPECT_EQ(engine::SettingsStore::shared().getFloatForKey("sound_volume", -1), 1);
    EXPECT_TRUE(shows(game->getMenu()->getSoundToggle(), "sound_on.png"));
    // The record was last emptied before both sound taps, so its final entry belongs to the second
    // one, which switched the sound on.
    EXPECT_EQ(effectsPlayed().back(), "Guess_ButtonClick");
    EXPECT_TRUE(game->getMenu()->isShown());

    // Reopened, the menu shows the volumes as they are now.
    tapMenuItem("close");
    EXPECT_FALSE(game->getMenu()->isShown());
    // The volume changes while the menu is closed, so the icon can only be right if the menu reads
    // the volume again when it opens.
    mivo->setSoundVolume(0);
    tapNode(game->getMenu()->getButton());
    EXPECT_TRUE(shows(game->getMenu()->getSoundToggle(), "sound_off.png"));
}

// Lists the four edge shapes of each piece in piece order, so 36 pieces give 144 numbers. Two cuts
// of the same size can then be compared entry by entry, and they differ as soon as one edge does.
std::vector<int> edgesOf(const GameScene& scene) {
    std::vector<int> edges;
    for (const auto& p : scene.getAllPieces())
        for (EDGE e : {p->getEdgeLeft(), p->getEdgeTop(), p->getEdgeRight(), p->getEdgeBottom()})
            edges.push_back(int(e));
    return edges;
}

// Restart only asks, and the cut happens when the host's answer comes in through
// handleDialogAction(). The three answers tried are a yes that nobody asked for, a no, and a yes
// to a real question.
TEST_F(IngameTest, RestartAsksTheHostAndCutsAnewOnlyOnAYes) {
    start({.pieces = 6});
    tapNode(game->getTray()->getFilterButton());
    ASSERT_TRUE(game->getTray()->isEdgeFilterOn());
    putOnBoard(piece(0), piece(0)->getCorrectPosition());
    game->placePieces(piece(0), false);
    settle();
    ASSERT_EQ(game->getPlacedCount(), 1);
    const std::vector<int> before = edgesOf(*game);
    // Kept only to be compared by address: the same pointer means that the pieces were not cut
    // anew. It is not used again after the restart.
    const Piece* first = piece(1);

    // An answer nobody in this scene asked for changes nothing.
    handleDialogAction(true);
    EXPECT_EQ(piece(1), first);

    tapNode(game->getMenu()->getButton());
    tapMenuItem("restart");
    const auto asked = env->host().callsTo("showConfirmDialog");
    ASSERT_EQ(asked.size(), 1u);
    MivoGame* mivo = MivoGame::sharedGame();
    EXPECT_EQ(asked[0].args,
              (std::vector<std::string>{mivo->getLocalizedString("please_confirm"),
                                        mivo->getLocalizedString("please_confirm_restart_msg"),
                                        mivo->getLocalizedString("yes"),
                                        mivo->getLocalizedString("cancel")}));
    // A no keeps the pieces and the placed count. It also leaves the menu up, so restart can be
    // tapped again below without opening the menu first.
    handleDialogAction(false);
    EXPECT_EQ(piece(1), first);
    EXPECT_EQ(game->getPlacedCount(), 1);

    // The no has used up the first question, so a yes needs a new one.
    tapMenuItem("restart");
    handleDialogAction(true);
    settle();
    EXPECT_FALSE(game->getMenu()->isShown());
    EXPECT_EQ(game->getPlacedCount(), 0);
    ASSERT_EQ(game->getAllPieces().size(), 36u);
    EXPECT_NE(edgesOf(*game), before);
    // The filter stays on: the tray holds every edge piece and nothing else.
    EXPECT_TRUE(game->getTray()->isEdgeFilterOn());
    EXPECT_TRUE(game->getTray()->isEdgeFilterUsable());
    // A 6 by 6 cut has 36 pieces, of which 4 by 4 = 16 lie inside, leaving 20 on the edge.
    EXPECT_EQ(game->getTray()->getPieces().size(), 20u);
    for (const auto& p : game->getTray()->getPieces())
        EXPECT_TRUE(p->isEdgePiece());
    for (const auto& p : game->getAllPieces())
        EXPECT_TRUE(p->getStorePiece());
    // The new cut plays: its pieces take touches.
    tapNode(game->getTray()->getFilterButton());
    EXPECT_EQ(game->getTray()->getPieces().size(), 36u);
}

// Plays the same restart from two histories that both rule out corners first. Afterwards the four
// corners go in first and must earn achievement 16 exactly once, which shows that the restart
// cleared the old history.
TEST_F(IngameTest, RestartedPuzzleCountsAsStartedAfresh) {
    // Before the restart the puzzle had lost corners first: resumed, or a side piece locked
    // first. The new cut is a new start either way.
    // The wall clock reads 1.7e9 + the runtime's time.
    runtime->bindWallClock(1.7e9 + runtime->time());
    for (bool resumed : {true, false}) {
        SCOPED_TRACE(resumed ? "resumed" : "side piece first");
        // Each pass uses its own puzzle, so the state and start time saved by the first cannot
        // reach the second.
        const int index = resumed ? 1 : 2;
        start({.index = index});
        // In the 4 by 4 cut, piece 1 lies between the corners 0 and 3, so a side piece is locked
        // before any corner.
        putOnBoard(piece(1), piece(1)->getCorrectPosition());
        game->placePieces(piece(1), false);
        settle();
        if (resumed) {
            // Leaving saves the puzzle with one piece placed, and starting the same index again
            // resumes it, as the placed count of 1 confirms.
            game->callBackScene();
            settle(100);
            start({.index = index});
            ASSERT_EQ(game->getPlacedCount(), 1);
        }
        // Puts far more than the tolerance of 2 used below between the first start and the
        // restart, so a start time left over from before would fail the check.
        settle(50);
        // Drops the event sent by the first start and any earlier achievements, so the counts
        // below cover only what happens from the restart on.
        env->host().calls.clear();
        tapNode(game->getMenu()->getButton());
        tapMenuItem("restart");
        handleDialogAction(true);
        settle();
        ASSERT_EQ(game->getPlacedCount(), 0);
        EXPECT_EQ(env->host().callsTo("trackPuzzleStartedEvent").size(), 1u);
        const std::string key = "puzzle_started_time_free_pack_" + std::to_string(index);
        EXPECT_NEAR(engine::SettingsStore::shared().getDoubleForKey(key), 1.7e9 + runtime->time(),
                    2);

        // With four pieces to a row, the corners are 0 and 3 in one outer row and 12 and 15 in the
        // other.
        for (int corner : {0, 3, 12, 15}) {
            putOnBoard(piece(corner), piece(corner)->getCorrectPosition());
            game->placePieces(piece(corner), false);
            settle();
        }
        const std::vector<int> got = env->host().achievements();
        EXPECT_EQ(std::count(got.begin(), got.end(), 16), 1);
    }
}

// Each press closes only the topmost thing: the preview, the background chooser or the menu. The
// scene is left, and the puzzle saved, only by a press that finds nothing open.
TEST_F(IngameTest, BackKeyClosesWhatIsUpBeforeLeaving) {
    start();
    tapNode(game->getPreview()->getButton());
    runtime->pressBack();
    EXPECT_FALSE(game->getPreview()->isShown());

    tapNode(game->getMenu()->getButton());
    tapMenuItem("change_bg");
    ASSERT_TRUE(game->getBackgroundChooser()->isShown());
    EXPECT_FALSE(game->getMenu()->isShown());
    runtime->pressBack();
    // The chooser's box shrinks away over a short time, so its scale is checked only after a wait.
    settle(0.3);
    EXPECT_FALSE(game->getBackgroundChooser()->isShown());
    EXPECT_EQ(game->getBackgroundChooser()->getBox()->getScale(), 0);

    tapNode(game->getMenu()->getButton());
    runtime->pressBack();
    EXPECT_FALSE(game->getMenu()->isShown());
    EXPECT_TRUE(leftTo.reached.empty());

    // Nothing is up: back leaves, with the puzzle saved.
    runtime->pressBack();
    EXPECT_EQ(leftTo.names(), std::vector<std::string>{"lobby"});
    EXPECT_TRUE(GameHelper::sharedHelper()->isPuzzleStateSaved("free_pack", 1));
}

// While a placed piece is still moving into position the scene is not ready, and a back press then
// is dropped, not kept for later. Once the scene has settled, a new press leaves as usual.
TEST_F(IngameTest, BackKeyDoesNothingWhileAPieceSnapsIntoPlace) {
    start();
    tapNode(game->getMenu()->getButton());
    tapMenuItem("close");
    putOnBoard(piece(0), piece(0)->getCorrectPosition());
    game->placePieces(piece(0), false);
    ASSERT_FALSE(game->isReady());
    runtime->pressBack();
    EXPECT_TRUE(leftTo.reached.empty());
    settle();
    ASSERT_TRUE(game->isReady());
    runtime->pressBack();
    EXPECT_EQ(leftTo.names(), std::vector<std::string>{"lobby"});
}

// Solves one puzzle without a look at the preview and one with a single look, both after leaving
// and resuming. Achievement 44 must come once in the first case and not at all in the second, so
// the look has to survive in the saved state.
TEST_F(IngameTest, OnePeekKeepsTheNoPreviewAchievementAwayAlsoAfterResuming) {
    for (bool peek : {false, true}) {
        SCOPED_TRACE(peek);
        const int index = peek ? 2 : 1;
        start({.pieces = 8, .index = index});
        if (peek) tapNode(game->getPreview()->getButton());
        // With the preview open, the first press closes it and the second leaves. Without it, the
        // first press already leaves.
        runtime->pressBack();
        runtime->pressBack();
        start({.pieces = 8, .index = index});
        ASSERT_TRUE(GameHelper::sharedHelper()->isPuzzleStateSaved("free_pack", index));
        // Emptied after resuming, so only achievements earned by solving the puzzle are counted.
        env->host().calls.clear();
        for (const auto& p : game->getAllPieces()) {
            if (p->getStorePiece()) putOnBoard(p.get(), p->getCorrectPosition());
            game->placePieces(p.get(), false);
        }
        settle(2);
        ASSERT_TRUE(game->isSolved());
        const std::vector<int> got = env->host().achievements();
        EXPECT_EQ(std::count(got.begin(), got.end(), 44), peek ? 0 : 1);
    }
}

}  // namespace
