// Category browsing: the order of the icons, where a tap on each kind of category leads, the
// seen marks, the taps that do nothing, and the way back to the lobby.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/event/KeyCode.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Director.h"
#include "game/app/MivoGame.h"
#include "game/app/Platform.h"
#include "game/app/SceneNavigation.h"
#include "game/catalogue/CategoryIcon.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "tests/game/scenes/categories/CategoryWorld.h"

using engine::Vec2;

namespace {

// An icon that is missing or of another type gives "?", since the cast yields null for both. The
// comparison with the expected ids then fails instead of crashing.
std::vector<std::string> iconIds(PuzzleCategoryScene* scene) {
    std::vector<std::string> ids;
    for (const engine::Node* icon : scene->getGrid().getIcons()) {
        const auto* category = dynamic_cast<const CategoryIcon*>(icon);
        ids.push_back(category ? category->getId() : std::string("?"));
    }
    return ids;
}

// An id that is not listed gives the list's size, which is no valid slot. Callers check the result
// with ASSERT_LT or pass an id they know to be listed.
std::size_t indexOf(PuzzleCategoryScene* scene, const std::string& id) {
    const auto& list = scene->getList();
    return std::size_t(std::find(list.begin(), list.end(), id) - list.begin());
}

}  // namespace

// Opens the scene before its icons are in, checks the list and the place-holders, then waits and
// checks that the icons kept that order and that the slide menu has appeared.
TEST_F(CategorySceneTest, IconsInDisplayOrderThenTheSlideMenu) {
    Lobby* lobby = Lobby::sharedLobby();
    const std::string free = "free_pack", social = lobby->getSocialPackId();
    const std::string premium = lobby->getPremiumPackId(), own = lobby->getCreateYourOwnId();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::string> order;
    };
    // The cases build on each other, because the collection lasts for the whole test: the second
    // adds to what the first one showed. Own photos get an icon only once there is one, placed
    // between the premium and the social pack.
    const Case cases[] = {
        {"the two built-in categories only", [] {}, {free, premium, social}},
        {"with fetched categories and an own photo",
         [&] {
             fetchCategory("mosaics", true);
             fetchCategory("harbours", false);
             addOwnPhoto();
         },
         {free, premium, own, social, "mosaics", "harbours"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        PuzzleCategoryScene* scene = open(/*ready=*/false);
        ASSERT_TRUE(scene);
        EXPECT_EQ(scene->getList(), c.order);
        EXPECT_EQ(scene->getGrid().getPlaceHolders().size(), c.order.size());
        // With kH at 1136 the first row's centre lies at 900, in the grid layer's coordinates.
        EXPECT_FLOAT_EQ(scene->getGrid().slotCentre(0).y, kH - 120 - 116);
        // Loading may already be over by now, so the menu's absence is checked only while the
        // scene still reports that it is not ready.
        if (!scene->isReady()) {
            EXPECT_EQ(scene->getSlideMenu(), nullptr);
        }
        ASSERT_TRUE(waitFor([&] { return scene->isReady(); }));
        EXPECT_EQ(iconIds(scene), c.order);
        ASSERT_NE(scene->getSlideMenu(), nullptr);
        EXPECT_EQ(scene->getSlideMenu()->getLocalZOrder(), PuzzleCategoryScene::kSlideMenuZOrder);
    }
}

// Each case opens a new scene and taps one icon. The seen mark, the chosen id and the sound are
// checked right after the tap, and the destination after the transition has had time to run.
TEST_F(CategorySceneTest, ATapMarksTheCategorySeenAndLeadsToItsPlace) {
    fetchCategory("mosaics", /*withPictures=*/false);
    fetchCategory("harbours", /*withPictures=*/true);
    addOwnPhoto();
    Lobby* lobby = Lobby::sharedLobby();
    const std::string forward = kForwardTransitionSound;
    struct Case {
        const char* what;
        std::string id;
        std::string led;  // empty: the scene stays
        std::vector<std::string> sounds;
    };
    // The seen marks live in the lobby and outlast each scene, so an id may appear only once here;
    // a repeat would fail the check that it is still unseen.
    const Case cases[] = {
        // Silently: the download scene starts its own sound.
        {"a fetched category without its pictures", "mosaics", "download mosaics 1", {}},
        {"a fetched category with its pictures", "harbours", "puzzles harbours", {forward}},
        {"a built-in category", "free_pack", "puzzles free_pack", {forward}},
        {"the premium pack",
         lobby->getPremiumPackId(),
         "puzzles " + lobby->getPremiumPackId(),
         {forward}},
        {"the own photos", lobby->getCreateYourOwnId(), "own", {forward}},
        {"the social pack before a login", lobby->getSocialPackId(), "", {"Jigsaw_Popup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PuzzleCategoryScene* scene = open();
        ASSERT_TRUE(scene);
        const std::size_t index = indexOf(scene, c.id);
        // Without this stop a missing id would lead to a tap on a slot that does not exist.
        ASSERT_LT(index, scene->getList().size());
        EXPECT_FALSE(lobby->isCategorySeen(c.id));
        led.clear();
        runtime->tap(iconCentre(scene, index));
        EXPECT_TRUE(lobby->isCategorySeen(c.id));
        EXPECT_EQ(scene->getCategoryId(), c.id);
        // Taken before time moves on, so the sound has to start with the tap and not at the end of
        // the transition.
        EXPECT_EQ(takeSounds(), c.sounds);
        runtime->advance(0.4);
        EXPECT_EQ(led, c.led.empty() ? std::vector<std::string>{} : std::vector{c.led});
        // An empty destination also means that the dialog must be open; for the other cases it
        // must stay closed.
        EXPECT_EQ(scene->isSocialDialogShown(), c.led.empty());
        if (!c.led.empty()) {
            EXPECT_NE(engine::Director::getInstance().getRunningScene(), running.get());
        }
    }

    // Once logged in, the social pack opens its puzzles and the scene builds no dialog.
    MivoGame::sharedGame()->setFBLoginSuccess();
    PuzzleCategoryScene* scene = open();
    ASSERT_TRUE(scene);
    // The scene is opened after the login was recorded, so it has already taken the logged-in path
    // when it was set up.
    EXPECT_FALSE(scene->getSocialDialog().isBuilt());
    led.clear();
    runtime->tap(iconCentre(scene, indexOf(scene, lobby->getSocialPackId())));
    runtime->advance(0.4);
    EXPECT_EQ(led, std::vector<std::string>{"puzzles " + lobby->getSocialPackId()});
}

// Goes through the ignored taps in one scene: during loading, as part of a drag, and on the bar
// above an icon. It ends with a tap that does work, to show that the scene was not simply dead.
TEST_F(CategorySceneTest, TapsDoNothingWhileLoadingOffTheIconsUnderTheBarOrAfterADrag) {
    // Sixteen icons: six rows, taller than the screen.
    for (const char* id : {"mosaics", "harbours", "meadows", "volcanoes", "gardens", "castles",
                           "rivers", "islands", "temples", "markets", "forests", "lakes"})
        fetchCategory(id, true);
    // Place-holders only: the tap finds no icon and the scene is not ready.
    PuzzleCategoryScene* scene = open(/*ready=*/false);
    ASSERT_TRUE(scene);
    // The tap comes before any wait for the icons. The check follows only after loading has ended,
    // so a tap that was kept and acted on late would be noticed too.
    runtime->tap(iconCentre(scene, 0));
    ASSERT_TRUE(waitFor([&] { return scene->isReady(); }));
    runtime->advance(0.3);
    EXPECT_TRUE(led.empty());
    EXPECT_FALSE(Lobby::sharedLobby()->isCategorySeen("free_pack"));

    // A drag over an icon scrolls and opens nothing.
    runtime->drag(iconCentre(scene, 3), iconCentre(scene, 3) + Vec2{0, 60}, 6);
    // Time for a delayed opening to show itself, and for the scroll to move on.
    runtime->advance(0.5);
    EXPECT_TRUE(led.empty());
    // The finger moved 60 units up, so the layer's position must have grown.
    EXPECT_GT(scene->getGrid().getGridLayer()->getPositionY(), 0);

    // Scrolled so that the first row sits under the top bar: a tap on the bar is not a tap on
    // the icon beneath it.
    IconGrid& grid = scene->getGrid();
    // Movement left over from the drag could carry the layer away from the position set below.
    grid.getGridLayer()->stopAllActions();
    ASSERT_TRUE(grid.isScrollable());
    // Raises the first row from 900 to about 1100 if the layer's parent sits at the origin. That
    // is above the bar's lower edge at 1136 - 120 = 1016, and the assertion below confirms it.
    grid.getGridLayer()->setPositionY(200);
    const Vec2 underBar = iconCentre(scene, 1);
    ASSERT_GT(underBar.y, kH - 120);
    runtime->tap(underBar);
    runtime->advance(0.4);
    EXPECT_TRUE(led.empty());
    // An icon further down is clear of the bar. Exactly one entry in `led` means that this tap
    // worked and that none of the earlier ones took effect late.
    runtime->tap(iconCentre(scene, 4));
    runtime->advance(0.4);
    EXPECT_EQ(led.size(), 1u);
}

// Runs the same exit twice, by button and by key. The key's run first opens the slide menu, to
// show that the menu takes the key before the scene does.
TEST_F(CategorySceneTest, BackButtonAndBackKeyLeadToTheLobbyWithAnAdvertisement) {
    for (const bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "back button");
        PuzzleCategoryScene* scene = open();
        ASSERT_TRUE(scene);
        led.clear();
        if (key) {
            // With the slide menu open the key is the menu's: it closes, the scene stays.
            scene->getSlideMenu()->showSlideMenu();
            runtime->advance(0.4);
            ASSERT_TRUE(scene->getSlideMenu()->isVisible());
            runtime->pressBack();
            runtime->advance(0.4);
            EXPECT_FALSE(scene->getSlideMenu()->isVisible());
            EXPECT_TRUE(led.empty());
            // Drops what the menu played, so that the last check sees only the sound of leaving.
            takeSounds();
        }
        if (key)
            runtime->pressBack();
        else
            runtime->tap(scene->getTopBar()->getBackButton()->convertToWorldSpace(
                {scene->getTopBar()->getBackButton()->getContentSize().width / 2,
                 scene->getTopBar()->getBackButton()->getContentSize().height / 2}));
        // A second press during the slide does not leave twice.
        runtime->pressBack();
        // Long enough for the transition to end, so a second exit started by the extra press would
        // show up in all three checks below.
        runtime->advance(0.4);
        EXPECT_EQ(led, std::vector<std::string>{"lobby"});
        // `open()` clears the host's calls, so the count covers this run only.
        EXPECT_EQ(env->host().callsTo("showFullscreenAd").size(), 1u);
        EXPECT_EQ(takeSounds(), std::vector<std::string>{kBackTransitionSound});
    }
}

// An empty table replaces the recording one. The category has its pictures and would otherwise
// open its puzzles, so the missing handler is the only thing that holds the scene back, and no
// transition sound may play either.
TEST_F(CategorySceneTest, WithoutADestinationTheSceneStays) {
    installRoutes({});
    fetchCategory("harbours", true);
    PuzzleCategoryScene* scene = open();
    ASSERT_TRUE(scene);
    runtime->tap(iconCentre(scene, indexOf(scene, "harbours")));
    runtime->advance(0.4);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), running.get());
    EXPECT_FALSE(isLeavingScene(*scene));
    EXPECT_TRUE(takeSounds().empty());
}

