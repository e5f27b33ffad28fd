// The slide menu on a small menu scene in the headless runtime: its layout on both screen
// profiles, the open and close moves, dragging, the rows' host calls and scene changes, the
// press colours and the back key.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/HeadlessRuntime.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionScene.h"
#include "game/app/MivoGame.h"
#include "game/app/Routes.h"
#include "game/app/SceneNavigation.h"
#include "game/play/PlayEntry.h"
#include "game/ui/MenuScene.h"
#include "game/ui/SlideMenu.h"
#include "tests/support/GameTestEnvironment.h"
#include "tests/support/RecordedSounds.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

// A menu scene with the slide menu over it, wired to the frame's hooks as the menu scenes do.
class MenuHostScene : public MenuScene {
  public:
    // Builds the layer, puts the menu over it and wraps both in a scene. If the frame or the menu
    // cannot be made it returns null and leaves *layer untouched, so callers start with a null
    // pointer and can test it.
    static RefPtr<engine::Scene> createScene(std::optional<int> tag, MenuHostScene** layer) {
        RefPtr<MenuHostScene> scene(new MenuHostScene());
        if (!scene->initFrame({true, true})) return nullptr;
        RefPtr<SlideMenu> menu = SlideMenu::create(true);
        if (!menu) return nullptr;
        scene->addChild(menu, 2);
        // A plain pointer: the local reference ends with this function, and being a child of the
        // layer is what keeps the menu alive.
        scene->menu = menu.get();
        scene->setReady(true);
        if (layer) *layer = scene.get();
        return wrapInScene(scene, tag);
    }

    SlideMenu* menu = nullptr;
    int goBackCalls = 0;
    int menuButtonCalls = 0;

  protected:
    // Counts instead of leaving, so a test can see that the back key reached the scene while the
    // scene stays where it is.
    void goBack() override { ++goBackCalls; }
    // The menu's own button area lies over the bar's menu button, so this is never reached.
    void onMenuButton() override { ++menuButtonCalls; }
    // Answers from the menu's visible flag, which changes about 0.2 s after a slide begins and not
    // when it is asked for. It needs the menu pointer to be set.
    bool isSlideMenuOpen() const override { return menu->isVisible(); }
};

// Holds one environment for the whole test and one runtime per call of start(). Tests that loop
// over cases reset the runtime at the end of each round, so that the next start() builds its own
// with no older one alive.
class SlideMenuTest : public ::testing::Test {
  protected:
    SlideMenuTest() : env(std::make_unique<GameTestEnvironment>()) {}
    ~SlideMenuTest() override {
        // The runtime and its scenes go first, while the environment with the recorded host is
        // still there.
        runtime.reset();
        env.reset();
    }

    // Routes `entry` to new host scenes tagged `tag`, counting them in `made`.
    static void routeCountingScenes(Routes::SceneMaker Routes::*entry, int tag, int& made) {
        Routes table;
        // The member pointer picks the one route to fill. The others stay empty, so a row that led
        // elsewhere would not raise the count. The maker keeps a reference to made, which must
        // outlive the use of the installed table.
        table.*entry = [tag, &made] {
            ++made;
            return MenuHostScene::createScene(tag, nullptr);
        };
        installRoutes(std::move(table));
    }

    // Runs a scene with the menu on a screen of height h and the given profile.
    MenuHostScene* start(float h = 960, PLATFORM profile = PLATFORM_3_2,
                         std::optional<int> tag = std::nullopt) {
        height = h;
        // Set before the scene is built, because the menu's row height and header band follow the
        // profile.
        MivoGame::sharedGame()->setDeviceType(profile);
        runtime = std::make_unique<engine::HeadlessRuntime>(engine::Size{640, h});
        EXPECT_TRUE(play::registerGameSheets());
        MenuHostScene* layer = nullptr;
        RefPtr<engine::Scene> scene = MenuHostScene::createScene(tag, &layer);
        if (!scene) return nullptr;
        runtime->director().runWithScene(scene);
        runtime->step();
        // Clears what the setup left behind, sounds here and host calls below, so that tests can
        // compare whole lists and not just look for an entry.
        takeSounds();
        env->host().calls.clear();
        return layer;
    }

