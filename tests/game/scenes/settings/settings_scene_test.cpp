// The settings scene pushed over a menu scene in the headless runtime: its layout, the volume
// sliders by tap and by drag, the notifications switch, the language dialog and the way back.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/HeadlessRuntime.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "game/app/MivoGame.h"
#include "game/app/Platform.h"
#include "game/app/Routes.h"
#include "game/app/SceneNavigation.h"
#include "game/play/PlayEntry.h"
#include "game/scenes/SettingScene.h"
#include "game/ui/MenuScene.h"
#include "tests/support/GameTestEnvironment.h"
#include "tests/support/RecordedSounds.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

// The screen that expected positions are worked out from. Heights count from the bottom, so kH -
// 180 is 780, which lies 180 below the top edge.
constexpr float kW = 640, kH = 960;
// The index of the Russian row in the language dialog, as getLanguageRow takes it and
// getSelectedLanguageRow returns it.
constexpr int kRussian = 5;

// The scene the settings are pushed over.
class BaseScene : public MenuScene {
  public:
    // It carries the lobby's tag because it plays two parts: the scene below the settings, and the
    // new lobby that the route makes. A failed initFrame gives null, which open() passes on to the
    // test.
    static RefPtr<engine::Scene> createScene() {
        RefPtr<BaseScene> layer(new BaseScene());
        if (!layer->initFrame({true, false})) return nullptr;
        layer->setReady(true);
        return wrapInScene(layer, SCENE_TAG_LOBBY);
    }
};

class SettingsSceneTest : public ::testing::Test {
  protected:
    SettingsSceneTest() : env(std::make_unique<GameTestEnvironment>()) {}
    // The runtime is ended by hand while the environment it ran in still exists. The scene
    // references are members, so they are let go after this body, when both are gone.
    ~SettingsSceneTest() override {
        runtime.reset();
        env.reset();
    }

    // The lobby route makes a plain scene, kept in `lobby`.
    void routeLobbyToNewScene() {
        // The route stores what it makes in the fixture, so a test can compare the running scene
        // with `lobby`. It captures `this` and must not be called once the fixture is gone.
        Routes table;
        table.lobby = [this] {
            lobby = BaseScene::createScene();
            return lobby;
        };
        installRoutes(std::move(table));
    }

    // Runs the base scene, pushes the settings over it and lets the slide finish.
    SettingScene* open() {
        // The order matters: the runtime has to exist before the director is used, and the game's
        // sheets are registered before the scenes are built. Any later null return reaches the
        // test, which stops on its ASSERT_TRUE.
        runtime = std::make_unique<engine::HeadlessRuntime>(engine::Size{kW, kH});
        EXPECT_TRUE(play::registerGameSheets());
        base = BaseScene::createScene();
        if (!base) return nullptr;
        runtime->director().runWithScene(base);
        runtime->step();
        RefPtr<SettingScene> layer = SettingScene::create();
        if (!layer) return nullptr;
        settingsScene = wrapInScene(layer, SCENE_TAG_SETTINGS);
        EXPECT_TRUE(goForward(settingsScene, SceneChange::Push));
        // Half a second covers the slide. The sounds and host calls made up to here are then
        // dropped, so that a test counts just what its own taps cause.
        runtime->advance(0.5);
        takeSounds();
        env->host().calls.clear();
        // A bare pointer: the layer is owned by the scene held in settingsScene. A test that
        // replaces that scene, or needs the layer after a scene change, must hold its own
        // reference.
        return layer.get();
    }

    // Hands over the effects recorded so far and empties the record. The tests rely on the
    // emptying: the drag test expects one click after a release, then none after a cancelled drag.
    std::vector<PlayedSound> takeSounds() { return recordedEffects(true); }

    // `local` is in the node's own coordinates, counted from its lower left corner, while the
    // runtime's touches need world positions.
    static Vec2 worldOf(const engine::Node* node, Vec2 local) {
        return node->convertToWorldSpace(local);
    }
    static Vec2 centreOf(const engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return worldOf(node, {size.width / 2, size.height / 2});
    }
    // The full range of a slider. The thumb's x is in the track's coordinates, so x divided by
    // this width is the volume: half the width is 0.5.
    static float trackWidth(const SettingScene::Slider& slider) {
        return slider.track->getContentSize().width;
    }

