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
#include "tests/game/downloads/DownloadsWorld.h"
#include "tests/support/RealTime.h"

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

    void TearDown() override { installRoutes(std::move(previousRoutes)); }

    // Runs the scene for the category and lets it start its downloads.
    DownloadingScene* open(const std::string& id, bool backToCategories = false) {
        RefPtr<engine::Scene> scene = DownloadingScene::createScene(id, backToCategories);
        if (!scene) return nullptr;
        auto* layer = static_cast<DownloadingScene*>(scene->getChildren().front().get());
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
    for (const Step& s : steps) {
        if (s.pack == -2)
            announceThumbnails(s.thumbnails);
        else
            handleDownloadProgress("", s.pack);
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
    handleDownloadProgress("", -1);
    EXPECT_EQ(departures.size(), 1u);
    EXPECT_TRUE(engine::recordedMessageBoxes().empty());
    EXPECT_TRUE(arrived(departures[0]));
}

TEST_F(DownloadScene, ThumbnailsAloneFromTheServerOpenTheList) {
    lobby->setPuzzleImagesDownloaded("ocean_life");
    DownloadingScene* scene = open("ocean_life");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getTotal(), 100);
    EXPECT_TRUE(world.host().callsTo("downloadAndUnZip").empty());
    ASSERT_TRUE(runUntil([&] { return !departures.empty(); }));
    EXPECT_EQ(departures[0].kind, "select");
    EXPECT_TRUE(lobby->isPuzzleThumbnailsDownloaded("ocean_life"));
    EXPECT_TRUE(arrived(departures[0]));
}

TEST_F(DownloadScene, ThePackAloneDrivesTheBarAndHostileNumbersStayPercentages) {
    markThumbnailsPresent("city_lights");
    DownloadingScene* scene = open("city_lights");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getTotal(), 100);
    handleDownloadProgress("", 37);
    EXPECT_FLOAT_EQ(scene->getBarPercentage(), 37);
    handleDownloadProgress("", -40);
    EXPECT_FLOAT_EQ(scene->getBarPercentage(), 0);
    EXPECT_TRUE(departures.empty());
    handleDownloadProgress("", 1000);
    ASSERT_EQ(departures.size(), 1u);
    EXPECT_EQ(departures[0].kind, "select");
    EXPECT_TRUE(lobby->isPuzzleImagesDownloaded("city_lights"));
}

TEST_F(DownloadScene, NothingMissingOpensTheListAtOnce) {
    markThumbnailsPresent("city_lights");
    lobby->setPuzzleImagesDownloaded("city_lights");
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
    std::function<void(engine::HeadlessRuntime&)> fail;  // empty: fails on opening
    bool slidesToLeft;
};

class DownloadSceneFailure : public DownloadScene,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DownloadSceneFailure, LeavesForTheCategoriesWithTheMessage) {
    const FailureCase& c = GetParam();
    lobby->setPuzzleThumbnailsDownloading("mosaics", true);  // no thumbnail news of its own
    DownloadingScene* scene = open(c.id, c.backToCategories);
    ASSERT_TRUE(scene);
    if (c.fail) {
        handleDownloadProgress("", 60);
        EXPECT_TRUE(departures.empty());
        c.fail(runtime);
    }
    ASSERT_EQ(departures.size(), 1u);
    EXPECT_EQ(departures[0].kind, "categories");
    EXPECT_EQ(MivoGame::sharedGame()->getSceneTransitionToLeft(), c.slidesToLeft);
    ASSERT_EQ(engine::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::recordedMessageBoxes()[0].message,
              "Network connection unavailable, please connect to the internet and try again");
    EXPECT_EQ(engine::recordedMessageBoxes()[0].title, "No Internet!");
    EXPECT_FALSE(lobby->isPuzzleImagesDownloaded(c.id)) << "the next attempt downloads again";
    handleDownloadProgress("", 100);
    EXPECT_EQ(departures.size(), 1u);
    EXPECT_FALSE(lobby->isPuzzleImagesDownloaded(c.id));
    EXPECT_TRUE(arrived(departures[0]));
}

void packFails(engine::HeadlessRuntime&) {
    handleDownloadProgress("", -1);
}

void goesSilent(engine::HeadlessRuntime& runtime) {
    // News keeps the scene waiting; only silence ends it.
    runtime.advance(DownloadingScene::kStallSeconds - 1);
    handleDownloadProgress("", 61);
    runtime.advance(DownloadingScene::kStallSeconds - 1);
    ASSERT_FALSE(Lobby::sharedLobby()->isPuzzleImagesDownloaded("mosaics"));
    runtime.advance(2);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DownloadSceneFailure,
    ::testing::Values(FailureCase{"PackFailsFromBrowsing", "mosaics", true, packFails, true},
                      FailureCase{"PackFailsFromThePreview", "mosaics", false, packFails, false},
                      FailureCase{"GoesSilent", "mosaics", false, goesSilent, false},
                      FailureCase{"NotInTheCatalogue", "no_such_category", true, {}, true}),
    [](const auto& p) { return std::string(p.param.name); });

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

    handleDownloadProgress("", -1);  // the next scene slides in from the right
    runtime.step(3);
    EXPECT_GT(header->getPosition().x, 0) << "moves along with the departing slide";
}

TEST_F(DownloadScene, WithoutAnInstalledListTheScenePopsItself) {
    Routes table = routes();
    table.puzzleSelect = nullptr;
    installRoutes(std::move(table));
    markThumbnailsPresent("city_lights");
    lobby->setPuzzleImagesDownloaded("city_lights");
    DownloadingScene* scene = open("city_lights");
    ASSERT_TRUE(scene);
    EXPECT_TRUE(scene->isLeaving());
    // The only scene: popping it ends the run (as from the command line).
    EXPECT_TRUE(runtime.director().isQuitRequested());
}

}  // namespace
