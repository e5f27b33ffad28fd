// The download scene run headless against the real Lobby and content server: how the two parts
// add up on the bar, where it leaves to, and the ways a download fails.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/base/TaskQueue.h"
#include "engine/platform/HeadlessRuntime.h"
#include "engine/platform/MessageBox.h"
#include "game/app/MivoGame.h"
#include "game/app/Routes.h"
#include "game/bridge/HostAnswers.h"
#include "game/catalogue/ContentServer.h"
#include "game/catalogue/Lobby.h"
#include "game/play/PlayEntry.h"
#include "game/scenes/DownloadingScene.h"
#include "host/desktop/DesktopHost.h"
#include "tests/game/downloads/DownloadsWorld.h"
#include "tests/support/RealTime.h"
#include "tests/support/RecordingHost.h"

using namespace std::chrono_literals;
using engine::RefPtr;

namespace {

void announceThumbnails(const std::string& text) {
    engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(
        Lobby::kCarouselDataAvailableNotification, const_cast<char*>(text.c_str()));
}

class DownloadScene : public ::testing::Test {
  protected:
    struct Departure {
        std::string kind;  // "select" or "categories"
        std::string id;
        RefPtr<engine::Scene> scene;
    };

    void SetUp() override {
        world.startServer();
        lobby = launchAndSettle(world);
        ASSERT_TRUE(lobby);
        ASSERT_TRUE(play::registerGameSheets());
        engine::clearRecordedMessageBoxes();
        auto depart = [this](const char* kind, const std::string& id) {
            auto scene = engine::Scene::create();
            departures.push_back({kind, id, scene});
            return scene;
        };
        Routes table;
        table.puzzleSelect = [depart](const std::string& id) { return depart("select", id); };
        table.categories = [depart] { return depart("categories", ""); };
        previousRoutes = installRoutes(std::move(table));
    }

    void TearDown() override {
        // The scenes go while the Lobby they read still lives (the world goes first).
        departures.clear();
        runtime.director().reset();
        installRoutes(std::move(previousRoutes));
    }

    // Runs the scene for the category and lets it start its downloads.
    DownloadingScene* open(const std::string& id, bool backToCategories = false) {
        RefPtr<engine::Scene> scene = DownloadingScene::createScene(id, backToCategories);
        if (!scene) return nullptr;
        auto* layer = static_cast<DownloadingScene*>(scene->getChildren().front().get());
        if (runtime.director().getRunningScene())
            runtime.director().replaceScene(scene);
        else
            runtime.director().runWithScene(scene);
        runtime.step(2);
        return layer;
    }

    // Frames on the virtual clock while HTTP answers arrive in real time.
    bool runUntil(const std::function<bool()>& done) { return stepUntil(runtime, done); }

    // The departure has happened and its slide has finished.
    bool arrived(const Departure& d) {
        runtime.advance(DownloadingScene::kTransitionSeconds + 0.1);
        return runtime.director().getRunningScene() == d.scene.get();
    }

    void markThumbnailsPresent(const std::string& id) {
        lobby->downloadPuzzleThumbnails(id);
        ASSERT_TRUE(world.drainUntil([&] { return !lobby->isPuzzleThumbnailsDownloading(id); }));
        ASSERT_TRUE(lobby->isPuzzleThumbnailsDownloaded(id));
    }

    engine::HeadlessRuntime runtime;
    CatalogueWorld world;
    Lobby* lobby = nullptr;
    std::vector<Departure> departures;
    Routes previousRoutes;
};

TEST_F(DownloadScene, BothPartsShareTheBarAndTheListOpensWhenBothAreComplete) {
    // A preview's batch is already under way: the scene follows its announcements.
    lobby->setPuzzleThumbnailsDownloading("mosaics", true);
    DownloadingScene* scene = open("mosaics");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getTotal(), 200);