    // Needs the settings on top with the dialog closed. The sound of opening is dropped here. A
    // failed ASSERT leaves this helper alone, and the calling test goes on.
    void openDialog(SettingScene* scene) {
        runtime->tap(centreOf(scene->getLanguageButton()));
        runtime->advance(0.3);
        ASSERT_TRUE(scene->isDialogShown());
        takeSounds();
    }

    std::unique_ptr<GameTestEnvironment> env;
    std::unique_ptr<engine::HeadlessRuntime> runtime;
    // Held so that a test can check that this very scene runs again after the settings are popped.
    RefPtr<engine::Scene> base;
    RefPtr<engine::Scene> settingsScene;
    // The newest scene made by the route of routeLobbyToNewScene; null until that route is called.
    RefPtr<engine::Scene> lobby;
};

// The tints the buttons are checked against: green for notifications on, red for off, orange for
// the language button and for the back button while it is pressed.
const engine::Color3B kGreen{96, 161, 27}, kRed{207, 32, 32}, kOrange{255, 174, 0};

}  // namespace

TEST_F(SettingsSceneTest, LayoutAndStoredSettingsShowAtOpening) {
    MivoGame* game = MivoGame::sharedGame();
    // Both volumes are set before open(), since the test is about what a new scene reads. They
    // differ, so sliders that were swapped would be noticed.
    game->setMusicVolume(0.25f);
    game->setSoundVolume(0.8f);
    SettingScene* scene = open();
    ASSERT_TRUE(scene);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene()->getTag(), SCENE_TAG_SETTINGS);
    EXPECT_EQ(scene->getTitle()->getString(), "Settings");
    EXPECT_EQ(scene->getTitle()->getPosition(), (Vec2{kW / 2, kH - 180}));
    EXPECT_EQ(scene->getNotificationsButton()->getPosition(), (Vec2{510, kH - 270}));
    EXPECT_EQ(scene->getLanguageButton()->getPosition(), (Vec2{510, kH - 410}));
    EXPECT_EQ(scene->getLanguageButton()->getColor(), kOrange);
    EXPECT_EQ(scene->getLanguageText()->getString(), "English");
    EXPECT_EQ(scene->getTopBar()->getMenuButton(), nullptr);
    ASSERT_NE(scene->getTopBar()->getBackButton(), nullptr);

    struct Case {
        const SettingScene::Slider& slider;
        float y, volume;
    };
    // The music slider is expected at y 960 - 530 = 430, its bar at 25 percent and its thumb at a
    // quarter of the track's width.
    for (const Case& c : {Case{scene->getMusicSlider(), kH - 530, 0.25f},
                          Case{scene->getSoundSlider(), kH - 600, 0.8f}}) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(c.slider.track->getPosition(), (Vec2{410, c.y}));
        EXPECT_NEAR(c.slider.fill->getPercentage(), c.volume * 100, 0.01);
        EXPECT_NEAR(c.slider.thumb->getPositionX(), c.volume * trackWidth(c.slider), 0.01);
        EXPECT_EQ(c.slider.thumb->getPositionY(), c.slider.track->getContentSize().height / 2);
    }

    // Eight rows in four lines of two; only the chosen language's radio is selected.
    const std::vector<Vec2> rowPositions = {{180, 520}, {410, 520}, {180, 420}, {410, 420},
                                            {180, 320}, {410, 320}, {180, 220}, {410, 220}};
    // Positions are relative to the dialog's box, which is why the parent is checked too. Row 3,
    // for instance, is the right-hand one of the second line, at {410, 420}.
    for (int i = 0; i < 8; ++i) {
        engine::Node* row = scene->getLanguageRow(i);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->getPosition(), rowPositions[static_cast<std::size_t>(i)]);
        EXPECT_EQ(row->getParent(), scene->getDialog().getBox());
    }
    // An index one past the last row must give null.
    EXPECT_EQ(scene->getLanguageRow(8), nullptr);
    EXPECT_EQ(scene->getSelectedLanguageRow(), 0);
    EXPECT_FALSE(scene->isDialogShown());
    // No settings were rewritten by merely opening the scene.
    EXPECT_FLOAT_EQ(game->getMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(game->getSoundVolume(), 0.8f);
}

