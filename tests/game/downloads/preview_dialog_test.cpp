// The category preview dialog on a real menu scene and in the game scene's weekly offer, headless,
// against the real Lobby and a content server on 127.0.0.1: the pictures as they download, what
// an earlier opening's pictures may not do, the fetch, and the textures it leaves behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/HeadlessRuntime.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/MivoGame.h"
#include "game/app/Routes.h"
#include "game/app/SceneNavigation.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "game/play/GameHelper.h"
#include "game/play/GameScene.h"
#include "game/play/GameSceneOrder.h"
#include "game/play/PlayEntry.h"
#include "game/scenes/GameCategoryOffer.h"
#include "game/ui/CarouselData.h"
#include "game/ui/CategoryPreviewDialog.h"
#include "game/ui/MenuScene.h"
#include "tests/game/downloads/DownloadsWorld.h"
#include "tests/support/ArtDensities.h"
#include "tests/support/RealTime.h"
#include "tests/support/ShowScene.h"

using engine::RefPtr;
using engine::Vec2;
using State = CategoryPreviewDialog::State;

namespace {

// A minimal menu scene that owns the dialog as a member, so the dialog dies with its scene. That
// lets a test drop the scene while pictures are still loading. The count of closings comes from
// the dialog's own callback, not from the test's calls.
class PreviewHost : public MenuScene {
  public:
    // Hands out a borrowed pointer to the layer next to the scene that keeps it alive. When
    // build() fails it returns null and leaves the caller's pointer untouched.
    static RefPtr<engine::Scene> createScene(PreviewHost** layer) {
        RefPtr<PreviewHost> host(new PreviewHost());
        if (!host->build()) return nullptr;
        *layer = host.get();
        return wrapInScene(host);
    }
    CategoryPreviewDialog dialog;
    int closed = 0;

  private:
    // The frame comes first because populate() takes the visible size and adds to this layer.
    // Ready is set last, once the dialog is complete and hooked to the back key, because the
    // dialog asks isReady() before its buttons act.
    bool build() {
        if (!initFrame({})) return false;
        if (!dialog.populate(this, getVisibleSize(), menuPreviewLayout(),
                             {[this] { return isReady(); }, [this] { ++closed; }}))
            return false;
        addBackKeyOverlay(&dialog.overlay());
        setReady(true);
        return true;
    }
};

// A screen in pixels with the art that goes with it.
struct Screen {
    // The defaults match the 640 x 1136 design size that the fixture passes to the runtime, so
    // touch positions in screen and design units are the same.
    engine::Size frame{640, 1136};
    std::string densityDir = "w640";
    float scale = 1.0f;
};

GameEnvironmentOptions optionsFor(const Screen& screen) {
    GameEnvironmentOptions options;
    options.densityDir = screen.densityDir;
    options.contentScale = screen.scale;
    return options;
}

// Brings up a launched Lobby with its server and swaps the download route for a recorder. A test
// then calls runHost() or playWeeklyToItsEnd() to get a dialog; open(), waitFor() and caption()
// dereference that pointer and must not be used before it is set.
class PreviewTest : public ::testing::Test {
  protected:
    explicit PreviewTest(const Screen& screen = {})
        : runtime(screen.frame, engine::Size{640, 1136}), world(1'700'000'000, optionsFor(screen)) {
        runtime.director().setContentScaleFactor(screen.scale);
        // Both caches are shared by the whole process. Emptying them before the launch keeps an
        // earlier test's textures out of the counts of cachedPictures() and out of the art for
        // this screen's density.
        engine::SpriteFrameCache::shared().removeSpriteFrames();
        engine::TextureCache::shared().removeAllTextures();
        world.startServer();
        lobby = launchAndSettle(world);
        // These are EXPECTs because the ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(lobby);
        EXPECT_TRUE(play::registerGameSheets());
        engine::clearRecordedMessageBoxes();
        // The other routes stay real, so the weekly tests can open the actual game scene. Only the
        // download is replaced: it records the request and gives an empty scene. The suffix makes
        // the flag visible, so a comparison with the bare id also proves that fromCategories was
        // false.
        Routes table = gameRoutes();
        table.download = [this](const std::string& id, bool fromCategories) {
            downloads.push_back(id + (fromCategories ? " from categories" : ""));
            downloadScene = engine::Scene::create();
            return downloadScene;
        };
        previousRoutes = installRoutes(std::move(table));
    }
    ~PreviewTest() override {
        // The scenes go while the Lobby they read still lives (the world goes first).
        downloadScene = nullptr;
        runtime.director().reset();
        // The recording route captures this fixture, so it must be out of the table before the
        // fixture's members go.
        installRoutes(std::move(previousRoutes));
    }

