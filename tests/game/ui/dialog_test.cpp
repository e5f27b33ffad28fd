// The dialog overlay (its moves, sounds and the touches it takes), the top bar's buttons and the
// back key's order.

#include "game/ui/Dialog.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "game/app/MivoGame.h"
#include "game/app/SceneNavigation.h"
#include "game/catalogue/ContentServer.h"
#include "game/catalogue/Lobby.h"
#include "game/ui/NoInternetMessage.h"
#include "tests/game/ui/FrameFixture.h"

using engine::Vec2;

namespace {

constexpr float kScaleTolerance = 0.01f;

}  // namespace

class DialogTest : public FrameTest {
  protected:
    void SetUp() override {
        // Done in SetUp() and not in a constructor so that the fatal check can stop a test before
        // it uses a null scene.
        scene = run();
        ASSERT_TRUE(scene);
    }
    DialogOverlay& dialog() { return scene->dialog(); }
    // Where a point of the open box (at scale 1) lies on the screen.
    Vec2 inOpenBox(Vec2 boxPoint) {
        // Worked out from the box's size and not through centreOf(), because a closed box has
        // scale 0 and would map every point to its centre. The middle of the box gives (320, 480),
        // and a point 10 to the right of it gives (330, 480). This holds on the screen only once
        // the opening has settled at scale 1.
        const engine::Size size = dialog().getBox()->getContentSize();
        return Vec2{kW / 2, kH / 2} + boxPoint - Vec2{size.width / 2, size.height / 2};
    }
    Vec2 closeButton() { return inOpenBox(dialog().getCloseButton()->getPosition()); }
    Vec2 dialogButton() { return inOpenBox(scene->dialogButton()->getPosition()); }
    // Opens the box as a touch handler would, inside a frame, so the moves start with the frame.
    void open(DIALOG d) {
        scene->showDialog(d);
        runtime->step();
    }
    // Inside the 520 x 700 guard, off the close button.
    Vec2 onGuard() const { return {kW / 2, kH / 2 - 300}; }
    // On the dim layer, outside the guard.
    Vec2 onDim() const { return {20, 40}; }

    // Borrowed from the running scene, which owns the layer.
    TestMenuScene* scene = nullptr;
};

TEST_F(DialogTest, BuiltHiddenAroundTheCentre) {
    engine::Node* box = dialog().getBox();
    EXPECT_EQ(box->getScale(), 0);
    EXPECT_EQ(box->getLocalZOrder(), 100);
    EXPECT_EQ(box->getPosition(), (Vec2{kW / 2, kH / 2}));
    EXPECT_EQ(dialog().getDimLayer()->getOpacity(), 0);
    EXPECT_EQ(dialog().getDimLayer()->getLocalZOrder(), 99);
    EXPECT_EQ(dialog().getDimLayer()->getContentSize(), (engine::Size{kW, kH}));
    EXPECT_EQ(dialog().getTouchGuard()->getContentSize(), (engine::Size{520, 700}));
    EXPECT_EQ(dialog().getTouchGuard()->getPosition(), (Vec2{kW / 2, kH / 2}));
    EXPECT_EQ(dialog().getCloseButton()->getPosition(), (Vec2{510, 680}));
    // Tag 0 belongs to no single dialog: children with it stay visible whichever dialog is shown,
    // as the next test checks.
    EXPECT_EQ(dialog().getCloseButton()->getTag(), 0);
    EXPECT_FALSE(dialog().isShown());

    // The second box of the scene is a nine-slice at its preferred size.
    auto* nine = dynamic_cast<engine::Scale9Sprite*>(scene->secondOverlay().getBox());
    ASSERT_TRUE(nine);
    EXPECT_EQ(nine->getPreferredSize(), (engine::Size{568, 632}));
    EXPECT_EQ(scene->secondOverlay().getCloseButton()->getPosition(), (Vec2{510, 575}));
}