TEST_F(SettingsSceneTest, TappingATrackStoresItsVolumeAndClicks) {
    struct Case {
        bool music;
        float fraction;
        float clickVolume;  // -1: the sound volume at the time of the click
    };
    // A click from the music slider is expected at the music volume just chosen, not at the sound
    // volume. For the sound slider, -1 means reading the sound volume after the tap, so the 0.25
    // case expects a click at 0.25. Even at volume 0 a click is recorded.
    const Case cases[] = {{true, 0, 0}, {true, 0.75f, 0.75f}, {false, 0.25f, -1}, {false, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.music) + " " + std::to_string(c.fraction));
        // The scene is opened anew for each case, but the game's stored volumes carry over from
        // the case before, as the environment stays the same.
        SettingScene* scene = open();
        ASSERT_TRUE(scene);
        const SettingScene::Slider& slider =
            c.music ? scene->getMusicSlider() : scene->getSoundSlider();
        const float width = trackWidth(slider);
        // For fraction 0 the tap lands at 0.01 while x stays 0; the tolerances of the checks below
        // take in that small shift.
        const float x = c.fraction * width;
        // Just inside the left end for the zero case: a touch at the very edge is still inside.
        runtime->tap(
            worldOf(slider.track, {std::max(x, 0.01f), slider.track->getContentSize().height / 2}));

        MivoGame* game = MivoGame::sharedGame();
        const float stored = c.music ? game->getMusicVolume() : game->getSoundVolume();
        EXPECT_NEAR(stored, c.fraction, 0.001);
        const char* key = c.music ? "music_volume" : "sound_volume";
        // Reads the store itself. The default of -1 lies outside the range of a volume, so a key
        // that was never written fails here, even in the zero cases.
        EXPECT_NEAR(game->settings().getFloatForKey(key, -1), c.fraction, 0.001);
        // The thumb and the fill follow at once.
        EXPECT_NEAR(slider.thumb->getPositionX(), x, 0.02);
        EXPECT_NEAR(slider.fill->getPercentage(), c.fraction * 100, 0.01);

        const std::vector<PlayedSound> sounds = takeSounds();
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].name, "Jigsaw_Click");
        const float expected = c.clickVolume < 0 ? game->getSoundVolume() : c.clickVolume;
        EXPECT_NEAR(sounds[0].volume, expected, 0.001);
        // The old runtime has to end first: the assignment in open() would build the new one while
        // the old one was still alive.
        runtime.reset();
    }
}