    // Sets both borrowed pointers and shows the scene. A failed ASSERT returns from this helper
    // only, not from the test that called it.
    void runHost() {
        RefPtr<engine::Scene> scene = PreviewHost::createScene(&host);
        ASSERT_TRUE(scene);
        dialog = &host->dialog;
        showScene(runtime, scene);
    }
    // Opens the dialog and lets the box finish its entrance.
    void open(const std::string& id) {
        dialog->show(id);
        runtime.advance(0.3);
    }
    bool waitFor(State state) {
        return stepUntil(runtime, [this, state] { return dialog->getState() == state; });
    }
    // Puts the category's thumbnails on the device ahead of time. A later show() then starts in
    // Loading, reading stored pictures, instead of in Downloading with a batch from the server.
    void fetchThumbnails(const std::string& id) {
        lobby->downloadPuzzleThumbnails(id);
        ASSERT_TRUE(world.drainUntil([&] { return !lobby->isPuzzleThumbnailsDownloading(id); }));
        ASSERT_TRUE(lobby->isPuzzleThumbnailsDownloaded(id));
    }
    // Plays this week's second puzzle from a game scene of the routes table, solves it and
    // waits out the completion card's stars.
    void playWeeklyToItsEnd(RefPtr<engine::Scene>& scene, GameScene*& game) {
        ASSERT_TRUE(lobby->getInternetAvailable());
        GameHelper::sharedHelper()->isNewbie();
        GameHelper::sharedHelper()->init("puzzle_of_the_week", 2, 4, false);
        scene = makeScene(routes().game, int(GameScene::kFromWeeklyPuzzles));
        ASSERT_TRUE(scene);
        game = static_cast<GameScene*>(scene->getChildren().front().get());
        showScene(runtime, scene);
        ASSERT_TRUE(
            stepUntil(runtime, [game] { return game->isReady() || game->hasLoadFailed(); }));
        ASSERT_TRUE(game->isReady());
        ASSERT_EQ(game->getCategoryOffer().getCategory(), lobby->getPuzzleOfTheWeekId(2));
        // Built only when the offer first opens.
        EXPECT_FALSE(categoryOfferDialog(scene.get()));
        for (const auto& p : game->getAllPieces()) {
            // Taking a piece out of the tray may drop the reference that kept it alive, so this
            // one holds it until the board has it as a child.
            RefPtr<Piece> keep(p);
            // Pieces still in the tray are moved to the board at full size and on their correct
            // spot first, because placePieces() is to find them where they belong. Pieces already
            // on the board are placed as they are.
            if (p->getStorePiece()) {
                game->getTray()->remove(p.get());
                game->getBoardFrame()->addChild(keep, kLooseZ);
                p->setScale(1);
                p->setStorePiece(false);
                p->setVisible(true);
                p->setPosition(p->getCorrectPosition());
            }
            game->placePieces(p.get(), false);
        }
        ASSERT_TRUE(runtime.runUntil([game] { return game->isSolved(); }, 2));
        // The wait grows with the stars earned: three stars, for example, take 0.2 + 0.6 * 3 + 0.1
        // = 2.1 seconds.
        runtime.advance(0.2 + 0.6 * game->getCompletionCard()->getStarCount() + 0.1);
    }
    // Works from the node's own size and converts to world space, so parents that are moved or
    // scaled are accounted for. A node of 100 x 40 is tapped at its local point (50, 20).
    static Vec2 centreOf(const engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    void tap(const engine::Node* node) {
        runtime.tap(centreOf(node));
        runtime.step();
    }
    // How many of the category's fifteen thumbnails the texture cache holds.
    int cachedPictures(const std::string& id) const {
        engine::TextureCache& cache = engine::TextureCache::shared();
        int n = 0;
        for (int i = 1; i <= 15; ++i)
            if (cache.getTextureForKey(cache.keyFor(lobby->getThumbnailUrl(id, i)))) ++n;
        return n;
    }
    // The event carries a bare pointer, hence the cast. It points into the caller's string, so a
    // listener that wants the text later has to copy it.
    static void announce(const std::string& text) {
        engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(
            kCarouselDataAvailableNotification, const_cast<char*>(text.c_str()));
    }
    std::string caption() const { return dialog->getFetchLabel()->getString(); }
    static std::string text(const char* key) {
        return MivoGame::sharedGame()->getLocalizedString(key);
    }

    // The runtime first: the world listens on the runtime's Director.
    engine::HeadlessRuntime runtime;
    CatalogueWorld world;
    Lobby* lobby = nullptr;
    // Borrowed from the scene on show, as is the dialog below; both dangle once that scene is
    // gone.
    PreviewHost* host = nullptr;
    CategoryPreviewDialog* dialog = nullptr;
    std::vector<std::string> downloads;
    // Kept so that a test can compare the running scene with the one the route gave out.
    RefPtr<engine::Scene> downloadScene;
    Routes previousRoutes;
};

TEST_F(PreviewTest, FifteenPicturesDownloadIntoTheCarouselAndOnlyThenTheFetchButtonWorks) {
    runHost();
    // Nothing has answered inside the request.
    dialog->show("mosaics");
    EXPECT_EQ(dialog->getState(), State::Downloading);
    EXPECT_TRUE(dialog->getProgressFrame()->isVisible());
    EXPECT_EQ(dialog->getProgressBar()->getPercentage(), 0);

    ASSERT_TRUE(waitFor(State::Ready));
    EXPECT_EQ(dialog->getLoadedCount(), 15);
    EXPECT_EQ(dialog->carousel().getItems().size(), 15u);
    EXPECT_FALSE(dialog->getProgressFrame()->isVisible());
    EXPECT_EQ(dialog->getProgressBar()->getPercentage(), 100);
    EXPECT_EQ(cachedPictures("mosaics"), 15);
    EXPECT_EQ(caption(), text("get_it"));
    // One request for each picture shows that the batch asks for nothing twice and that filling
    // the carousel afterwards does not go back to the server.
    for (int n = 1; n <= 15; ++n) {
        char path[64];
        std::snprintf(path, sizeof path, "/categories/mosaics/%03d.webp", n);
        EXPECT_EQ(world.requestsFor(path), 1) << path;
    }
    EXPECT_TRUE(engine::recordedMessageBoxes().empty());
}

TEST_F(PreviewTest, TitleIsTheShortNameInCapitalsOfTheAsciiLettersOnly) {
    runHost();
    fetchThumbnails("mosaics");
    open("mosaics");
    const std::string name = lobby->getCategoryInfo("mosaics", "short_name_en");
    ASSERT_FALSE(name.empty());
    // The expected title is built by hand: only a to z move, by 32, as 'a' (97) to 'A' (65).
    // Digits, spaces and the bytes of accented letters stay as they are, whatever the locale.
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    EXPECT_EQ(dialog->getTitle()->getString(), upper);
}

TEST_F(PreviewTest, AnnouncementsMoveTheBarOnlyForThePreviewedCategory) {
    runHost();
    // A batch already under way (the download scene's, say): the dialog follows it.
    lobby->setPuzzleThumbnailsDownloading("mosaics", true);
    open("mosaics");
    // Nothing to fetch yet.
    tap(dialog->getFetchButton());
    EXPECT_TRUE(downloads.empty());
    EXPECT_TRUE(dialog->isShown());
    struct Step {
        const char* text;
        float bar;
        State state;
    };
    // The bar shows whole percentages, rounded down: 7 of 15 is 46.67 and gives 46, 14 of 15 is
    // 93.33 and gives 93. Another category or a count that is no number leaves both bar and state
    // alone.
    const Step steps[] = {
        {"ocean_life/15", 0, State::Downloading},
        {"mosaics/7", 46, State::Downloading},
        {"mosaics/seven", 46, State::Downloading},
        {"mosaics/14", 93, State::Downloading},
        // The batch ends without the pictures on the device: it says so instead of waiting.
        {"mosaics/15", 100, State::Failed},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        announce(s.text);
        EXPECT_EQ(dialog->getProgressBar()->getPercentage(), s.bar);
        EXPECT_EQ(dialog->getState(), s.state);
    }
    // The flag was raised by hand with no batch behind it, so it is also lowered by hand.
    lobby->setPuzzleThumbnailsDownloading("mosaics", false);
    EXPECT_EQ(engine::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(caption(), text("try_again"));
    // A later announcement of the same category changes nothing.
    announce("mosaics/3");
    EXPECT_EQ(dialog->getState(), State::Failed);
}

TEST_F(PreviewTest, APartlyFailedBatchOrNoAddressOffersToTryAgain) {
    runHost();
    world.replace("/categories/mosaics/007.webp", {404, ""});
    open("mosaics");
    ASSERT_TRUE(waitFor(State::Failed));
    EXPECT_FALSE(dialog->getProgressFrame()->isVisible());
    ASSERT_EQ(engine::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::recordedMessageBoxes()[0].title, text("no_internet"));
    EXPECT_EQ(caption(), text("try_again"));
    // Calls fetch() directly, past the button, to show that the failed state itself starts no
    // download.
    dialog->fetch();
    EXPECT_TRUE(downloads.empty());

    // The server is well again: try again fetches the missing picture and the carousel comes.
    world.replace("/categories/mosaics/007.webp",
                  {200, readFile(world.env().writablePath() + "mosaics/001.jpg")});
    // The server now answers for picture 7 with the bytes of picture 1, which the failed batch had
    // stored. In the failed state the button starts a new batch instead of fetching the category.
    tap(dialog->getFetchButton());
    EXPECT_EQ(dialog->getState(), State::Downloading);
    ASSERT_TRUE(waitFor(State::Ready));
    EXPECT_EQ(caption(), text("get_it"));

    // A category the catalogue has no address for fails at once, each time it is tried.
    dialog->hide();
    engine::clearRecordedMessageBoxes();
    open("not_in_catalogue");
    EXPECT_EQ(dialog->getState(), State::Failed);
    tap(dialog->getFetchButton());
    EXPECT_EQ(dialog->getState(), State::Failed);
    // One message for the opening and one for the second try: a repeated failure is reported
    // again.
    EXPECT_EQ(engine::recordedMessageBoxes().size(), 2u);
    EXPECT_TRUE(downloads.empty());
}

TEST_F(PreviewTest, PicturesOfAnEarlierOpeningNeverCountAndLeaveTheCache) {
    runHost();
    fetchThumbnails("mosaics");
    fetchThumbnails("ocean_life");
    // Each case opens, and before any picture is in, goes on to the second opening.
    struct Case {
        const char* name;
        bool closeBetween;
        const char* second;
    };
    // The second opening differs in whether a close comes between and whether it asks for the same
    // category. Reopening the same one is the subtle case, because the late pictures then carry
    // the very keys the new opening waits for.
    for (const Case& c : {Case{"reopened for another", false, "ocean_life"},
                          Case{"closed and opened again", true, "mosaics"},
                          Case{"closed, then another", true, "ocean_life"}}) {
        SCOPED_TRACE(c.name);
        // Nothing completes inside the request: the first opening's pictures are all pending.
        dialog->show("mosaics");
        ASSERT_EQ(dialog->getState(), State::Loading);
        if (c.closeBetween) dialog->hide();
        dialog->show(c.second);
        ASSERT_TRUE(waitFor(State::Ready));
        // Let whatever else was asked for arrive too.
        runtime.advance(0.5);
        // Late pictures of the first opening must not add to this count, nor bring on Ready before
        // the second opening's own fifteen are in.
        EXPECT_EQ(dialog->getLoadedCount(), 15);
        EXPECT_EQ(dialog->getCategory(), c.second);
        EXPECT_EQ(cachedPictures(c.second), 15);
        // When the second opening is for mosaics too, its pictures are rightly in the cache, so
        // they can be expected gone only after the close below.
        if (std::string(c.second) != "mosaics") {
            EXPECT_EQ(cachedPictures("mosaics"), 0);
        }
        dialog->hide();
        runtime.advance(0.5);
        // Checked half a second after closing, so a picture that arrived late and stayed in the
        // cache would show here.
        EXPECT_EQ(cachedPictures("mosaics"), 0);
        EXPECT_EQ(cachedPictures("ocean_life"), 0);
    }
}

TEST_F(PreviewTest, ClosingReleasesThePicturesTexturesEveryWay) {
    runHost();
    fetchThumbnails("mosaics");
    struct Case {
        const char* name;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"no thanks", [this] { tap(dialog->getNoThanksButton()); }},
        {"close button", [this] { tap(dialog->overlay().getCloseButton()); }},
        {"outside the box",
         [this] {
             runtime.tap({20, 20});
         }},
        {"back key", [this] { runtime.pressBack(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host lives through all the cases, so its count is compared with the value before.
        // Exactly one more means that this way of closing ran the callback once, not twice.
        const int closedBefore = host->closed;
        open("mosaics");
        ASSERT_TRUE(waitFor(State::Ready));
        EXPECT_EQ(cachedPictures("mosaics"), 15);
        c.close();
        runtime.advance(0.3);
        EXPECT_FALSE(dialog->isShown());
        EXPECT_EQ(host->closed, closedBefore + 1);
        EXPECT_EQ(cachedPictures("mosaics"), 0);
    }
}

TEST_F(PreviewTest, ButtonsWaitForTheHostAndPicturesArrivingAfterTheHostWentDoNothing) {
    runHost();
    fetchThumbnails("mosaics");
    open("mosaics");
    ASSERT_TRUE(waitFor(State::Ready));
    // A store not ready yet: its dialog's buttons are inert (the touches are still swallowed).
    host->setReady(false);
    tap(dialog->getFetchButton());
    tap(dialog->getNoThanksButton());
    EXPECT_TRUE(dialog->isShown());
    EXPECT_TRUE(downloads.empty());
    host->setReady(true);
    dialog->hide();

    // The host scene goes while its pictures are on their way: they find the dialog gone and
    // do not stay in the cache.
    dialog->show("mosaics");
    // The pictures must still be on their way here; in Ready nothing would be left to arrive after
    // the scene has gone.
    ASSERT_EQ(dialog->getState(), State::Loading);
    // Both pointers are cleared before the scene is replaced, because the dialog is a member of
    // the host and goes with it.
    host = nullptr;
    dialog = nullptr;
    showScene(runtime, engine::Scene::create());
    ASSERT_TRUE(stepUntil(runtime, [] {
        return engine::TextureCache::shared().getTextureForKey(
                   engine::TextureCache::shared().keyFor(
                       Lobby::sharedLobby()->getThumbnailUrl("mosaics", 15))) == nullptr;
    }));
    runtime.advance(0.5);
    EXPECT_EQ(cachedPictures("mosaics"), 0);
}

TEST_F(PreviewTest, TheCarouselSlidesOnDragsOverTenUnitsAndZoomsTheCentreOnATap) {
    runHost();
    fetchThumbnails("mosaics");
    open("mosaics");
    ASSERT_TRUE(waitFor(State::Ready));
    Carousel& carousel = dialog->carousel();
    engine::Node* box = dialog->overlay().getBox();
    const Vec2 centre = box->convertToWorldSpace({285, 450});
    // Moves half way, then lifts at the full distance, with a frame after each touch so that they
    // are handled separately. The last wait lets the slide or zoom finish before anything is
    // measured. With dx 0 this is a tap.
    const auto drag = [this](Vec2 from, float dx) {
        runtime.touchDown(0, from);
        runtime.step();
        runtime.touchMove(0, {from.x + dx / 2, from.y});
        runtime.step();
        runtime.touchUp(0, {from.x + dx, from.y});
        runtime.step();
        runtime.advance(0.4);
    };
    // Design and screen units agree on this frame.
    drag(centre, 10);
    // Ten units are not over the limit, so this counted as a tap: the centre stays at 0 and the
    // picture zooms from 0.8 to 1.2.
    EXPECT_EQ(carousel.getCentre(), 0);
    EXPECT_FLOAT_EQ(carousel.getCentreItem()->getScale(), 1.2f);
    // A second tap on the enlarged picture takes it back to 0.8.
    drag(centre, 0);
    EXPECT_FLOAT_EQ(carousel.getCentreItem()->getScale(), 0.8f);
    // Caught mid-zoom (neither 0.8 nor 1.2), it goes back to 0.8.
    runtime.tap(centre);
    // Short enough to stop inside the zoom; the checks below prove that the scale really is
    // between its two ends.
    runtime.advance(0.03);
    const float midway = carousel.getCentreItem()->getScale();
    EXPECT_GT(midway, 0.8f);
    EXPECT_LT(midway, 1.2f);
    drag(centre, 0);
    EXPECT_FLOAT_EQ(carousel.getCentreItem()->getScale(), 0.8f);
    // A drag to the right goes to the previous picture. The fifteen form a ring, so from 0 it
    // wraps to 14, and the drag to the left below wraps from 14 back to 0.
    drag(centre, 30);
    EXPECT_EQ(carousel.getCentre(), 14);
    drag(centre, -30);
    EXPECT_EQ(carousel.getCentre(), 0);
}

TEST_F(PreviewTest, FetchAddsTheCategoryOnceAndOpensItsDownloadInPlaceOfTheWholeStack) {
    // A scene beneath the host makes the stack two deep. Without it, the final count of one would
    // not show that the download replaces the whole stack and not just the top scene.
    RefPtr<engine::Scene> under = engine::Scene::create();
    showScene(runtime, under);
    RefPtr<engine::Scene> scene = PreviewHost::createScene(&host);
    ASSERT_TRUE(scene);
    dialog = &host->dialog;
    runtime.director().pushScene(scene);
    runtime.step();
    fetchThumbnails("mosaics");
    // The category has to be in the store's list beforehand, or its absence after the fetch would
    // prove nothing.
    const auto store = lobby->getAllCategories();
    ASSERT_NE(std::find(store.begin(), store.end(), "mosaics"), store.end());
    open("mosaics");
    ASSERT_TRUE(waitFor(State::Ready));

    // Two taps and a direct call try to fetch three times. The first closes the dialog, and the
    // one recorded entry shows that the others add nothing.
    tap(dialog->getFetchButton());
    tap(dialog->getFetchButton());
    dialog->fetch();
    EXPECT_EQ(downloads, std::vector<std::string>{"mosaics"});
    EXPECT_FALSE(dialog->isShown());
    EXPECT_TRUE(MyCollection::sharedCollection()->isCategoryPurchased("mosaics"));
    const auto after = lobby->getAllCategories();
    EXPECT_EQ(std::find(after.begin(), after.end(), "mosaics"), after.end());
    // The running scene is compared only after the slide has had time to end, with 0.2 seconds to
    // spare.
    runtime.advance(kSceneSlideSeconds + 0.2);
    EXPECT_EQ(runtime.director().getRunningScene(), downloadScene.get());
    EXPECT_EQ(runtime.director().getSceneCount(), 1u);
}

// ---- the game scene's weekly offer

TEST_F(PreviewTest, AWeeklyPuzzlesCompletionOffersItsCategoryInTheGameScenesLayout) {
    const std::string category = lobby->getPuzzleOfTheWeekId(2);
    ASSERT_FALSE(category.empty());
    RefPtr<engine::Scene> scene;
    GameScene* game = nullptr;
    // An ASSERT that fails inside the helper ends only the helper; this wrapper ends the test too,
    // before it uses a game that was never set.
    ASSERT_NO_FATAL_FAILURE(playWeeklyToItsEnd(scene, game));
    // From here waitFor() and the taps act on the offer's dialog, not on one of a PreviewHost.
    dialog = categoryOfferDialog(scene.get());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(game->getCategoryOffer().isShown());
    EXPECT_EQ(dialog->getCategory(), category);
    EXPECT_EQ(dialog->getTitle()->getString(), text("enjoy_this_puzzle"));
    EXPECT_NE(dialog->getText()->getString().find('\n'), std::string::npos);
    EXPECT_FLOAT_EQ(dialog->getFetchButton()->getPositionY(), 205);
    EXPECT_FLOAT_EQ(dialog->getProgressFrame()->getPositionY(), 390);
    ASSERT_TRUE(waitFor(State::Ready));
    EXPECT_EQ(cachedPictures(category), 15);
    EXPECT_FLOAT_EQ(dialog->carousel().getCentreItem()->getPositionY(), 390);

    // No thanks, or the back key, closes the offer too.
    for (bool back : {false, true}) {
        // The first round closes the offer that the completion opened. The second opens it again
        // through show(), which also proves that the offer can be used after a close.
        SCOPED_TRACE(back ? "back key" : "no thanks");
        if (back) {
            game->getCategoryOffer().show();
            ASSERT_TRUE(waitFor(State::Ready));
            runtime.pressBack();
        } else {
            tap(dialog->getNoThanksButton());
        }
        EXPECT_FALSE(game->getCategoryOffer().isShown());
        EXPECT_FALSE(dialog->isShown());
        EXPECT_EQ(cachedPictures(category), 0);
        EXPECT_EQ(runtime.director().getRunningScene(), scene.get());
    }

    // Opened once more, its fetch replaces the game scene by the download scene.
    game->getCategoryOffer().show();
    ASSERT_TRUE(waitFor(State::Ready));
    tap(dialog->getFetchButton());
    EXPECT_EQ(downloads, std::vector<std::string>{category});
    EXPECT_FALSE(game->getCategoryOffer().isShown());
    runtime.advance(kSceneSlideSeconds + 0.2);
    EXPECT_EQ(runtime.director().getRunningScene(), downloadScene.get());
}

// ---- pictures to look at

class PreviewScreenshot : public PreviewTest, public ::testing::WithParamInterface<Screen> {
  protected:
    // GetParam() is static, so it can be read here although the parameter interface is constructed
    // after PreviewTest.
    PreviewScreenshot() : PreviewTest(GetParam()) {}
};

TEST_P(PreviewScreenshot, ThePreviewDownloadingWithItsCarouselAndAsTheWeeklyOffer) {
    runHost();
    // A prefix for file names, not a directory: the frame 720 wide writes
    // preview_720_downloading.png and so on, which keeps the screens from overwriting each other.
    const std::string dir = std::string(MIVO_TESTS_BINARY_DIR) + "/preview_" +
                            std::to_string(int(GetParam().frame.width)) + "_";
    std::string error;
    lobby->setPuzzleThumbnailsDownloading("mosaics", true);
    open("mosaics");
    // Nothing to fetch yet.
    tap(dialog->getFetchButton());
    EXPECT_TRUE(downloads.empty());
    EXPECT_TRUE(dialog->isShown());
    announce("mosaics/7");
    EXPECT_TRUE(runtime.screenshot(dir + "downloading.png", &error)) << error;
    // fetchThumbnails() waits for this flag to be down, so the batch pretended above has to end
    // before the real one starts.
    lobby->setPuzzleThumbnailsDownloading("mosaics", false);
    dialog->hide();
    fetchThumbnails("mosaics");
    open("mosaics");
    ASSERT_TRUE(waitFor(State::Ready));
    runtime.advance(0.5);
    EXPECT_TRUE(runtime.screenshot(dir + "carousel.png", &error)) << error;
    dialog->hide();

    RefPtr<engine::Scene> scene;
    GameScene* game = nullptr;
    ASSERT_NO_FATAL_FAILURE(playWeeklyToItsEnd(scene, game));
    // The weekly game has replaced the host scene and its dialog, so the pointer must move to the
    // offer's dialog before waitFor() reads it.
    dialog = categoryOfferDialog(scene.get());
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(waitFor(State::Ready));
    runtime.advance(0.5);
    EXPECT_TRUE(runtime.screenshot(dir + "weekly_offer.png", &error)) << error;
}

// The scale follows the art and not the frame: w960 over w640 is 1.5, while the frame 720 wide
// shows the w640 art at 1.0.
INSTANTIATE_TEST_SUITE_P(
    Frames, PreviewScreenshot,
    ::testing::ValuesIn(screensWithArt<Screen>({Screen{{720, 1280}, "w640", 1.0f},
                                                Screen{{1080, 1920}, "w960", 1.5f}})));

}  // namespace