TEST_F(DialogTest, ShowPopsTheBoxUpDimsTheScreenAndShowsOnlyThatDialog) {
    open(DIALOG_DIFFICULTY);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Jigsaw_Popup"});
    EXPECT_EQ(dialog().getShownDialog(), DIALOG_DIFFICULTY);
    // Each child of the box is either common to its dialogs (tag 0) or tagged with the one dialog
    // it belongs to, so the tag alone decides what is visible.
    for (const auto& child : dialog().getBox()->getChildren())
        EXPECT_EQ(child->isVisible(), child->getTag() == 0 || child->getTag() == DIALOG_DIFFICULTY)
            << "tag " << child->getTag();

    // A time in seconds since the box was opened, and the scale expected then.
    struct Moment {
        double at;
        float scale;
    };
    // Up to 1.05, down to 0.95, back to 1.
    const Moment moments[] = {{0.06, 1.05f}, {0.14, 0.95f}, {0.22, 1.0f}, {0.5, 1.0f}};
    double now = 0;
    for (const Moment& m : moments) {
        // advance() takes a length of time, not a moment, so the steps are 0.06, 0.08, 0.08 and
        // 0.28 seconds.
        runtime->advance(m.at - now);
        now = m.at;
        EXPECT_NEAR(dialog().getBox()->getScale(), m.scale, kScaleTolerance) << "at " << m.at;
        // The dimming has to be complete by the time the box settles, not some time after.
        if (m.at == 0.22) {
            EXPECT_EQ(dialog().getDimLayer()->getOpacity(), 160);
        }
    }

    // Another dialog of the same box: a close and, at once, the other one.
    scene->hideDialog(true);
    // No frame runs between the two calls, so the close has only just been asked for when the box
    // opens again. Both sounds are still expected, in that order.
    scene->showDialog(DIALOG_WARNING);
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"Jigsaw_Back_Transition", "Jigsaw_Popup"}));
    EXPECT_FALSE(scene->dialogButton()->isVisible());
    // Longer than the 0.22 seconds of the opening. If the closing moves were still running beside
    // the new ones, the scale or the dimming would end up wrong here.
    runtime->advance(0.3);
    EXPECT_NEAR(dialog().getBox()->getScale(), 1, kScaleTolerance);
    EXPECT_EQ(dialog().getDimLayer()->getOpacity(), 160);
}

TEST_F(DialogTest, HideShrinksAndClearsInATenthOrAtOnce) {
    // The second round opens the box that the first one closed, so it also shows that an animated
    // close leaves the overlay fit to be shown again.
    for (bool animated : {true, false}) {
        scene->showDialog(DIALOG_DIFFICULTY);
        runtime->advance(0.5);
        // Drops the opening sound, so the comparison below sees only what hiding plays.
        takeSounds();
        scene->hideDialog(animated);
        runtime->step();
        EXPECT_EQ(takeSounds(), std::vector<std::string>{"Jigsaw_Back_Transition"});
        EXPECT_FALSE(dialog().isShown());
        if (animated) {
            // About halfway through the tenth of a second. The bounds are loose, because the frame
            // stepped above has already used up part of the move; they only rule out a close that
            // happens at once.
            runtime->advance(0.05);
            EXPECT_GT(dialog().getBox()->getScale(), 0.3f);
            EXPECT_GT(dialog().getDimLayer()->getOpacity(), 40);
            runtime->advance(0.05);
        }
        // Exact zeros, with no tolerance: both ways of closing must end in the same fully hidden
        // state.
        EXPECT_EQ(dialog().getBox()->getScale(), 0);
        EXPECT_EQ(dialog().getDimLayer()->getOpacity(), 0);
        EXPECT_FALSE(dialog().getBox()->isVisible());
    }
}

TEST_F(DialogTest, OpenOverlaySwallowsEveryTouchAndClosesFromTheDimLayerOrTheCloseButton) {
    runtime->tap(onDim());
    // This one touch is the whole count for the test: every later check expects it still to be 1,
    // so a tap that leaks through an open overlay shows up in its own case.
    EXPECT_EQ(scene->contentTouches, 1) << "a closed overlay takes nothing";

    struct Case {
        const char* where;
        Vec2 point;
        bool closes;
    };
    // The guard is 520 x 700 around (320, 480), so it covers x from 60 to 580 and y from 130 to
    // 830. The point (320, 180) is inside it, and (20, 40) is outside and meets the dim layer.
    const Case cases[] = {
        {"guard", onGuard(), false},
        {"close button", closeButton(), true},
        {"dim layer", onDim(), true},
    };
    for (const Case& c : cases) {
        scene->showDialog(DIALOG_DIFFICULTY);
        // Lets the opening finish, as the close button's point is worked out for a box at scale 1.
        runtime->advance(0.5);
        runtime->tap(c.point);
        EXPECT_EQ(dialog().isShown(), !c.closes) << c.where;
        EXPECT_EQ(scene->contentTouches, 1) << c.where;
        // The guard case leaves the overlay open, so it is closed here for the next case to start
        // from a hidden box.
        scene->hideDialog(false);
    }
}

