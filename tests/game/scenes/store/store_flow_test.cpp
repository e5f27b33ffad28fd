// The store's ways in and out: preview and fetch into the real download scene with nothing left
// beneath it, back (button and key) once only, even mid-slide, the preview's pictures leaving the
// texture cache, the no-internet message each time the store shows, and catalogues that are
// empty, short, huge or out of step with the player's settings.

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/event/KeyCode.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/MivoGame.h"
#include "game/app/Platform.h"
#include "game/app/SceneNavigation.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "game/scenes/DownloadingScene.h"
#include "game/scenes/LobbyScene.h"
#include "tests/game/scenes/store/StoreWorld.h"
#include "tests/support/RealTime.h"
#include "tests/support/ShowScene.h"

using engine::Vec2;
using State = CategoryPreviewDialog::State;
using Tab = StoreScene::Tab;

namespace {

engine::Director& director() {
    return engine::Director::getInstance();
}

std::string text(const char* key) {
    return MivoGame::sharedGame()->getLocalizedString(key);
}

template <typename Layer>
Layer* frontLayer() {
    engine::Scene* scene = director().getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<Layer*>(scene->getChildren().front().get());
}

class StoreFlowTest : public StoreTest {
  protected:
    // How many of a category's fifteen preview pictures the texture cache holds.
    int cachedPictures(const std::string& id) const {
        engine::TextureCache& cache = engine::TextureCache::shared();
        int n = 0;
        for (int i = 1; i <= 15; ++i)
            if (cache.getTextureForKey(cache.keyFor(lobby->getThumbnailUrl(id, i)))) ++n;
        return n;
    }
    void openPreview(StoreScene* store, Tab tab, std::size_t index) {
        if (store->getSelectedTab() != tab) tap(store->getTabButton(tab));
        tap(iconCentre(store, tab, index));
        ASSERT_TRUE(store->getPreview().isShown());
        ASSERT_TRUE(waitFor([store] { return store->getPreview().getState() == State::Ready; }));
        runtime.advance(0.3);
    }
};

}  // namespace

TEST_F(StoreFlowTest, AFetchOpensTheDownloadSceneInPlaceOfTheWholeStack) {
    launch();
    StoreScene* store = openStore();
    ASSERT_TRUE(store);
    ASSERT_EQ(director().getSceneCount(), 2u);
    // "mosaics" is new: both tabs list it.
    const std::string id = store->getList(Tab::New)[0];
    ASSERT_EQ(id, "mosaics");
    openPreview(store, Tab::New, 0);
    tap(store->getPreview().getFetchButton());
    // A second press during the slide, and the back key, change nothing more.
    tap(store->getPreview().getFetchButton());
    runtime.pressBack();
    runtime.advance(0.5);

    auto* download = frontLayer<DownloadingScene>();
    ASSERT_TRUE(download);
    EXPECT_EQ(download->getCategoryId(), id);
    // Nothing beneath: the lobby the store was pushed over is not buried under the download.
    EXPECT_EQ(director().getSceneCount(), 1u);
    EXPECT_TRUE(MyCollection::sharedCollection()->isCategoryPurchased(id));
    for (const auto& list :
         {lobby->getNewCategories(), lobby->getAllCategories(), lobby->getCarouselCategories()})
        EXPECT_EQ(std::count(list.begin(), list.end(), id), 0);
    EXPECT_EQ(cachedPictures(id), 0);
    EXPECT_FALSE(director().isQuitRequested());

    // A later store no longer lists it, in either tab.
    StoreScene* again = openStore();
    ASSERT_TRUE(again);
    for (Tab tab : {Tab::New, Tab::All}) {
        const auto& list = again->getList(tab);
        EXPECT_EQ(std::count(list.begin(), list.end(), id), 0);
    }
}