    void openMenu(SlideMenu* menu) {
        menu->showSlideMenu();
        // Longer than the slide and the 0.2 s after which the visible flag turns, so the menu is
        // at rest when this returns. The opening sound is then dropped.
        runtime->advance(0.3);
        ASSERT_TRUE(menu->isVisible());
        takeSounds();
    }

    // Passing true empties the record as it is read, so each call returns the sounds since the
    // last one. Passing false looks without clearing.
    std::vector<std::string> takeSounds() { return recordedEffectNames(true); }

    // Keeps the order of the calls and leaves out their arguments.
    std::vector<std::string> hostMethods() const {
        std::vector<std::string> names;
        for (const HostCall& call : env->host().calls)
            names.push_back(call.method);
        return names;
    }

    static Vec2 centreOf(const engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        // Converted through the node's parents, so the point is right only for where the panel is
        // now. Take it once the slide has finished.
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }

    // Panel x and dim opacity together: the two always move as one.
    static void expectPanel(const SlideMenu* menu, float x, int opacity) {
        EXPECT_NEAR(menu->getPanel()->getPositionX(), x, 0.01);
        // The opacity is a whole number taken from a fraction of the slide, so a difference of 1
        // is allowed.
        EXPECT_NEAR(menu->getDimLayer()->getOpacity(), opacity, 1);
    }

    float height = 960;
    // Declared before the runtime and therefore constructed before it.
    std::unique_ptr<GameTestEnvironment> env;
    std::unique_ptr<engine::HeadlessRuntime> runtime;
};

const engine::Color3B kWhite{255, 255, 255};

}  // namespace