    const auto calls = world.host().callsTo("downloadAndUnZip");
    ASSERT_EQ(calls.size(), 1u);
    const std::string dir = world.env().writablePath() + "mosaics/";
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{
                                 lobby->getCategoryInfo("mosaics", "base_url") + "puzzles_600.zip",
                                 dir, "mosaics"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir));

    struct Step {
        const char* what;
        int pack;  // -2: a thumbnail announcement instead
        const char* thumbnails;
        float bar;
    };
    const Step steps[] = {
        {"pack half way", 50, "", 25},
        {"six thumbnails", -2, "mosaics/6", 45},
        {"another category", -2, "ocean_life/15", 45},
        {"not our text", -2, "mosaics", 45},
        {"prefix of our id", -2, "mosaic/14", 45},
        {"pack done", 100, "", 70},
        {"fourteen", -2, "mosaics/14", 96},
    };
    putPackPictures(world, "mosaics");  // as the host unpacks them before its 100
    for (const Step& s : steps) {
        if (s.pack == -2)
            announceThumbnails(s.thumbnails);
        else
            world.host().reportDownloadProgress(s.pack);
        EXPECT_FLOAT_EQ(scene->getBarPercentage(), s.bar) << s.what;
    }
    EXPECT_TRUE(lobby->isPuzzleImagesDownloaded("mosaics"));
    EXPECT_TRUE(departures.empty());

    announceThumbnails("mosaics/15");
    ASSERT_EQ(departures.size(), 1u);
    EXPECT_EQ(departures[0].kind, "select");
    EXPECT_EQ(departures[0].id, "mosaics");
    EXPECT_TRUE(MivoGame::sharedGame()->getSceneTransitionEnabled());
    EXPECT_FALSE(MivoGame::sharedGame()->getSceneTransitionToLeft());
    // Late news after leaving changes nothing and leaves no second time.
    world.host().reportDownloadProgress(-1);
    EXPECT_EQ(departures.size(), 1u);
    EXPECT_TRUE(engine::recordedMessageBoxes().empty());
    EXPECT_TRUE(arrived(departures[0]));
}

TEST_F(DownloadScene, ThumbnailsAloneFromTheServerOpenTheList) {
    putPackPictures(world, "ocean_life");
    ASSERT_TRUE(lobby->setPuzzleImagesDownloaded("ocean_life"));
    DownloadingScene* scene = open("ocean_life");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getTotal(), 100);
    EXPECT_TRUE(world.host().callsTo("downloadAndUnZip").empty());
    ASSERT_TRUE(runUntil([&] { return !departures.empty(); }));
    EXPECT_EQ(departures[0].kind, "select");
    EXPECT_TRUE(lobby->isPuzzleThumbnailsDownloaded("ocean_life"));
    EXPECT_TRUE(arrived(departures[0]));
}

TEST_F(DownloadScene, APuzzleThumbnailTricklingForeverEndsTheBatchAtItsDeadline) {
    world.misbehave("/categories/ocean_life/003.webp", CatalogueWorld::Misbehaviour::Trickle);
    Lobby::setThumbnailRequestDeadlineForTesting(400ms);
    putPackPictures(world, "ocean_life");
    ASSERT_TRUE(lobby->setPuzzleImagesDownloaded("ocean_life"));
    ASSERT_TRUE(open("ocean_life"));
    // Long before the scene's own silence limit, the batch is over and the list opens.
    ASSERT_TRUE(runUntil([&] { return !departures.empty(); }));
    EXPECT_EQ(departures[0].kind, "select");
    EXPECT_TRUE(engine::recordedMessageBoxes().empty());
    // The lost one is fetched again by the next batch: this one no longer blocks it.
    EXPECT_FALSE(lobby->isPuzzleThumbnailsDownloaded("ocean_life"));
    EXPECT_FALSE(lobby->isPuzzleThumbnailsDownloading("ocean_life"));
}

TEST_F(DownloadScene, ThePackAloneDrivesTheBarAndHostileNumbersStayPercentages) {
    markThumbnailsPresent("city_lights");
    DownloadingScene* scene = open("city_lights");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getTotal(), 100);
    world.host().reportDownloadProgress(37);
    EXPECT_FLOAT_EQ(scene->getBarPercentage(), 37);
    world.host().reportDownloadProgress(-40);
    EXPECT_FLOAT_EQ(scene->getBarPercentage(), 0);
    EXPECT_TRUE(departures.empty());
    putPackPictures(world, "city_lights");
    world.host().reportDownloadProgress(1000);
    ASSERT_EQ(departures.size(), 1u);
    EXPECT_EQ(departures[0].kind, "select");
    EXPECT_TRUE(lobby->isPuzzleImagesDownloaded("city_lights"));
}