TEST_F(StoreFlowTest, BackGoesToTheSceneBeneathOnceWhateverIsPressedMidSlide) {
    launch();
    struct Case {
        const char* what;
        std::function<void(StoreScene*)> press;
    };
    const Case cases[] = {
        {"two back keys in one frame",
         [this](StoreScene*) {
             runtime.keyRelease(engine::KeyCode::Back);
             runtime.keyRelease(engine::KeyCode::Back);
             runtime.step();
         }},
        {"the back button, then the key during the slide",
         [this](StoreScene* store) {
             tap(store->getTopBar()->getBackButton());
             runtime.advance(0.1);
             runtime.pressBack();
             runtime.step();
         }},
        {"the key, then a tap on an icon during the slide",
         [this](StoreScene* store) {
             runtime.pressBack();
             runtime.advance(0.1);
             tap(iconCentre(store, store->getSelectedTab(), 0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreScene* store = openStore();
        ASSERT_TRUE(store);
        c.press(store);
        runtime.advance(0.5);
        EXPECT_FALSE(director().isQuitRequested());
        EXPECT_EQ(director().getRunningScene(), beneath.get());
        EXPECT_EQ(director().getSceneCount(), 1u);
        EXPECT_FALSE(store->getPreview().isShown());
    }
    // Pressed while the store is still sliding in, before it is ready: nothing at all.
    StoreScene* store = openStore(/*ready=*/false);
    store->setReady(false);
    runtime.pressBack();
    runtime.step();
    EXPECT_EQ(director().getRunningScene(), storeScene.get());
}

TEST_F(StoreFlowTest, ThePreviewsPicturesLeaveTheCacheWhenItClosesOrTheStoreGoes) {
    launch();
    StoreScene* store = openStore();
    ASSERT_TRUE(store);
    openPreview(store, Tab::All, 2);
    const std::string first = store->getPreview().getCategory();
    EXPECT_EQ(cachedPictures(first), 15);
    // The back key closes the preview, not the store.
    runtime.pressBack();
    runtime.advance(0.3);
    EXPECT_FALSE(store->getPreview().isShown());
    EXPECT_EQ(director().getRunningScene(), storeScene.get());
    EXPECT_EQ(cachedPictures(first), 0);

    // Open again on another category and leave the store with it open.
    openPreview(store, Tab::All, 3);
    const std::string second = store->getPreview().getCategory();
    EXPECT_EQ(cachedPictures(second), 15);
    ASSERT_TRUE(goBackByPopping());
    storeScene = nullptr;
    runtime.advance(0.5);
    EXPECT_EQ(director().getRunningScene(), beneath.get());
    EXPECT_EQ(cachedPictures(second), 0);
}

TEST_F(StoreFlowTest, OfflineTheStoreIsReadyAtOnceAndSaysSoEachTimeItShows) {
    launchOffline();
    StoreScene* store = openStore(/*ready=*/false);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->isReady());
    EXPECT_TRUE(store->getList(Tab::All).empty());
    EXPECT_FALSE(store->getCarousel().isBuilt());
    ASSERT_EQ(engine::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::recordedMessageBoxes()[0].title, text("no_internet"));
    EXPECT_EQ(engine::recordedMessageBoxes()[0].message, text("no_internet_msg2"));

    // Covered by another scene and shown again.
    ASSERT_TRUE(goForward(engine::Scene::create(), SceneChange::Push));
    runtime.advance(0.5);
    EXPECT_EQ(engine::recordedMessageBoxes().size(), 1u);
    ASSERT_TRUE(goBackByPopping());
    runtime.advance(0.5);
    EXPECT_EQ(director().getRunningScene(), storeScene.get());
    EXPECT_EQ(engine::recordedMessageBoxes().size(), 2u);

    // Left at once with the back key, and a new store says it again.
    runtime.pressBack();
    runtime.advance(0.5);
    EXPECT_EQ(director().getRunningScene(), beneath.get());
    ASSERT_TRUE(openStore(/*ready=*/false));
    EXPECT_EQ(engine::recordedMessageBoxes().size(), 3u);
}

TEST_F(StoreFlowTest, ShortEmptyAndHugeCataloguesAllLeaveAUsableStore) {
    struct Case {
        const char* what;
        int categories, carousel, newEvery;
        bool carouselBuilt;
    };
    const Case cases[] = {
        {"no categories", 0, 0, 0, false},
        {"four, all featured: too few for the carousel", 4, 4, 2, false},
        {"five featured", 5, 5, 2, true},
        {"five hundred", 500, 6, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // None of these has a thumbnail on the server: every icon shows the place-holder.
        launch(madeUpCatalogue(c.categories, c.carousel, c.newEvery));
        StoreScene* store = openStore(/*ready=*/false);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->getList(Tab::All).size(), std::size_t(c.categories));
        EXPECT_EQ(store->getList(Tab::New).size(),
                  c.newEvery ? std::size_t((c.categories + c.newEvery - 1) / c.newEvery) : 0u);
        if (c.categories == 0) {
            EXPECT_TRUE(store->isReady());
        }
        // Ready at the latest after the bounded wait, the icons still coming in for the long one.
        runtime.advance(StoreScene::kReadyWaitSeconds);
        EXPECT_TRUE(store->isReady());
        if (c.categories == 500) {
            // One icon a frame at best: the store was let go before its fill was over.
            EXPECT_LT(store->getGrid(Tab::All).getIcons().size(), 500u);
        }
        ASSERT_TRUE(waitFor([&] {
            return store->getCarousel().getLoaded() == store->getCarousel().getExpected();
        }));
        EXPECT_EQ(store->getCarousel().isBuilt(), c.carouselBuilt);
        if (c.categories > 0) {
            ASSERT_TRUE(waitFor(
                [&] { return !store->getGrid(store->getSelectedTab()).getIcons().empty(); }));
            tap(iconCentre(store, store->getSelectedTab(), 0));
            EXPECT_TRUE(store->getPreview().isShown());
            runtime.pressBack();
            runtime.advance(0.3);
            EXPECT_FALSE(store->getPreview().isShown());
        }
        runtime.pressBack();
        runtime.advance(0.5);
        EXPECT_EQ(director().getRunningScene(), beneath.get());
        storeScene = nullptr;
    }
}

TEST_F(StoreFlowTest, ThumbnailsThatNeverCameAndStaleIdsInTheSettingsBreakNothing) {
    // A category's thumbnail fails at both addresses; the player's settings hold a category the
    // catalogue no longer lists.
    world.replace("/categories/mosaics/mosaics.webp", {404, ""});
    world.replace("/mirror/mosaics/mosaics.webp", {404, ""});
    launch();
    MyCollection::sharedCollection()->addNewCategory("withdrawn_pack");
    MyCollection::sharedCollection()->addNewCategory("ocean_life");
    lobby->setCategorySeen("withdrawn_pack");
    lobby = world.launch();
    ASSERT_TRUE(world.drainUntil([this] { return lobby->getStoreDataAvailable(); }));

    StoreScene* store = openStore();
    ASSERT_TRUE(store);
    const auto& all = store->getList(Tab::All);
    EXPECT_EQ(all.size(), 9u);
    EXPECT_EQ(std::count(all.begin(), all.end(), "withdrawn_pack"), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), "ocean_life"), 0);
    // mosaics has an icon all the same, and its preview opens.
    EXPECT_EQ(store->getGrid(Tab::New).getIcons().size(), 4u);
    EXPECT_EQ(lobby->getThumbnailUrl("mosaics", 0), Lobby::kPlaceholderThumbnail);
    tap(iconCentre(store, Tab::New, 0));
    ASSERT_TRUE(store->getPreview().isShown());
    EXPECT_EQ(store->getPreview().getCategory(), "mosaics");
}

TEST_F(StoreFlowTest, BackWhileAStoreReadyAtOnceIsStillSlidingInLeavesItWhole) {
    launchOffline();
    beneath = makeScene(routes().lobby);
    showScene(runtime, beneath);
    storeScene = makeScene(routes().store);
    ASSERT_TRUE(storeScene);
    ASSERT_TRUE(goForward(storeScene, SceneChange::Push));
    runtime.step(3);
    ASSERT_NE(director().getRunningScene(), storeScene.get());
    // Keys during the slide are not delivered: the store arrives and stays, nothing ends.
    runtime.pressBack();
    runtime.step();
    runtime.pressBack();
    runtime.advance(1);
    EXPECT_FALSE(director().isQuitRequested());
    EXPECT_EQ(director().getRunningScene(), storeScene.get());
    EXPECT_EQ(director().getSceneCount(), 2u);
    // Once it is in, one press takes it back, once.
    runtime.pressBack();
    runtime.step();
    runtime.pressBack();
    runtime.advance(1);
    EXPECT_FALSE(director().isQuitRequested());
    EXPECT_EQ(director().getRunningScene(), beneath.get());
    EXPECT_EQ(director().getSceneCount(), 1u);
}

TEST_F(StoreFlowTest, AFetchSurvivesTheAppGoingToTheBackgroundMidSlide) {
    launch();
    StoreScene* store = openStore();
    ASSERT_TRUE(store);
    openPreview(store, Tab::All, 0);
    const std::string id = store->getPreview().getCategory();
    tap(store->getPreview().getFetchButton());
    runtime.step(2);
    runtime.enterBackground();
    storeScene = nullptr;

    // The process ends there; the next launch has the category and no longer sells it.
    lobby = world.launch();
    ASSERT_TRUE(world.drainUntil([this] { return lobby->getStoreDataAvailable(); }));
    EXPECT_TRUE(MyCollection::sharedCollection()->isCategoryPurchased(id));
    const auto all = lobby->getAllCategories();
    EXPECT_EQ(std::count(all.begin(), all.end(), id), 0);
}

TEST_F(StoreFlowTest, ACategoryThumbnailTricklingForeverEndsAtItsDeadlineAndTheCarouselsFill) {
    // A carousel category's thumbnail comes a byte at a time for ever.
    world.startServer();
    world.misbehave("/categories/sunny_landscapes/sunny_landscapes.webp",
                    CatalogueWorld::Misbehaviour::Trickle);
    Lobby::setThumbnailRequestDeadlineForTesting(std::chrono::milliseconds(400));
    Lobby::resetForTesting();
    MyCollection::resetForTesting();
    world.env().relaunchServices();
    lobby = Lobby::sharedLobby();
    ASSERT_TRUE(world.drainUntil([this] { return lobby->getStoreDataAvailable(); }));
    // Lost to the network: the next start-up fetches again, and the icon has its place-holder.
    EXPECT_TRUE(lobby->isUpdateNeededInStore());
    EXPECT_EQ(lobby->getThumbnailUrl("sunny_landscapes", 0), Lobby::kPlaceholderThumbnail);

    StoreScene* store = openStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(waitFor([store] { return store->getCarousel().isBuilt(); }));

    MivoGame::sharedGame()->setDeviceType(PLATFORM_16_9);
    engine::RefPtr<LobbyScene> menu = LobbyScene::create();
    ASSERT_TRUE(menu);
    showScene(runtime, wrapInScene(menu));
    ASSERT_TRUE(waitFor([&] { return menu->isReady(); }));
    EXPECT_TRUE(menu->featured().isBuilt());
}

TEST_F(StoreFlowTest, CategoryThumbnailsStillOnTheirWayDoNotKeepTheStoreEmpty) {
    // One category thumbnail trickles in for ever: the catalogue is in, its thumbnails are not
    // all done, and the store is opened meanwhile.
    world.startServer();
    world.misbehave("/categories/mosaics/mosaics.webp", CatalogueWorld::Misbehaviour::Trickle);
    Lobby::resetForTesting();
    MyCollection::resetForTesting();
    world.env().relaunchServices();
    lobby = Lobby::sharedLobby();
    ASSERT_TRUE(world.drainUntil([this] { return lobby->getAllCategories().size() == 10; }));
    ASSERT_FALSE(lobby->getStoreDataAvailable());

    StoreScene* store = openStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getGrid(Tab::All).getIcons().size(), 10u);
    EXPECT_FALSE(store->getCarousel().isBuilt());
    tap(iconCentre(store, Tab::New, 0));
    ASSERT_TRUE(store->getPreview().isShown());
    EXPECT_EQ(store->getPreview().getCategory(), "mosaics");
}