TEST_F(SettingsSceneTest, DraggingAThumbStoresTheVolumeOnlyOnReleaseAndStaysOnTheTrack) {
    SettingScene* scene = open();
    ASSERT_TRUE(scene);
    MivoGame* game = MivoGame::sharedGame();
    const SettingScene::Slider& slider = scene->getMusicSlider();
    const float width = trackWidth(slider);
    // The numbers below need a starting volume of 0.5, which puts the thumb in the middle: 0.5 +
    // 0.3 gives the 0.8 expected after the first drag.
    const float before = game->getMusicVolume();

    // Towards the middle: fill follows the finger, the volume waits for the release.
    const Vec2 start = centreOf(slider.thumb);
    runtime->touchDown(1, start);
    runtime->touchMove(1, start + Vec2{width * 0.3f, 0});
    runtime->step();
    EXPECT_NEAR(slider.thumb->getPositionX(), width * 0.8f, 0.02);
    EXPECT_NEAR(slider.fill->getPercentage(), 80, 0.01);
    EXPECT_FLOAT_EQ(game->getMusicVolume(), before);
    // Moving makes no sound; the one click comes with the release.
    EXPECT_TRUE(takeSounds().empty());
    runtime->touchUp(1, start + Vec2{width * 0.3f, 0});
    runtime->advance(0.1);
    EXPECT_NEAR(game->getMusicVolume(), 0.8f, 0.001);
    ASSERT_EQ(takeSounds().size(), 1u);

    // A drag that the system cancels keeps what the slider shows, silently.
    const Vec2 cancelFrom = centreOf(slider.thumb);
    runtime->touchDown(2, cancelFrom);
    // From 0.8, half a track to the left gives 0.3. The cancel stores this value as a release
    // would, but without the click.
    runtime->touchMove(2, cancelFrom - Vec2{width * 0.5f, 0});
    runtime->touchCancel(2);
    runtime->advance(0.1);
    EXPECT_NEAR(slider.thumb->getPositionX(), width * 0.3f, 0.02);
    EXPECT_NEAR(game->getMusicVolume(), 0.3f, 0.001);
    EXPECT_TRUE(takeSounds().empty());

    // Far beyond either end: the thumb stops at the end and the volume is 1 or 0.
    for (const float overshoot : {3 * width, -3 * width}) {
        SCOPED_TRACE(overshoot);
        const Vec2 from = centreOf(slider.thumb);
        // The first drag starts at 0.3 and aims at 3.3, so it stops at 1. The second starts from
        // that end and aims at -2, so it stops at 0.
        runtime->drag(from, from + Vec2{overshoot, 0});
        // Longer than the four seconds an animated move over the whole track takes, so the slider
        // is at rest whichever way it got there.
        runtime->advance(5);
        const float end = overshoot > 0 ? width : 0;
        EXPECT_NEAR(slider.thumb->getPositionX(), end, 0.02);
        EXPECT_NEAR(slider.fill->getPercentage(), end * 100 / width, 0.01);
        EXPECT_NEAR(game->getMusicVolume(), end / width, 0.001);
    }
}

TEST_F(SettingsSceneTest, AnimatedMovesTakeOneWholeSecondPerQuarterOfTheTrack) {
    SettingScene* scene = open();
    ASSERT_TRUE(scene);
    const SettingScene::Slider& slider = scene->getSoundSlider();
    const float width = trackWidth(slider);
    struct Case {
        float fromPercent, toPercent;
        // Whole seconds, from an integer division of the distance by 25. A move shorter than a
        // quarter of the track therefore takes no time at all.
        int seconds;
    };
    // The shown percentage is cut to a whole number before the distance, the distance after.
    const Case cases[] = {{10, 35.5f, 1}, {60, 35.5f, 0}, {0, 100, 4}, {100, 49, 2}};
    // From 10 to 35.5 the distance is 25.5, cut to 25, which is 1 second. From 60 to 35.5 it is
    // 24.5, cut to 24, so 0 seconds. From 100 to 49 it is 51, so 2 seconds.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toPercent);
        // The first argument is an x on the track, not a percentage. This call puts the slider at
        // its start without animation; the next one, with true at the end, is the move being
        // timed.
        scene->changeSoundSliderProgress(c.fromPercent * width / 100, false, false);
        scene->changeSoundSliderProgress(c.toPercent * width / 100, false, true);
        // The volume is stored at once; the bar and the thumb take their time.
        EXPECT_NEAR(MivoGame::sharedGame()->getSoundVolume(), c.toPercent / 100, 0.001);
        if (c.seconds > 0) {
            // A tenth of a second before the end the bar must still be on its way. At an even pace
            // the first case would be 2.55 percent short, far more than the 0.1 asked for.
            runtime->advance(c.seconds - 0.1);
            EXPECT_GT(std::fabs(slider.fill->getPercentage() - c.toPercent), 0.1);
        }
        // Carries the time 0.1 seconds past the expected end, where bar and thumb must have
        // arrived together.
        runtime->advance(0.2);
        EXPECT_NEAR(slider.fill->getPercentage(), c.toPercent, 0.01);
        EXPECT_NEAR(slider.thumb->getPositionX(), c.toPercent * width / 100, 0.02);
    }
}