TEST_F(DownloadScene, NothingMissingOpensTheListAtOnce) {
    markThumbnailsPresent("city_lights");
    putPackPictures(world, "city_lights");
    ASSERT_TRUE(lobby->setPuzzleImagesDownloaded("city_lights"));
    ASSERT_TRUE(open("city_lights"));
    ASSERT_EQ(departures.size(), 1u);
    EXPECT_EQ(departures[0].kind, "select");
    EXPECT_TRUE(world.host().callsTo("downloadAndUnZip").empty());
}

// Ways a download fails; each leaves for category browsing with the message, once.
struct FailureCase {
    const char* name;
    std::string id;
    bool backToCategories;
    std::function<void(engine::HeadlessRuntime&, RecordingHost&)> fail;  // empty: on opening
    bool slidesToLeft;
    // Given up while the host's job still runs: the job is cancelled.
    bool cancelsTheJob;
    // The catalogue does not list the category: the message says it is no longer offered.
    bool withdrawn = false;
};

class DownloadSceneFailure : public DownloadScene,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DownloadSceneFailure, LeavesForTheCategoriesWithTheMessage) {
    const FailureCase& c = GetParam();
    lobby->setPuzzleThumbnailsDownloading("mosaics", true);  // no thumbnail news of its own
    DownloadingScene* scene = open(c.id, c.backToCategories);
    ASSERT_TRUE(scene);
    if (c.fail) {
        world.host().reportDownloadProgress(60);
        EXPECT_TRUE(departures.empty());
        c.fail(runtime, world.host());
    }
    ASSERT_EQ(departures.size(), 1u);
    EXPECT_EQ(departures[0].kind, "categories");
    EXPECT_EQ(MivoGame::sharedGame()->getSceneTransitionToLeft(), c.slidesToLeft);
    ASSERT_EQ(engine::recordedMessageBoxes().size(), 1u);
    const MivoGame* game = MivoGame::sharedGame();
    EXPECT_EQ(engine::recordedMessageBoxes()[0].message,
              c.withdrawn
                  ? game->getLocalizedString("category_withdrawn_msg")
                  : "Network connection unavailable, please connect to the internet and try again");
    EXPECT_EQ(engine::recordedMessageBoxes()[0].title,
              c.withdrawn ? game->getLocalizedString("category_withdrawn") : "No Internet!");
    EXPECT_FALSE(lobby->isPuzzleImagesDownloaded(c.id)) << "the next attempt downloads again";
    const auto cancels = world.host().callsTo("cancelDownload");
    ASSERT_EQ(cancels.size(), c.cancelsTheJob ? 1u : 0u);
    if (c.cancelsTheJob) {
        EXPECT_EQ(cancels[0].args, std::vector<std::string>{c.id});
    }
    world.host().reportDownloadProgress(100);
    EXPECT_EQ(departures.size(), 1u);
    EXPECT_FALSE(lobby->isPuzzleImagesDownloaded(c.id));
    EXPECT_TRUE(arrived(departures[0]));
}

void packFails(engine::HeadlessRuntime&, RecordingHost& host) {
    host.reportDownloadProgress(-1);
}

void goesSilent(engine::HeadlessRuntime& runtime, RecordingHost& host) {
    // News keeps the scene waiting; only silence ends it.
    runtime.advance(DownloadingScene::kStallSeconds - 1);
    host.reportDownloadProgress(61);
    runtime.advance(DownloadingScene::kStallSeconds - 1);
    ASSERT_FALSE(Lobby::sharedLobby()->isPuzzleImagesDownloaded("mosaics"));
    runtime.advance(2);
}

void repeatsItself(engine::HeadlessRuntime& runtime, RecordingHost& host) {
    // The same figures again are no sign of life.
    runtime.advance(DownloadingScene::kStallSeconds - 1);
    host.reportDownloadProgress(60);
    host.reportDownloadProgress(60, DownloadProgress::kBytesUnknown);
    runtime.advance(2);
}