TEST_F(DialogTest, ReleasingOutsideWhereTheTouchBeganDoesNotClose) {
    scene->showDialog(DIALOG_DIFFICULTY);
    runtime->advance(0.5);
    // Starts on the close button and ends on the guard, so neither the button nor the dim layer
    // gets a complete tap.
    runtime->drag(closeButton(), onGuard(), 3);
    EXPECT_TRUE(dialog().isShown());
    // From (20, 40) to (620, 40): far apart, but both ends are on the dim layer, so this counts as
    // a release where the touch began.
    runtime->drag(onDim(), {kW - 20, 40}, 3);
    EXPECT_FALSE(dialog().isShown()) << "the dim layer covers the screen";
}

TEST_F(DialogTest, WhileNotReadyTheOverlayStillSwallowsButDoesNothing) {
    scene->setReady(false);
    // Readiness holds back input, not calls made by code: the dialog still opens here.
    scene->showDialog(DIALOG_DIFFICULTY);
    runtime->advance(0.5);
    for (Vec2 p : {onDim(), closeButton(), dialogButton()})
        runtime->tap(p);
    // The back key obeys the same rule: it neither closes the overlay nor reaches goBack().
    runtime->pressBack();
    EXPECT_TRUE(dialog().isShown());
    EXPECT_EQ(scene->contentTouches, 0);
    EXPECT_EQ(scene->dialogButtonCalls, 0);
    EXPECT_EQ(scene->goBackCalls, 0);
}

TEST_F(DialogTest, ADialogsOwnButtonAnswersOnlyWhileItsDialogIsOpen) {
    // Can be worked out before the box has ever been opened, since it does not depend on the box's
    // current scale.
    const Vec2 button = dialogButton();
    // With the box closed this tap falls through to the content, which is the one touch counted at
    // the end.
    runtime->tap(button);
    EXPECT_EQ(scene->dialogButtonCalls, 0);

    // The button belongs to the other dialog, so it is hidden although its box is open.
    scene->showDialog(DIALOG_WARNING);
    runtime->advance(0.5);
    runtime->tap(button);
    EXPECT_EQ(scene->dialogButtonCalls, 0);
    EXPECT_TRUE(dialog().isShown()) << "the hidden button's place is the guard's";

    scene->hideDialog(false);
    scene->showDialog(DIALOG_DIFFICULTY);
    runtime->advance(0.5);
    // Press and release are sent apart, with a frame after each, because a whole tap would hide
    // the enlarged state in between.
    runtime->touchDown(0, button);
    runtime->step();
    EXPECT_FLOAT_EQ(scene->dialogButton()->getScale(), 1.05f);
    runtime->touchUp(0, button);
    runtime->step();
    EXPECT_FLOAT_EQ(scene->dialogButton()->getScale(), 1.0f);
    EXPECT_EQ(scene->dialogButtonCalls, 1);
    EXPECT_EQ(scene->contentTouches, 1) << "only the tap while the box was closed";
}