TEST_F(SettingsSceneTest, MusicThatIsHeldFollowsTheSliderButNoneIsStarted) {
    SettingScene* scene = open();
    ASSERT_TRUE(scene);
    MivoGame* game = MivoGame::sharedGame();
    const SettingScene::Slider& slider = scene->getMusicSlider();
    const float h = slider.track->getContentSize().height / 2;

    // No music has been started yet, so the handle is -1. Changing the volume must leave it so.
    runtime->tap(worldOf(slider.track, {trackWidth(slider) * 0.6f, h}));
    EXPECT_EQ(game->getMusicHandle(), -1);

    game->playMusic("game_bg");
    const int handle = game->getMusicHandle();
    ASSERT_NE(handle, -1);
    runtime->tap(worldOf(slider.track, {trackWidth(slider) * 0.2f, h}));
    // The playing music takes the new volume straight away, and the unchanged handle shows that it
    // was not stopped and started again.
    EXPECT_NEAR(engine::AudioEngine::musicVolume(handle), 0.2f, 0.001);
    EXPECT_EQ(game->getMusicHandle(), handle);
}

TEST_F(SettingsSceneTest, NotificationsButtonSwitchesAndTellsTheHost) {
    SettingScene* scene = open();
    ASSERT_TRUE(scene);
    MivoGame* game = MivoGame::sharedGame();
    // The steps below depend on this: the button toggles, so starting from off would turn both
    // expectations round.
    ASSERT_TRUE(game->isPushNotificationsEnabled());
    EXPECT_EQ(scene->getNotificationsButton()->getColor(), kGreen);
    EXPECT_EQ(scene->getNotificationsText()->getString(), "On");

    struct Step {
        bool enabled;
        engine::Color3B tint;
        const char* text;
        const char* hostArg;
    };
    for (const Step& s : {Step{false, kRed, "Off", "false"}, Step{true, kGreen, "On", "true"}}) {
        SCOPED_TRACE(s.text);
        runtime->tap(centreOf(scene->getNotificationsButton()));
        EXPECT_EQ(game->isPushNotificationsEnabled(), s.enabled);
        // The default is the opposite of what is expected, so a key that was not stored cannot
        // pass.
        EXPECT_EQ(game->settings().getBoolForKey("push-notifications", !s.enabled), s.enabled);
        EXPECT_EQ(scene->getNotificationsButton()->getColor(), s.tint);
        EXPECT_EQ(scene->getNotificationsText()->getString(), s.text);
        // Exactly one call per tap. The list is emptied afterwards, so the second step does not
        // see the first step's call.
        ASSERT_EQ(env->host().calls.size(), 1u);
        EXPECT_EQ(env->host().calls[0], (HostCall{"setPushEnabled", {s.hostArg}}));
        env->host().calls.clear();
        const std::vector<PlayedSound> sounds = takeSounds();
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].name, "Jigsaw_Click");
    }
}