// Each case adds an id that the cached catalogue does not list, relaunches the services and taps
// its icon. What happens depends on two things: whether the pictures are on the device, and
// whether there is a catalogue to say that the category is gone.
TEST_F(CategorySceneTest, ACategoryTheCatalogueNoLongerListsSaysSoAndStaysInTheCollection) {
    // Each case an earlier run's fetch of a category the catalogue (a recent cached copy) has
    // since dropped.
    struct Case {
        const char* what;
        std::string id;
        bool pictures;
        bool catalogueKnown;
        std::string led;  // empty: the scene stays, with the message
    };
    const Case cases[] = {
        {"its pictures never downloaded", "retired_lake", false, true, ""},
        {"its pictures on the device: they still play", "retired_hill", true, true,
         "puzzles retired_hill"},
        // Last: it spoils the cached catalogue. Without one only the download can tell.
        {"no catalogue known", "retired_bay", false, false, "download retired_bay 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Added directly and not through `fetchCategory`, which would write a thumbnail; these
        // cases need it to be missing.
        MyCollection::sharedCollection()->addNewCategory(c.id);
        if (!c.catalogueKnown) env->useCachedCatalogue("not a catalogue");
        // The catalogue is read when it is created, so a changed cache counts only after a
        // relaunch. The lobby is looked up again afterwards, so that no pointer from before the
        // relaunch is used.
        env->relaunchServices();
        MivoGame::sharedGame()->setDeviceType(PLATFORM_16_9);
        Lobby* lobby = Lobby::sharedLobby();
        // Being absent from the list counts as withdrawn only when there is a catalogue to be
        // absent from.
        ASSERT_EQ(lobby->isCategoryWithdrawn(c.id), c.catalogueKnown);
        if (c.pictures) putPictures(c.id);
        // Clears the boxes of earlier cases, so that the count below belongs to this tap alone.
        engine::clearRecordedMessageBoxes();

        PuzzleCategoryScene* scene = open();
        ASSERT_TRUE(scene);
        const std::size_t index = indexOf(scene, c.id);
        ASSERT_LT(index, scene->getList().size());
        // Its icon is there, on the place-holder (no thumbnail was ever fetched for it).
        EXPECT_EQ(iconIds(scene).at(index), c.id);
        EXPECT_EQ(lobby->getThumbnailUrl(c.id, 0), Lobby::kPlaceholderThumbnail);
        // Its missing thumbnail does not make every start-up fetch the catalogue again.
        EXPECT_EQ(lobby->isUpdateNeededInStore(), !c.catalogueKnown);
        led.clear();
        runtime->tap(iconCentre(scene, index));
        runtime->advance(0.4);
        EXPECT_EQ(led, c.led.empty() ? std::vector<std::string>{} : std::vector{c.led});
        const auto& boxes = engine::recordedMessageBoxes();
        if (c.led.empty()) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title,
                      MivoGame::sharedGame()->getLocalizedString("category_withdrawn"));
            EXPECT_EQ(boxes[0].message,
                      MivoGame::sharedGame()->getLocalizedString("category_withdrawn_msg"));
            EXPECT_EQ(engine::Director::getInstance().getRunningScene(), running.get());
            EXPECT_FALSE(isLeavingScene(*scene));
            // The scene still works: another icon leads on.
            runtime->tap(iconCentre(scene, indexOf(scene, "free_pack")));
            runtime->advance(0.4);
            // `led` was still empty before this tap, so it holds this one entry without being
            // cleared again.
            EXPECT_EQ(led, std::vector<std::string>{"puzzles free_pack"});
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        // A later catalogue may list it again: the collection keeps it.
        MyCollection::resetForTesting();
        // Asked after the reset, so the answer cannot come from the object that the test filled at
        // the start of the case.
        EXPECT_TRUE(MyCollection::sharedCollection()->isCategoryPurchased(c.id));
    }
}