void finishesWithoutPictures(engine::HeadlessRuntime&, RecordingHost& host) {
    // The host says done, but nothing was unpacked.
    host.reportDownloadProgress(100);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DownloadSceneFailure,
    ::testing::Values(FailureCase{"PackFailsFromBrowsing", "mosaics", true, packFails, true, false},
                      FailureCase{"PackFailsFromThePreview", "mosaics", false, packFails, false,
                                  false},
                      FailureCase{"GoesSilent", "mosaics", false, goesSilent, false, true},
                      FailureCase{"RepeatsItself", "mosaics", false, repeatsItself, false, true},
                      FailureCase{"FinishesWithoutPictures", "mosaics", false,
                                  finishesWithoutPictures, false, false},
                      FailureCase{"NotInTheCatalogue",
                                  "no_such_category",
                                  true,
                                  {},
                                  true,
                                  false,
                                  /*withdrawn=*/true},
                      FailureCase{"AReservedId", "create_your_own", false, {}, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DownloadScene, AReportOfAnotherCategoryNeverCountsForThisOne) {
    // The first scene gives up on a silent pack: the host's job is told to stop.
    lobby->setPuzzleThumbnailsDownloading("mosaics", true);
    ASSERT_TRUE(open("mosaics"));
    runtime.advance(DownloadingScene::kStallSeconds + 1);
    ASSERT_EQ(departures.size(), 1u);
    EXPECT_EQ(world.host().callsTo("cancelDownload").size(), 1u);

    // The next scene, for another category, hears the first job's late reports.
    markThumbnailsPresent("city_lights");
    DownloadingScene* scene = open("city_lights");
    ASSERT_TRUE(scene);
    putPackPictures(world, "mosaics");
    for (const int percent : {70, 100, -1}) {
        handleDownloadProgress("mosaics", percent);
        handleDownloadProgress("", percent);  // a host that names nothing
        EXPECT_FLOAT_EQ(scene->getBarPercentage(), 0) << percent;
    }
    EXPECT_EQ(departures.size(), 1u);
    EXPECT_FALSE(lobby->isPuzzleImagesDownloaded("city_lights"));
    EXPECT_FALSE(lobby->isPuzzleImagesDownloaded("mosaics")) << "no scene took that report";

    // Its own report does count.
    putPackPictures(world, "city_lights");
    handleDownloadProgress("city_lights", 100);
    ASSERT_EQ(departures.size(), 2u);
    EXPECT_EQ(departures[1].kind, "select");
    EXPECT_TRUE(lobby->isPuzzleImagesDownloaded("city_lights"));
}

TEST_F(DownloadScene, BytesOfAPackOfUnknownSizeKeepTheSceneWaiting) {
    markThumbnailsPresent("city_lights");
    DownloadingScene* scene = open("city_lights");
    ASSERT_TRUE(scene);
    constexpr std::int64_t kMiB = 1 << 20;
    // Long past the silence limit, with the percentage standing still at 0.
    for (std::int64_t mib = 1; mib <= 4; ++mib) {
        runtime.advance(DownloadingScene::kStallSeconds - 10);
        world.host().reportDownloadProgress(0, mib * kMiB);
        ASSERT_TRUE(departures.empty()) << mib;
    }
    EXPECT_FLOAT_EQ(scene->getBarPercentage(), 0);
    runtime.advance(DownloadingScene::kStallSeconds + 1);
    ASSERT_EQ(departures.size(), 1u);
    EXPECT_EQ(departures[0].kind, "categories");
}

TEST_F(DownloadScene, PicturesThatWentMissingAreDownloadedAgain) {
    putPackPictures(world, "city_lights");
    ASSERT_TRUE(lobby->setPuzzleImagesDownloaded("city_lights"));
    std::filesystem::remove(world.env().writablePath() + "city_lights/puzzles/007.webp");
    EXPECT_FALSE(lobby->isPuzzleImagesDownloaded("city_lights"));
    EXPECT_FALSE(lobby->setPuzzleImagesDownloaded("ocean_life")) << "nothing of it on disk";
    markThumbnailsPresent("city_lights");
    ASSERT_TRUE(open("city_lights"));
    EXPECT_EQ(world.host().callsTo("downloadAndUnZip").size(), 1u);
}

// ---- with the real desktop host behind the scene

class DesktopDownloadScene : public DownloadScene {
  protected:
    void SetUp() override {
        DownloadScene::SetUp();
        auto host = std::make_unique<DesktopHost>();
        desktop = host.get();
        setActiveHost(std::move(host));  // owned by the bridge until the environment goes
    }
    DesktopHost* desktop = nullptr;
};

TEST_F(DesktopDownloadScene, ThePackIsUnpackedBeforeTheListOpens) {
    markThumbnailsPresent("autumn_colours");
    ASSERT_TRUE(open("autumn_colours"));
    ASSERT_TRUE(runUntil([&] { return !departures.empty(); }));
    EXPECT_EQ(departures[0].kind, "select");
    EXPECT_TRUE(lobby->isPuzzleImagesDownloaded("autumn_colours"));
    EXPECT_TRUE(
        std::filesystem::exists(world.env().writablePath() + "autumn_colours/puzzles/015.webp"));
    EXPECT_TRUE(engine::recordedMessageBoxes().empty());
}

TEST_F(DesktopDownloadScene, GivingUpStopsTheHostsJob) {
    // A pack that trickles in for ever: never quiet long enough for the host to give up itself.
    world.misbehave("/categories/autumn_colours/puzzles_600.zip",
                    CatalogueWorld::Misbehaviour::Trickle);
    int reports = 0;
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    auto listener = dispatcher.addCustomEventListener(DOWNLOAD_PROGRESS_NOTIFICATION,
                                                      [&](engine::EventCustom*) { ++reports; });
    markThumbnailsPresent("autumn_colours");
    ASSERT_TRUE(open("autumn_colours"));
    // The job's first report (0 %) is in; nothing more comes while the pack trickles.
    ASSERT_TRUE(world.drainUntil([&] { return reports == 1; }));
    EXPECT_EQ(desktop->downloadsRunning(), 1u);
    runtime.advance(DownloadingScene::kStallSeconds + 1);
    ASSERT_EQ(departures.size(), 1u);
    EXPECT_EQ(departures[0].kind, "categories");
    EXPECT_TRUE(world.drainUntil([&] { return desktop->downloadsRunning() == 0; }))
        << "the job goes on behind the scene that gave up";
    EXPECT_FALSE(lobby->isPuzzleImagesDownloaded("autumn_colours"));
    EXPECT_EQ(engine::recordedMessageBoxes().size(), 1u);
    dispatcher.removeEventListener(listener.get());
}

TEST_F(DownloadScene, TheHeaderSlidesInWithTheEntranceAndOutWithTheDeparture) {
    MivoGame::sharedGame()->setSceneTransitionEnabled(true);
    MivoGame::sharedGame()->setSceneTransitionToLeft(false);
    lobby->setPuzzleThumbnailsDownloading("mosaics", true);
    DownloadingScene* scene = open("mosaics");
    ASSERT_TRUE(scene);
    TopBar* header = scene->getHeaderBar();
    EXPECT_LT(header->getPosition().x, 0) << "comes in from the left";
    runtime.advance(TopBar::kMoveSeconds + 0.05);
    EXPECT_EQ(header->getPosition().x, 0);

    world.host().reportDownloadProgress(-1);  // the next scene slides in from the right
    runtime.step(3);
    EXPECT_GT(header->getPosition().x, 0) << "moves along with the departing slide";
}

TEST_F(DownloadScene, WithoutAnInstalledListTheScenePopsItself) {
    Routes table = routes();
    table.puzzleSelect = nullptr;
    installRoutes(std::move(table));
    markThumbnailsPresent("city_lights");
    putPackPictures(world, "city_lights");
    ASSERT_TRUE(lobby->setPuzzleImagesDownloaded("city_lights"));
    DownloadingScene* scene = open("city_lights");
    ASSERT_TRUE(scene);
    EXPECT_TRUE(scene->isLeaving());
    // The only scene: popping it ends the run (as from the command line).
    EXPECT_TRUE(runtime.director().isQuitRequested());
}

}  // namespace