TEST_F(SettingsSceneTest, ChoosingTheSameLanguageLeavesTheDialogOpen) {
    SettingScene* scene = open();
    ASSERT_TRUE(scene);
    // Counts how often a new lobby is asked for, which must be never here: picking the current
    // language is no change.
    int lobbies = 0;
    Routes table;
    table.lobby = [&lobbies] {
        ++lobbies;
        return BaseScene::createScene();
    };
    installRoutes(std::move(table));
    openDialog(scene);
    // Inside the box but on no row, then on the chosen language itself.
    runtime->tap(worldOf(scene->getDialog().getBox(), {30, 100}));
    runtime->tap(centreOf(scene->getLanguageRow(0)));
    runtime->advance(0.3);
    EXPECT_TRUE(scene->isDialogShown());
    EXPECT_FALSE(scene->isLanguageChanged());
    EXPECT_EQ(lobbies, 0);
    EXPECT_EQ(MivoGame::sharedGame()->getLocalLanguageCode(), "en");
    // Neither tap makes a sound, as openDialog has already taken the sound of opening.
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(SettingsSceneTest, ChoosingRussianSwitchesTextsAndFontAndRestartsAtTheLobby) {
    SettingScene* scene = open();
    ASSERT_TRUE(scene);
    // The route has to be in place before the tap, because choosing a language asks it for the new
    // lobby.
    routeLobbyToNewScene();
    MivoGame* game = MivoGame::sharedGame();
    // Turned on first, so that finding it off further down proves that the language change did it.
    game->setSceneTransitionEnabled(true);
    openDialog(scene);
    // Keep the layer alive past the scene change, to read what it shows.
    RefPtr<SettingScene> keep(scene);
    runtime->tap(centreOf(scene->getLanguageRow(kRussian)));

    EXPECT_EQ(game->getLocalLanguageCode(), "ru");
    EXPECT_EQ(game->getFont(), "fonts/Days-webfont.ttf");
    EXPECT_TRUE(scene->isLanguageChanged());
    EXPECT_EQ(scene->getSelectedLanguageRow(), kRussian);
    EXPECT_EQ(scene->getTitle()->getString(), "Настройки");
    EXPECT_EQ(scene->getNotificationsText()->getString(), "Вкл");
    // The button gives the language's name in English even after the switch, unlike the title and
    // the notifications text.
    EXPECT_EQ(scene->getLanguageText()->getString(), "Russian");
    // The title is drawn in the Russian font: it measures as that font does.
    RefPtr<engine::Label> days = engine::Label::createWithTTF("Настройки", game->getFont(), 51);
    ASSERT_TRUE(days);
    // The font is checked through the size of the drawn text. The label to compare with needs the
    // title's own text and its size of 51, or the two would differ for another reason.
    EXPECT_EQ(scene->getTitle()->getContentSize(), days->getContentSize());

    // The menus restart at the new lobby at once, without a transition.
    EXPECT_FALSE(game->getSceneTransitionEnabled());
    // Two frames and no longer wait: a scene change with a transition would not be over yet.
    runtime->step(2);
    ASSERT_TRUE(lobby);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), lobby.get());
}

// Each change of language restarts the menus at a new lobby as the only scene: the scene the
// settings were pushed over goes too, however many times the language changes.
TEST_F(SettingsSceneTest, LanguageChangesLeaveOnlyTheNewLobby) {
    SettingScene* scene = open();
    ASSERT_TRUE(scene);
    routeLobbyToNewScene();
    engine::Director& director = engine::Director::getInstance();
    // Each language differs from the one before it, ending back at the first row. Repeating one
    // would change nothing and bring no new lobby.
    for (const int language : {kRussian, 2, 0}) {
        SCOPED_TRACE(language);
        openDialog(scene);
        runtime->tap(centreOf(scene->getLanguageRow(language)));
        runtime->advance(0.5);
        ASSERT_TRUE(lobby);
        EXPECT_EQ(director.getRunningScene(), lobby.get());
        // A count of 1 shows that both the settings and the scene below them have gone, not just
        // been covered by the lobby.
        EXPECT_EQ(director.getSceneCount(), 1u);
        // The settings again, pushed over the new lobby.
        RefPtr<SettingScene> layer = SettingScene::create();
        ASSERT_TRUE(layer);
        settingsScene = wrapInScene(layer, SCENE_TAG_SETTINGS);
        ASSERT_TRUE(goForward(settingsScene, SceneChange::Push));
        runtime->advance(0.5);
        ASSERT_EQ(director.getSceneCount(), 2u);
        // The next round must use the new layer. The old one belonged to the scene that
        // settingsScene has just let go.
        scene = layer.get();
    }
}