TEST_F(DialogTest, BackButtonTintsWhilePressedAndGoesBackOnlyOnARelease) {
    // An empty lambda still counts as an action, so goBack() is counted but the frame's own way
    // back, which would leave the scene, is not taken.
    scene->backAction = [] {};
    engine::Sprite* back = scene->getTopBar()->getBackButton();
    const Vec2 at = centreOf(back);
    const engine::Color3B white{}, pressed{255, 174, 0};

    runtime->touchDown(0, at);
    runtime->step();
    EXPECT_EQ(back->getColor(), pressed);
    // Released at the middle of the screen, far from the button: the tint has to go, but nothing
    // may be counted.
    runtime->touchUp(0, {kW / 2, kH / 2});
    runtime->step();
    EXPECT_EQ(back->getColor(), white);
    EXPECT_EQ(scene->goBackCalls, 0);

    runtime->tap(at);
    EXPECT_EQ(scene->goBackCalls, 1);
    EXPECT_EQ(back->getColor(), white);

    // A button that is not ready must not even tint, or it would promise an answer that never
    // comes. The count stays at 1 from the tap above.
    scene->setReady(false);
    runtime->touchDown(0, at);
    runtime->step();
    EXPECT_EQ(back->getColor(), white);
    runtime->touchUp(0, at);
    runtime->step();
    EXPECT_EQ(scene->goBackCalls, 1);

    runtime->tap(centreOf(scene->getTopBar()->getMenuButton()));
    EXPECT_EQ(scene->menuButtonCalls, 1);
    EXPECT_EQ(scene->contentTouches, 1) << "only the release off the back button reached it";
}

TEST_F(DialogTest, BackKeyClosesTheFirstOpenOverlayThenGoesBack) {
    scene->backAction = [] {};
    scene->showDialog(DIALOG_DIFFICULTY);
    // Opened last, yet it closes second: the order comes from how build() registered the overlays,
    // not from when they were shown.
    scene->showSecondOverlay();
    runtime->advance(0.5);
    // Drops the two opening sounds, so exactly one closing sound is left to find: one press closes
    // one overlay.
    takeSounds();

    runtime->pressBack();
    EXPECT_FALSE(dialog().isShown());
    EXPECT_TRUE(scene->secondOverlay().isShown());
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Jigsaw_Back_Transition"});
    // Half of the closing time, when a box closed at once would already be at scale 0.
    runtime->advance(0.05);
    EXPECT_GT(dialog().getBox()->getScale(), 0) << "closed with its animation";

    runtime->pressBack();
    EXPECT_FALSE(scene->secondOverlay().isShown());
    EXPECT_EQ(scene->goBackCalls, 0);

    // Sent when no overlay is open, the state in which the next back press does go back, so a key
    // taken for it by mistake would be counted.
    runtime->keyRelease(engine::KeyCode::Enter);
    runtime->step();
    EXPECT_EQ(scene->goBackCalls, 0) << "only the back key counts";
    runtime->pressBack();
    EXPECT_EQ(scene->goBackCalls, 1);
}

TEST_F(DialogTest, BackKeyDoesNothingWhileTheSlideMenuIsOpenOrTheSceneIsNotReady) {
    scene->backAction = [] {};
    scene->showDialog(DIALOG_DIFFICULTY);
    runtime->advance(0.5);
    // The scene's isSlideMenuOpen() returns this flag, so no real slide menu is needed.
    scene->slideMenuOpen = true;
    runtime->pressBack();
    EXPECT_TRUE(dialog().isShown());
    scene->slideMenuOpen = false;
    scene->setReady(false);
    // Closes the overlay by a direct call, which works while not ready. With no overlay left to
    // take the key, only the readiness check stands between the press and goBack().
    scene->hideDialog(false);
    runtime->pressBack();
    EXPECT_EQ(scene->goBackCalls, 0);
}

TEST_F(DialogTest, BackKeyOnAPushedScenePopsIt) {
    engine::RefPtr<engine::Scene> over;
    // No backAction is set on this scene, so the back key runs the frame's real goBack(). The
    // RefPtr keeps the scene alive until it is pushed.
    make({{false, true}}, &over);
    goForward(over, SceneChange::Push);
    // Gives the change of scene time to finish before the scenes are counted; the same is done
    // after the pop.
    runtime->advance(1);
    ASSERT_EQ(runtime->director().getSceneCount(), 2u);
    runtime->pressBack();
    runtime->advance(1);
    EXPECT_EQ(runtime->director().getSceneCount(), 1u);
    // `scene` is the menu layer and the director runs the scene around it, so the parent is what
    // has to match.
    EXPECT_EQ(runtime->director().getRunningScene(), scene->getParent());
}