// Two fingers rest on two icons. In one case the second lifts first and must open nothing, and
// then the first opens its own icon. In the other the first is cancelled, and the second must not
// take over its role.
TEST_F(CategorySceneTest, OnlyTheFirstFingerOpensACategory) {
    fetchCategory("mosaics", true);
    fetchCategory("harbours", true);
    struct Case {
        const char* what;
        bool cancelFirst;
        std::vector<std::string> led;
    };
    const Case cases[] = {
        {"a second finger lifted over another icon, then the first", false, {"puzzles mosaics"}},
        {"the first finger cancelled, then the second lifted", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PuzzleCategoryScene* scene = open();
        ASSERT_TRUE(scene);
        led.clear();
        // Each touch event gets a step of its own, so the scene handles them one after the other
        // and not within one frame.
        runtime->touchDown(0, iconCentre(scene, indexOf(scene, "mosaics")));
        runtime->step();
        runtime->touchDown(1, iconCentre(scene, indexOf(scene, "harbours")));
        runtime->step();
        if (c.cancelFirst) {
            runtime->touchCancel(0);
            runtime->step();
        }
        runtime->touchUp(1);
        runtime->step();
        if (!c.cancelFirst) {
            // Checked while the first finger is still down; the check at the end alone could not
            // tell which finger had opened the category.
            EXPECT_TRUE(led.empty()) << "the second finger opened a category";
            runtime->touchUp(0);
            runtime->step();
        }
        runtime->advance(0.4);
        EXPECT_EQ(led, c.led);
    }
}