TEST_F(SettingsSceneTest, RadioFramesFollowTheChoiceWithoutALobby) {
    SettingScene* scene = open();
    ASSERT_TRUE(scene);
    openDialog(scene);
    // The radio is found by its tag within the row. The cast is unchecked, so the child with this
    // tag has to exist and be a sprite.
    auto radioOf = [scene](int i) {
        return static_cast<engine::Sprite*>(scene->getLanguageRow(i)->getChildByTag(111));
    };
    // Frames are told apart by their rectangle in the texture. A name that is not in the cache
    // gives an empty rectangle, so the comparison fails instead of following a null pointer.
    auto frameRect = [](const char* name) {
        engine::SpriteFrame* frame = engine::SpriteFrameCache::shared().getSpriteFrameByName(name);
        return frame ? frame->getRect() : engine::Rect{};
    };
    // The starting state is asserted first, so that the later checks prove a change in both rows:
    // one is selected and the other is cleared.
    ASSERT_EQ(radioOf(0)->getTextureRect(), frameRect("radio_select.png"));
    ASSERT_EQ(radioOf(kRussian)->getTextureRect(), frameRect("radio_deselect.png"));
    runtime->tap(centreOf(scene->getLanguageRow(kRussian)));
    // Without a lobby to restart at, the settings stay, in the new language.
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), settingsScene.get());
    EXPECT_EQ(scene->getTitle()->getString(), "Настройки");
    EXPECT_EQ(radioOf(kRussian)->getTextureRect(), frameRect("radio_select.png"));
    EXPECT_EQ(radioOf(0)->getTextureRect(), frameRect("radio_deselect.png"));
}

// The same key acts on two levels: with the dialog open it closes just that, and the settings keep
// running; the next press leaves the scene.
TEST_F(SettingsSceneTest, BackKeyClosesTheDialogFirstThenPopsToTheSceneBelow) {
    SettingScene* scene = open();
    ASSERT_TRUE(scene);
    openDialog(scene);
    runtime->pressBack();
    runtime->advance(0.3);
    EXPECT_FALSE(scene->isDialogShown());
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), settingsScene.get());
    // Closing the dialog makes one sound. Taking it here keeps it out of the count for the second
    // press.
    ASSERT_EQ(takeSounds().size(), 1u);

    runtime->pressBack();
    runtime->advance(0.5);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), base.get());
    EXPECT_EQ(engine::Director::getInstance().getSceneCount(), 1u);
    const std::vector<PlayedSound> sounds = takeSounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].name, "Jigsaw_Back_Transition");
    // The flag records the direction of the way back, which is to the left.
    EXPECT_TRUE(MivoGame::sharedGame()->getSceneTransitionToLeft());
}

TEST_F(SettingsSceneTest, BackButtonAndTheDimmedAreaClose) {
    SettingScene* scene = open();
    ASSERT_TRUE(scene);
    // A tap on the dimmed area outside the box closes the dialog.
    openDialog(scene);
    // A point near the corner of the screen, well outside the dialog's box.
    runtime->tap({20, 20});
    runtime->advance(0.3);
    EXPECT_FALSE(scene->isDialogShown());

    engine::Sprite* back = scene->getTopBar()->getBackButton();
    // Press and release are sent apart, with a frame between them, because the orange tint can be
    // seen just while the finger is down.
    runtime->touchDown(1, centreOf(back));
    runtime->step();
    EXPECT_EQ(back->getColor(), kOrange);
    runtime->touchUp(1, centreOf(back));
    runtime->advance(0.5);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), base.get());
}

TEST_F(SettingsSceneTest, ScreenshotsInEnglishAndRussian) {
    SettingScene* scene = open();
    ASSERT_TRUE(scene);
    const std::string dir = std::string(MIVO_TESTS_BINARY_DIR) + "/settings_screens";
    std::filesystem::create_directories(dir);
    std::string error;
    // The pictures are checked for being written, not for what they show. A failure does not end
    // the test, so the rest are still made.
    EXPECT_TRUE(runtime->screenshot(dir + "/settings_en.png", &error)) << error;
    openDialog(scene);
    EXPECT_TRUE(runtime->screenshot(dir + "/language_dialog_en.png", &error)) << error;
    // This test installs no lobby route, so the settings stay on screen after the change and can
    // be pictured in Russian.
    runtime->tap(centreOf(scene->getLanguageRow(kRussian)));
    runtime->advance(0.3);
    EXPECT_TRUE(runtime->screenshot(dir + "/language_dialog_ru.png", &error)) << error;
    // Closes the dialog, so that the last picture shows the settings alone, in the new language.
    runtime->pressBack();
    runtime->advance(0.3);
    EXPECT_TRUE(runtime->screenshot(dir + "/settings_ru.png", &error)) << error;
}