TEST_F(DialogTest, NoInternetBoxOnlyWhenTheCatalogueIsOffline) {
    // The shipped sample content answers the catalogue fetch that the scene's creation started.
    ASSERT_TRUE(waitFor([] { return Lobby::sharedLobby()->getInternetAvailable(); }));
    // Starts from an empty record, so the check below speaks only of this call.
    engine::clearRecordedMessageBoxes();
    EXPECT_FALSE(showNoInternetMessageIfOffline("no_internet_msg2"));
    EXPECT_TRUE(engine::recordedMessageBoxes().empty());

    // Nothing listens on port 1: the next launch's fetch fails.
    ASSERT_TRUE(ContentServer::setBaseUrl("http://127.0.0.1:1/"));
    // Has to come before the relaunch, so that the new services start from a stored time of 0 and
    // not from one kept since the fetch that succeeded.
    MivoGame::sharedGame()->settings().setDoubleForKey("store_update_scheduled_time", 0);
    env->relaunchServices();
    // Asked for again after the relaunch, so the test does not hold on to a lobby from before it.
    Lobby* lobby = Lobby::sharedLobby();
    // The failed fetch records a box of its own, which serves as the sign that it is over. The
    // result is not checked here: if the wait runs out, the assertion after it reports the lobby's
    // state.
    waitFor([] { return !engine::recordedMessageBoxes().empty(); });
    ASSERT_FALSE(lobby->getInternetAvailable());
    // Removes the box of the failed fetch, so the single box expected below can only come from the
    // call under test.
    engine::clearRecordedMessageBoxes();
    EXPECT_TRUE(showNoInternetMessageIfOffline("no_internet_msg2"));
    const auto& boxes = engine::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const MivoGame* game = MivoGame::sharedGame();
    EXPECT_EQ(boxes[0].title, game->getLocalizedString("no_internet"));
    EXPECT_EQ(boxes[0].message, game->getLocalizedString("no_internet_msg2"));
    // If the text were missing and the lookup gave back its key, both sides of the title
    // comparison above would match. This line catches that.
    EXPECT_NE(boxes[0].title, "no_internet") << "the text, not its key";
}

TEST_F(DialogTest, ScreenshotWithTheDialogOpen) {
    open(DIALOG_DIFFICULTY);
    // Waits for the opening to settle, so the picture shows the box at full size over the finished
    // dimming.
    runtime->advance(0.5);
    std::string error;
    const std::string path = std::string(MIVO_TESTS_BINARY_DIR) + "/frame_dialog_open.png";
    EXPECT_TRUE(runtime->screenshot(path, &error)) << error;
}
TEST_F(DialogTest, AnOpenBoxIsDrawnWhileAnotherBoxIsClosed) {
    // The closed nine-slice box of the second overlay must not spoil the rest of the frame.
    open(DIALOG_DIFFICULTY);
    runtime->advance(0.5);
    // A renderer of the test's own, drawn into by hand, so that single pixels can be read back.
    engine::Renderer renderer;
    ASSERT_TRUE(renderer.setFrameSize(int(kW), int(kH)));
    // The same size as the frame, so one pixel is one unit and no scaling enters the positions
    // below.
    renderer.setDesignSize({kW, kH});
    engine::DrawList list;
    scene->getScene()->visit(list, engine::AffineTransform::identity());
    renderer.render(list);
    // Frame rows run top-down; the box is light, the dimmed black around it stays dark.
    const auto brightness = [&](int x, int y) {
        const std::uint32_t argb = renderer.pixelAt(x, y);
        // The sum of the three colour channels, from 0 for black to 765 for white; the top byte is
        // left out.
        return ((argb >> 16) & 0xff) + ((argb >> 8) & 0xff) + (argb & 0xff);
    };
    // Pixel (320, 580) is 100 rows below the centre, inside the box. More than 600 means over 200
    // a channel on average.
    EXPECT_GT(brightness(int(kW / 2), int(kH / 2) + 100), 600u);
    // Pixel (10, 950) is close to the bottom left corner, outside the box. Less than 30 means
    // under 10 a channel on average, so a stray light shape there would fail.
    EXPECT_LT(brightness(10, int(kH) - 10), 30u);
    // The closed box has to be hidden outright, not merely shrunk to scale 0.
    EXPECT_FALSE(scene->secondOverlay().getBox()->isVisible());
}