TEST_F(SlideMenuTest, LayoutFollowsTheScreenProfile) {
    struct Case {
        float h;
        PLATFORM profile;
        // The first row hangs directly under the header, so firstRowY is the height less band and
        // pitch: 960 - 100 - 80 = 780, and on the shortest screen 854 - 80 - 70 = 704.
        float pitch, band, firstRowY;
    };
    const Case cases[] = {
        {960, PLATFORM_3_2, 80, 100, 960 - 180},
        {1136, PLATFORM_16_9, 80, 100, 1136 - 180},
        {1048, PLATFORM_16_10, 80, 100, 1048 - 180},
        {854, PLATFORM_4_3, 70, 80, 854 - 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        MenuHostScene* scene = start(c.h, c.profile);
        ASSERT_TRUE(scene);
        SlideMenu* menu = scene->menu;
        EXPECT_EQ(menu->getContentSize(), (engine::Size{640, c.h}));
        EXPECT_EQ(menu->getDisplayedColor4B().a, 0);
        EXPECT_FALSE(menu->isVisible());
        EXPECT_TRUE(menu->getEnabled());

        engine::LayerColor* dim = menu->getDimLayer();
        EXPECT_EQ(dim->getLocalZOrder(), 151);
        EXPECT_EQ(dim->getContentSize(), (engine::Size{640, c.h}));
        EXPECT_EQ(dim->getDisplayedColor4B(), (engine::Color4B{0, 0, 0, 0}));
        engine::LayerColor* panel = menu->getPanel();
        EXPECT_EQ(panel->getParent(), dim);
        // Closed, the panel starts exactly at the right edge of the 640-wide screen. Open, it lies
        // at 640 - 350 = 290.
        EXPECT_EQ(panel->getPosition(), (Vec2{640, 0}));
        EXPECT_EQ(panel->getContentSize(), (engine::Size{350, c.h}));
        EXPECT_EQ(panel->getDisplayedColor4B(), (engine::Color4B{39, 48, 61, 255}));
        EXPECT_EQ(menu->getMenuButtonArea()->getPosition(), (Vec2{540, c.h - 100}));
        EXPECT_EQ(menu->getMenuButtonArea()->getContentSize(), (engine::Size{100, 100}));

        engine::LayerColor* header = menu->getPanelHeader();
        // Tags count within their parent. The header is 1 in the panel, while its own icon and
        // label are 1 and 2 inside it, so the label does not clash with row 2.
        EXPECT_EQ(header->getTag(), 1);
        EXPECT_EQ(header->getPosition(), (Vec2{0, c.h - c.band}));
        EXPECT_EQ(header->getContentSize(), (engine::Size{350, c.band}));
        EXPECT_EQ(header->getDisplayedColor4B(), (engine::Color4B{46, 56, 71, 255}));
        EXPECT_EQ(header->getChildByTag(1)->getPosition(), (Vec2{40, c.band / 2}));
        EXPECT_EQ(header->getChildByTag(2)->getPosition(), (Vec2{75, c.band / 2}));
        EXPECT_EQ(header->getChildByTag(2)->getAnchorPoint(), (Vec2{0, 0.65f}));

        // Row t holds its icon under tag t and its label under t + 1. Its separator is a child of
        // the panel with tag 10 * t, which begins at 20 and so stays clear of the row tags 2 to
        // 10.
        for (int t = 2; t <= 10; ++t) {
            SCOPED_TRACE(t);
            engine::Node* row = menu->getItemRow(t);
            ASSERT_TRUE(row);
            EXPECT_EQ(row->getTag(), t);
            EXPECT_EQ(panel->getChildByTag(t), row);
            // Rows go downwards by one pitch each. With a height of 960, row 5 lies at 780 - 3 *
            // 80 = 540 and row 10 at 780 - 8 * 80 = 140.
            const float y = c.firstRowY - (t - 2) * c.pitch;
            EXPECT_EQ(row->getPosition(), (Vec2{0, y}));
            EXPECT_EQ(row->getContentSize(), (engine::Size{350, c.pitch}));
            EXPECT_EQ(row->getChildByTag(t)->getPosition(), (Vec2{40, c.pitch / 2}));
            EXPECT_EQ(row->getChildByTag(t + 1)->getPosition(), (Vec2{75, c.pitch / 2}));
            EXPECT_EQ(row->getChildByTag(t + 1)->getColor(), kWhite);
            auto* line = dynamic_cast<engine::LayerColor*>(panel->getChildByTag(10 * t));
            ASSERT_TRUE(line);
            EXPECT_EQ(line->getLocalZOrder(), 1);
            // The separator sits just below its row's lower edge and so covers the top 2 units of
            // the next row.
            EXPECT_EQ(line->getPosition(), (Vec2{0, y - 2}));
            EXPECT_EQ(line->getContentSize(), (engine::Size{350, 2}));
            EXPECT_EQ(line->getColor(), (engine::Color3B{27, 34, 43}));
        }
        // The last row stays on the screen.
        EXPECT_GT(menu->getItemRow(10)->getPositionY(), 0);
        runtime.reset();
    }
}

TEST_F(SlideMenuTest, MenuButtonOpensAndHeaderClosesWithTheirMovesAndSounds) {
    MenuHostScene* scene = start();
    SlideMenu* menu = scene->menu;
    // The centre of the menu's own 100 by 100 button area in the top right corner.
    runtime->tap({590, height - 50});
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Jigsaw_Forward_Transition"});
    EXPECT_EQ(scene->menuButtonCalls, 0);
    // Part-way through the slide: the panel has left the edge but not arrived, and the flag still
    // says closed. It turns only once 0.2 s have passed, which the next 0.12 s reach.
    runtime->advance(0.1);
    EXPECT_GT(menu->getPanel()->getPositionX(), 290);
    EXPECT_LT(menu->getPanel()->getPositionX(), 640);
    EXPECT_FALSE(menu->isVisible());
    runtime->advance(0.12);
    EXPECT_TRUE(menu->isVisible());
    runtime->advance(0.05);
    expectPanel(menu, 290, 160);
    // Showing again changes nothing.
    menu->showSlideMenu();
    EXPECT_TRUE(takeSounds().empty());

    runtime->tap(centreOf(menu->getPanelHeader()));
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Jigsaw_Back_Transition"});
    runtime->advance(0.1);
    // Closing has the same delay the other way round: the menu counts as visible until its slide
    // is over.
    EXPECT_TRUE(menu->isVisible());
    runtime->advance(0.12);
    EXPECT_FALSE(menu->isVisible());
    expectPanel(menu, 640, 0);
    // Hiding a closed menu is as silent as showing an open one.
    menu->hideSlideMenu(true);
    EXPECT_TRUE(takeSounds().empty());
}

// Half of the 350-wide panel is 175. A drag of exactly 175 opens a closed menu, but an open one
// needs more than that to close, so at 175 both directions settle on open.
TEST_F(SlideMenuTest, DragsOpenAndClosePastHalfThePanel) {
    struct Case {
        bool startOpen;
        float from, to;
        bool openAfter;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {false, 635, 535, false, {}},                         // from the edge, not far enough
        {false, 635, 460, true, {}},                          // 175 units opens
        {true, 100, 276, false, {}},                          // 176 units closes
        {true, 100, 275, true, {}},                           // 175 slides back open
        {true, 100, 100, false, {"Jigsaw_Back_Transition"}},  // a tap on the dimmed area
        {true, 100, 105, true, {}},                           // 5 units is a drag, not a tap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        MenuHostScene* scene = start();
        SlideMenu* menu = scene->menu;
        if (c.startOpen) openMenu(menu);
        runtime->touchDown(0, {c.from, 500});
        // Each touch event gets a frame of its own, so the drag can be examined before the release
        // decides where the panel goes.
        runtime->step();
        runtime->touchMove(0, {c.to, 500});
        runtime->step();
        // The panel follows the finger.
        if (c.from != c.to) {
            const float base = c.startOpen ? 290 : 640;
            // The panel starts from 290 or 640 and moves by the finger's distance, while the
            // dimming runs from 0 to 160 over the 350 units. Dragging from 635 to 460 puts the
            // panel at 465 with opacity 80; from 100 to 276 on an open menu gives 466 and about
            // 80.
            expectPanel(
                menu, base + (c.to - c.from),
                c.startOpen ? 160 - (c.to - c.from) / 350 * 160 : (c.to - c.from) / -350 * 160);
        }
        runtime->touchUp(0);
        runtime->step();
        // Drags are silent in both directions; of these cases only the tap on the dimmed area
        // plays the back sound.
        EXPECT_EQ(takeSounds(), c.sounds);
        runtime->advance(0.4);
        EXPECT_EQ(menu->isVisible(), c.openAfter);
        expectPanel(menu, c.openAfter ? 290 : 640, c.openAfter ? 160 : 0);
        EXPECT_EQ(scene->goBackCalls, 0);
        runtime.reset();
    }
}

// A touch that lands on the panel while it slides, without moving, must not stop the slide while
// the visible flag still flips later: that would leave an unseen menu swallowing every touch, or
// an open one that the back key and the dimmed area no longer close.
TEST_F(SlideMenuTest, AStillTouchDuringASlideLetsTheSlideFinish) {
    for (const bool opening : {true, false}) {
        SCOPED_TRACE(opening ? "opening" : "closing");
        MenuHostScene* scene = start();
        SlideMenu* menu = scene->menu;
        if (opening) {
            // Called directly, since openMenu() would wait until the slide was over.
            menu->showSlideMenu();
        } else {
            openMenu(menu);
            menu->hideSlideMenu(true);
        }
        // A quarter of the 0.2 s after which the flag turns, so the touch meets a moving panel.
        runtime->advance(0.05);
        // Below the last row: the panel's own body.
        runtime->tap({620, 60});
        runtime->advance(0.4);
        EXPECT_EQ(menu->isVisible(), opening);
        expectPanel(menu, opening ? 290 : 640, opening ? 160 : 0);
        runtime.reset();
    }
}

// A drag that catches the panel mid-slide decides the state at its release.
TEST_F(SlideMenuTest, ADragDuringTheOpeningSlideDecidesTheState) {
    MenuHostScene* scene = start();
    SlideMenu* menu = scene->menu;
    menu->showSlideMenu();
    runtime->advance(0.05);
    // The rows end at y = 140 on this screen, so 60 touches the panel's body. Ten units count as a
    // drag, unlike the still touch of the test before, so the release settles the state and the
    // opening slide is not taken up again.
    runtime->drag({620, 60}, {630, 60}, 2);
    runtime->advance(0.4);
    EXPECT_FALSE(menu->isVisible());
    expectPanel(menu, 640, 0);
    // And the closed menu lets the scene's touches and back key through again.
    runtime->pressBack();
    EXPECT_EQ(scene->goBackCalls, 1);
}

// The recorded calls must match exactly and in order: the two social rows first share and then
// complete an achievement, with number 26 or 25. Where a case names no achievements the list is
// empty, which checks that none was completed.
TEST_F(SlideMenuTest, HostRowsClickCloseAndCallTheHost) {
    struct Case {
        int tag;
        std::vector<std::string> calls;
        std::vector<int> achievements;
    };
    const Case cases[] = {
        {SlideMenu::kTagAchievements, {"showGameCircle"}},
        {SlideMenu::kTagTwitter, {"tweet", "completeAchievement"}, {26}},
        {SlideMenu::kTagFacebook, {"shareFB", "completeAchievement"}, {25}},
        {SlideMenu::kTagMoreApps, {"moreApps"}},
        {SlideMenu::kTagRate, {"onRateApp"}},
        {SlideMenu::kTagShare, {"shareEmail"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        MenuHostScene* scene = start();
        openMenu(scene->menu);
        runtime->tap(centreOf(scene->menu->getItemRow(c.tag)));
        // The click is the only sound: closing through one of these rows does not add the back
        // sound that the header plays.
        EXPECT_EQ(takeSounds(), std::vector<std::string>{"Guess_ButtonClick"});
        EXPECT_EQ(hostMethods(), c.calls);
        EXPECT_EQ(env->host().achievements(), c.achievements);
        runtime->advance(0.3);
        EXPECT_FALSE(scene->menu->isVisible());
        expectPanel(scene->menu, 640, 0);
        runtime.reset();
    }
}

// Each row runs twice, from a scene with another tag and from one that already has the
// destination's tag. The first must change the scene once the menu has closed, the second must
// only close the menu.
TEST_F(SlideMenuTest, SceneRowsLeadToTheirScenesUnlessAlreadyThere) {
    struct Case {
        int row;
        int sceneTag;
        std::vector<std::string> soundsAtTap, soundsLater;
        // A pushed destination lies over the old scene and leaves two on the stack; home takes the
        // old one's place and leaves one. Home alone shows an advertisement.
        bool pushed, ad;
    };
    const Case cases[] = {
        {SlideMenu::kTagHome, SCENE_TAG_LOBBY, {}, {"Jigsaw_Back_Transition"}, false, true},
        {SlideMenu::kTagStore, SCENE_TAG_STORE, {}, {"Jigsaw_Forward_Transition"}, true, false},
        {SlideMenu::kTagSettings,
         SCENE_TAG_SETTINGS,
         {"Jigsaw_Back_Transition"},
         {"Jigsaw_Forward_Transition"},
         true,
         false},
    };
    for (const Case& c : cases) {
        for (const bool alreadyThere : {false, true}) {
            SCOPED_TRACE(std::to_string(c.row) + (alreadyThere ? " already there" : ""));
            MenuHostScene* scene =
                start(960, PLATFORM_3_2, alreadyThere ? std::optional<int>(c.sceneTag) : 5);
            int made = 0;
            RefPtr<engine::Scene> target;
            Routes::SceneMaker maker = [&] {
                ++made;
                // The reference kept here lets the end of the test check that the very scene made
                // by the route is the one running.
                target = MenuHostScene::createScene(c.sceneTag, nullptr);
                return target;
            };
            // Only the row's own destination: a row that opened another entry would make none.
            Routes table;
            (c.row == SlideMenu::kTagHome    ? table.lobby
             : c.row == SlideMenu::kTagStore ? table.store
                                             : table.settings) = maker;
            // The conditional above yields the chosen member itself and not a copy, so the
            // assignment fills that one route and leaves the rest empty.
            installRoutes(std::move(table));
            openMenu(scene->menu);
            runtime->tap(centreOf(scene->menu->getItemRow(c.row)));
            EXPECT_EQ(takeSounds(), c.soundsAtTap);
            // The row waits 0.2 s before it changes the scene. Nothing may be made after 0.1 s,
            // and after 0.25 s the change has been made.
            runtime->advance(0.1);
            EXPECT_EQ(made, 0);
            runtime->advance(0.15);
            EXPECT_FALSE(scene->menu->isVisible());
            if (alreadyThere) {
                EXPECT_EQ(made, 0);
                EXPECT_TRUE(takeSounds().empty());
                EXPECT_TRUE(env->host().calls.empty());
                // The continue skips the reset at the end of the loop, so it is done here as well.
                runtime.reset();
                continue;
            }
            EXPECT_EQ(made, 1);
            EXPECT_EQ(takeSounds(), c.soundsLater);
            EXPECT_EQ(hostMethods(), c.ad ? std::vector<std::string>{"showFullscreenAd"}
                                          : std::vector<std::string>{});
            MivoGame* game = MivoGame::sharedGame();
            EXPECT_TRUE(game->getSceneTransitionEnabled());
            EXPECT_EQ(game->getSceneTransitionToLeft(), !c.pushed);
            // Halfway through the slide: from the left for the lobby, the right otherwise.
            runtime->advance(kSceneSlideSeconds / 2);
            auto* transition =
                dynamic_cast<engine::TransitionScene*>(runtime->director().getRunningScene());
            ASSERT_TRUE(transition);
            // A negative position means that the incoming scene enters from the left.
            EXPECT_EQ(transition->getInScene()->getPositionX() < 0, !c.pushed);
            runtime->advance(0.3);
            EXPECT_EQ(runtime->director().getRunningScene(), target.get());
            EXPECT_EQ(runtime->director().getSceneCount(), c.pushed ? 2u : 1u);
            runtime.reset();
        }
    }
}

// The visible flag follows a slide 0.2 s late; a close asked for meanwhile, by the header or a
// row that leads to a pushed scene, must still close, and the menu of a scene shown again is
// closed wherever a cut-short slide left the panel.
TEST_F(SlideMenuTest, ClosesInEveryPhaseOfItsSlideAndIsClosedOnReturn) {
    struct Case {
        double openedFor;
        int row;
    };
    std::vector<Case> cases;
    // Three times before the flag turns at 0.2 s, one of them only just before, and one long after
    // it. With three rows each this makes twelve cases.
    for (const double openedFor : {0.05, 0.15, 0.19, 0.4})
        for (const int row : {SlideMenu::kTagHeader, SlideMenu::kTagStore, SlideMenu::kTagSettings})
            cases.push_back({openedFor, row});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " after " << c.openedFor << " s");
        MenuHostScene* scene = start(960, PLATFORM_3_2, 5);
        // start() returns only the layer, so the scene around it is taken from the director, to be
        // recognised after the pop.
        RefPtr<engine::Scene> below = engine::Director::getInstance().getRunningScene();
        const Routes::SceneMaker pushed = [] {
            return MenuHostScene::createScene(std::nullopt, nullptr);
        };
        Routes table;
        table.store = pushed;
        table.settings = pushed;
        installRoutes(std::move(table));
        SlideMenu* menu = scene->menu;
        menu->showSlideMenu();
        runtime->advance(c.openedFor);
        // Near the row's left end, which is on the screen in every phase of the slide.
        engine::Node* element =
            c.row == SlideMenu::kTagHeader ? menu->getPanelHeader() : menu->getItemRow(c.row);
        runtime->tap(element->convertToWorldSpace({30, element->getContentSize().height / 2}));
        // Covers the rest of the menu's slide, the row's wait of 0.2 s and the scene change that
        // follows.
        runtime->advance(1);
        if (c.row != SlideMenu::kTagHeader) {
            ASSERT_EQ(runtime->director().getSceneCount(), 2u);
            ASSERT_TRUE(goBackByPopping());
            runtime->advance(1);
            ASSERT_EQ(runtime->director().getRunningScene(), below.get());
        }
        EXPECT_FALSE(menu->isVisible());
        // The flag alone would not show a panel left half-way by a slide that was cut short, so
        // position and dimming are checked too.
        expectPanel(menu, 640, 0);
        // Closed for real: the back key reaches the scene.
        runtime->pressBack();
        EXPECT_EQ(scene->goBackCalls, 1);
        runtime.reset();
    }
}

// Home is a way back: its sound comes with the change, before the host shows its advertisement.
TEST_F(SlideMenuTest, HomePlaysTheBackSoundBeforeTheAdvertisement) {
    MenuHostScene* scene = start(960, PLATFORM_3_2, 5);
    Routes table;
    table.lobby = [] { return MenuHostScene::createScene(SCENE_TAG_LOBBY, nullptr); };
    installRoutes(std::move(table));
    std::vector<std::string> soundsBeforeAd;
    env->host().onCall = [&](const HostCall& call) {
        // Runs inside the host call and looks without clearing, so it catches the sounds played up
        // to that moment and leaves them for the check after it.
        if (call.method == "showFullscreenAd") soundsBeforeAd = recordedEffectNames(false);
    };
    openMenu(scene->menu);
    runtime->tap(centreOf(scene->menu->getItemRow(SlideMenu::kTagHome)));
    runtime->advance(1);
    // The hook refers to locals of this test while the host belongs to the fixture and outlives
    // them, so it is removed before they go.
    env->host().onCall = nullptr;
    EXPECT_EQ(soundsBeforeAd, std::vector<std::string>{"Jigsaw_Back_Transition"});
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Jigsaw_Back_Transition"});
    EXPECT_EQ(hostMethods(), std::vector<std::string>{"showFullscreenAd"});
    EXPECT_EQ(runtime->director().getRunningScene()->getTag(), SCENE_TAG_LOBBY);
}

// A row's scene change waits 0.2 s; a scene that has left by another way meanwhile opens nothing.
TEST_F(SlideMenuTest, ARowWaitingWhileItsSceneLeavesOpensNothing) {
    MenuHostScene* scene = start(960, PLATFORM_3_2, 5);
    int made = 0;
    routeCountingScenes(&Routes::store, SCENE_TAG_STORE, made);
    openMenu(scene->menu);
    runtime->tap(centreOf(scene->menu->getItemRow(SlideMenu::kTagStore)));
    RefPtr<engine::Scene> parent = MenuHostScene::createScene(SCENE_TAG_LOBBY, nullptr);
    // Asked for straight after the tap, while the row is still waiting. The second that follows
    // runs well past that wait, so a change still pending would have shown itself.
    ASSERT_TRUE(goBackTo(parent));
    runtime->advance(1);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(runtime->director().getRunningScene(), parent.get());
    EXPECT_EQ(runtime->director().getSceneCount(), 1u);
}

TEST_F(SlideMenuTest, TappingHomeTwiceChangesTheSceneOnce) {
    MenuHostScene* scene = start(960, PLATFORM_3_2, 5);
    int made = 0;
    routeCountingScenes(&Routes::lobby, SCENE_TAG_LOBBY, made);
    openMenu(scene->menu);
    // Taken once, before the first tap: that tap starts the panel moving, and the second has to
    // land on the same point of the screen while the first is still waiting.
    const Vec2 home = centreOf(scene->menu->getItemRow(SlideMenu::kTagHome));
    runtime->tap(home);
    runtime->tap(home);
    runtime->advance(1);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(hostMethods(), std::vector<std::string>{"showFullscreenAd"});
    EXPECT_EQ(runtime->director().getRunningScene()->getTag(), SCENE_TAG_LOBBY);
}

TEST_F(SlideMenuTest, SlidingOffAPressedRowRestoresItsColoursAndDoesNothing) {
    MenuHostScene* scene = start();
    SlideMenu* menu = scene->menu;
    openMenu(menu);
    engine::Node* row = menu->getItemRow(SlideMenu::kTagRate);
    // The separator belongs to the panel and not to the row, yet it takes the pressed colour
    // together with the row's icon and label.
    engine::Node* line = menu->getPanel()->getChildByTag(10 * SlideMenu::kTagRate);
    const Vec2 at = centreOf(row);
    runtime->touchDown(0, at);
    runtime->step();
    const engine::Color3B pressed{255, 174, 0};
    EXPECT_EQ(row->getChildByTag(SlideMenu::kTagRate)->getColor(), pressed);
    EXPECT_EQ(row->getChildByTag(SlideMenu::kTagRate + 1)->getColor(), pressed);
    EXPECT_EQ(line->getColor(), pressed);
    // Rows are 80 high here, so 200 units up from the centre is well outside the pressed one.
    // Lifting there must call nothing and leave the menu open.
    runtime->touchMove(0, at + Vec2{0, 200});
    runtime->step();
    runtime->touchUp(0);
    runtime->step();
    EXPECT_EQ(row->getChildByTag(SlideMenu::kTagRate)->getColor(), kWhite);
    EXPECT_EQ(row->getChildByTag(SlideMenu::kTagRate + 1)->getColor(), kWhite);
    EXPECT_EQ(line->getColor(), (engine::Color3B{27, 34, 43}));
    EXPECT_TRUE(env->host().calls.empty());
    EXPECT_TRUE(takeSounds().empty());
    EXPECT_TRUE(menu->isVisible());

    // The header colours its icon and label while pressed.
    engine::Node* header = menu->getPanelHeader();
    runtime->touchDown(0, centreOf(header));
    runtime->step();
    EXPECT_EQ(header->getChildByTag(1)->getColor(), pressed);
    EXPECT_EQ(header->getChildByTag(2)->getColor(), pressed);
    // This release is still on the header and so counts as a tap on it; only the colours are of
    // interest here.
    runtime->touchUp(0);
    runtime->step();
    EXPECT_EQ(header->getChildByTag(1)->getColor(), kWhite);
    EXPECT_EQ(header->getChildByTag(2)->getColor(), kWhite);
}

TEST_F(SlideMenuTest, BackKeyClosesAnOpenMenuFirstAndOtherwiseGoesToTheScene) {
    MenuHostScene* scene = start();
    SlideMenu* menu = scene->menu;
    openMenu(menu);
    runtime->pressBack();
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Jigsaw_Back_Transition"});
    // The menu used up the key, so the scene must not have gone back as well.
    EXPECT_EQ(scene->goBackCalls, 0);
    runtime->advance(0.3);
    EXPECT_FALSE(menu->isVisible());
    expectPanel(menu, 640, 0);

    runtime->pressBack();
    EXPECT_EQ(scene->goBackCalls, 1);
    // Silent because the host scene's goBack() only counts; the sound above came from the menu
    // closing.
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(SlideMenuTest, DisabledMenuTakesNoTapsDragsOrBackKey) {
    MenuHostScene* scene = start();
    SlideMenu* menu = scene->menu;
    menu->setEnabled(false);
    runtime->tap({590, height - 50});
    // 335 units, far beyond the 175 that would open an enabled menu.
    runtime->drag({635, 500}, {300, 500});
    runtime->advance(0.4);
    EXPECT_FALSE(menu->isVisible());
    expectPanel(menu, 640, 0);

    menu->setEnabled(true);
    openMenu(menu);
    // Disabled while open, which must freeze it as it is: neither the dimmed area at x = 100, nor
    // a row, nor the back key may close it.
    menu->setEnabled(false);
    runtime->tap({100, 500});
    runtime->tap(centreOf(menu->getItemRow(SlideMenu::kTagShare)));
    runtime->pressBack();
    runtime->advance(0.4);
    EXPECT_TRUE(menu->isVisible());
    expectPanel(menu, 290, 160);
    EXPECT_TRUE(env->host().calls.empty());
    EXPECT_TRUE(takeSounds().empty());
    // The scene sees the menu open and leaves the key alone too.
    EXPECT_EQ(scene->goBackCalls, 0);
}

TEST_F(SlideMenuTest, ScreenshotOfTheOpenMenu) {
    MenuHostScene* scene = start(960, PLATFORM_3_2);
    openMenu(scene->menu);
    const std::string path = std::string(MIVO_TESTS_BINARY_DIR) + "/slide_menu_open.png";
    std::string error;
    EXPECT_TRUE(runtime->screenshot(path, &error)) << error;
    // Only shows that a picture of some size was written. What it looks like is left to a person,
    // and a missing file makes file_size throw.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}
