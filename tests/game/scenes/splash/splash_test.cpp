#include "game/scenes/SplashScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/TaskQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/HeadlessRuntime.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppDelegate.h"
#include "game/app/MivoGame.h"
#include "game/app/Routes.h"
#include "game/catalogue/ContentServer.h"
#include "game/catalogue/Lobby.h"
#include "tests/support/GameTestEnvironment.h"
#include "tests/support/RealTime.h"

namespace {

constexpr float kW = 640, kH = 1136;
constexpr char kGameSheet[] = "game-1.plist";

engine::EventDispatcher& dispatcher() {
    return engine::Director::getInstance().getEventDispatcher();
}

// The child of `parent` that shows the sheet frame `name`.
engine::Sprite* spriteShowing(engine::Node* parent, const std::string& name) {
    const engine::SpriteFrame* frame =
        engine::SpriteFrameCache::shared().getSpriteFrameByName(name);
    for (const auto& child : parent->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get()))
            if (frame && sprite->isFrameDisplayed(frame)) return sprite;
    return nullptr;
}

class SplashTest : public ::testing::Test {
  protected:
    SplashTest() {
        // Every test starts from a process that has loaded nothing yet.
        engine::SpriteFrameCache::shared().removeSpriteFrames();
        engine::TextureCache::shared().removeAllTextures();
        installRoutes(withTestLobby({}));
    }
    ~SplashTest() override {
        engine::HttpClient::shared().cancelAll();
        engine::TaskQueue::main().drain();
    }

    // The catalogue takes its cached path: it announces no thumbnails, at once.
    void useCachedCatalogue() {
        const std::string document =
            ContentServer::storeDocumentName(MivoGame::sharedGame()->getOS());
        std::filesystem::copy_file(std::string(MIVO_RESOURCES_DIR) + "/content/" + document,
                                   env.writablePath() + Lobby::kStoreCacheFile);
        auto& settings = engine::SettingsStore::shared();
        settings.setDoubleForKey("store_update_scheduled_time",
                                 static_cast<double>(engine::clock::wallSecondsWhole()));
        settings.flush();
    }
    // The catalogue has made its announcement before the splash listens; the test then plays
    // the catalogue's part.
    void catalogueAlreadyStarted() {
        useCachedCatalogue();
        Lobby::sharedLobby();
    }

    // Held by the test, so that it can still be read after the lobby replaced it.
    engine::RefPtr<SplashScene> runSplash() {
        auto scene = SplashScene::createScene();
        if (!scene || !runtime.director().runWithScene(scene)) return nullptr;
        engine::RefPtr<SplashScene> splash(
            dynamic_cast<SplashScene*>(scene->getChildren().front().get()));
        runtime.step();
        return splash;
    }

    static void announce(int thumbnails) {
        dispatcher().dispatchCustomEvent(Lobby::kSplashProgressStartNotification,
                                         reinterpret_cast<void*>(std::intptr_t{thumbnails}));
    }
    static void thumbnailDone() {
        dispatcher().dispatchCustomEvent(Lobby::kSplashProgressNotification);
    }

    bool lobbyShown() const {
        return lobby_ && engine::Director::getInstance().getRunningScene() == lobby_;
    }

    // Steps frames in real time (the textures decode on workers) until done() holds; `each`
    // runs after every frame.
    bool stepUntil(const std::function<bool()>& done, const std::function<void()>& each = {},
                   std::chrono::seconds limit = std::chrono::seconds(30)) {
        return ::stepUntil(runtime, done, limit, each);
    }

    // `table` with a plain scene standing in for the lobby.
    Routes withTestLobby(Routes table) {
        table.lobby = [this]() -> engine::RefPtr<engine::Scene> {
            auto scene = engine::Scene::create();
            lobby_ = scene.get();
            return scene;
        };
        return table;
    }

    GameTestEnvironment env;
    engine::HeadlessRuntime runtime{{kW, kH}};
    engine::Scene* lobby_ = nullptr;
};

// ---- the picture

TEST_F(SplashTest, ShowsTheLogoTheBrainWithTurningGearsAndAnEmptyBar) {
    catalogueAlreadyStarted();
    engine::RefPtr<SplashScene> splash = runSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->getDisplayedColor4B(), (engine::Color4B{224, 12, 12, 255}));
    EXPECT_EQ(splash->getContentSize(), (engine::Size{kW, kH}));

    engine::Sprite* logo = spriteShowing(splash.get(), "brightvale.png");
    engine::Sprite* brain = spriteShowing(splash.get(), "brain.png");
    engine::Sprite* barBackground = spriteShowing(splash.get(), "splash_progress_bg.png");
    ASSERT_TRUE(logo && brain && barBackground);
    EXPECT_EQ(logo->getPosition(), (engine::Vec2{kW / 2, kH / 2}));
    const float brainY = std::trunc(kH / 2 + 1.5f * logo->getContentSize().height);
    EXPECT_EQ(brain->getPosition(), (engine::Vec2{kW / 2, brainY}));
    EXPECT_EQ(barBackground->getPosition(), (engine::Vec2{320, kH / 2 - 95}));

    engine::ProgressTimer* bar = nullptr;
    for (const auto& child : splash->getChildren())
        if (auto* timer = dynamic_cast<engine::ProgressTimer*>(child.get())) bar = timer;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPosition(), barBackground->getPosition());
    EXPECT_EQ(bar->getPercentage(), 0);
    // Fills from the left edge, horizontally only.
    EXPECT_EQ(bar->getMidpoint(), (engine::Vec2{0, 0}));
    EXPECT_EQ(bar->getBarChangeRate(), (engine::Vec2{1, 0}));

    // The gears sit inside the brain and turn 45 degrees per 1 s and per 0.8 s.
    engine::Sprite* bigGear = spriteShowing(brain, "big_gear.png");
    engine::Sprite* smallGear = spriteShowing(brain, "small_gear.png");
    ASSERT_TRUE(bigGear && smallGear);
    const engine::Size b = brain->getContentSize();
    EXPECT_EQ(bigGear->getPosition(), (engine::Vec2{0.75f * b.width, 0.3f * b.height}));
    EXPECT_EQ(smallGear->getPosition(), (engine::Vec2{0.65f * b.width, 0.625f * b.height}));
    const float bigStart = bigGear->getRotation(), smallStart = smallGear->getRotation();
    runtime.advance(4);
    EXPECT_NEAR(bigGear->getRotation() - bigStart, 4 * 45, 1.0);
    EXPECT_NEAR(smallGear->getRotation() - smallStart, 5 * 45, 1.0);
}

// ---- the steps

struct StepCase {
    int thumbnails;
    // The thumbnails are done before any texture, or only after all of them.
    bool thumbnailsFirst;
};

std::ostream& operator<<(std::ostream& os, const StepCase& c) {
    return os << c.thumbnails << (c.thumbnailsFirst ? " thumbnails first" : " textures first");
}

class SplashSteps : public SplashTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SplashSteps, EachTextureAndThumbnailIsOneEqualStepAndTheLobbyFollowsTheLast) {
    const StepCase c = GetParam();
    catalogueAlreadyStarted();
    engine::RefPtr<SplashScene> splash = runSplash();
    ASSERT_NE(splash, nullptr);
    ASSERT_FALSE(splash->isLoadingStarted());

    announce(c.thumbnails);
    const int steps = c.thumbnails + SplashScene::kTotalTextures;
    const float step = 100.0f / static_cast<float>(steps);
    EXPECT_EQ(splash->getStepsRemaining(), steps);
    EXPECT_FLOAT_EQ(splash->getStepSize(), step);
    int thumbnailsSent = 0;
    if (c.thumbnailsFirst)
        for (; thumbnailsSent < c.thumbnails; ++thumbnailsSent)
            thumbnailDone();

    // Every frame: the bar shows the steps done so far, the game's sheets are there exactly
    // when the thirteenth texture is, and the lobby waits for the last step.
    auto check = [&] {
        const int done = splash->getTexturesLoaded() + thumbnailsSent;
        EXPECT_NEAR(splash->getPercentage(), std::min(100.0f, done * step), 1e-3) << done;
        EXPECT_EQ(engine::SpriteFrameCache::shared().isSpriteFramesWithFileLoaded(kGameSheet),
                  splash->getTexturesLoaded() == SplashScene::kTotalTextures);
        if (lobbyShown())
            EXPECT_EQ(done, steps) << "the lobby came before the last step";
        else
            EXPECT_EQ(splash->getStepsRemaining(), steps - done);
    };
    ASSERT_TRUE(stepUntil(
        [&] { return lobbyShown() || splash->getTexturesLoaded() == SplashScene::kTotalTextures; },
        check));

    if (thumbnailsSent < c.thumbnails) {
        runtime.step(5);
        EXPECT_FALSE(lobbyShown());
        for (; thumbnailsSent < c.thumbnails - 1; ++thumbnailsSent)
            thumbnailDone();
        runtime.step(5);
        EXPECT_FALSE(lobbyShown());
        check();
        thumbnailDone();
        ++thumbnailsSent;
    }
    // The last step done: a full bar, and the lobby on the next frame.
    EXPECT_TRUE(splash->isLobbyScheduled());
    EXPECT_NEAR(splash->getPercentage(), 100, 1e-3);
    runtime.step(2);
    EXPECT_TRUE(lobbyShown());
    check();
    EXPECT_TRUE(engine::SpriteFrameCache::shared().isSpriteFramesWithFileLoaded(kGameSheet));
}

INSTANTIATE_TEST_SUITE_P(Payloads, SplashSteps,
                         ::testing::Values(StepCase{0, false}, StepCase{3, false},
                                           StepCase{3, true}));

TEST_F(SplashTest, StrayAnnouncementsDoNotMoveTheBarOrHurryTheLobby) {
    catalogueAlreadyStarted();
    engine::RefPtr<SplashScene> splash = runSplash();
    ASSERT_NE(splash, nullptr);
    thumbnailDone();  // before the announcement: no step is known yet
    EXPECT_EQ(splash->getPercentage(), 0);

    announce(1);
    announce(40);  // a second announcement changes nothing
    EXPECT_EQ(splash->getStepsRemaining(), SplashScene::kTotalTextures + 1);
    for (int i = 0; i < 5; ++i)
        thumbnailDone();  // four more than announced
    EXPECT_NEAR(splash->getPercentage(), 100.0f / (SplashScene::kTotalTextures + 1), 1e-4);
    EXPECT_EQ(splash->getStepsRemaining(), SplashScene::kTotalTextures);
    // The lobby still waits for the textures.
    ASSERT_TRUE(stepUntil([&] { return lobbyShown(); }));
    EXPECT_EQ(splash->getTexturesLoaded(), SplashScene::kTotalTextures);
}

TEST_F(SplashTest, AnImpossibleAnnouncementIsBounded) {
    catalogueAlreadyStarted();
    engine::RefPtr<SplashScene> splash = runSplash();
    ASSERT_NE(splash, nullptr);
    announce(-5);
    EXPECT_EQ(splash->getStepsRemaining(), SplashScene::kTotalTextures);
    EXPECT_FLOAT_EQ(splash->getStepSize(), 100.0f / SplashScene::kTotalTextures);
    ASSERT_TRUE(stepUntil([&] { return lobbyShown(); }));
}

// ---- steps that do not come

TEST_F(SplashTest, ATextureThatFailsToLoadStillCountsAsItsStep) {
    // A damaged dialog box ahead of the real one on the search path.
    const std::string shadow = env.writablePath() + "shadow/";
    std::filesystem::create_directories(shadow + "w640");
    std::ofstream(shadow + "w640/dialog_box.png") << "not a picture";
    engine::FileUtils::shared().addSearchPath(shadow, true);
    ASSERT_FALSE(engine::TextureCache::shared().addImage("dialog_box.png"));
    engine::TextureCache::shared().removeAllTextures();

    catalogueAlreadyStarted();
    engine::RefPtr<SplashScene> splash = runSplash();
    ASSERT_NE(splash, nullptr);
    announce(0);
    ASSERT_TRUE(stepUntil([&] { return lobbyShown(); }));
    // The sheets whose textures did load are there for the later scenes.
    EXPECT_TRUE(engine::SpriteFrameCache::shared().isSpriteFramesWithFileLoaded(kGameSheet));
}

TEST_F(SplashTest, ThePreloadsAreCachedUnderThePathsTheLaterScenesLoadThemBy) {
    catalogueAlreadyStarted();
    engine::RefPtr<SplashScene> splash = runSplash();
    ASSERT_NE(splash, nullptr);
    announce(0);
    ASSERT_TRUE(stepUntil([&] { return lobbyShown(); }));
    // A scene's own load (Sprite::create, a sheet's texture) asks the cache by the full path;
    // a preload that missed it would be decoded again on the main thread, or not at all.
    auto& files = engine::FileUtils::shared();
    for (const char* name :
         {"game-1.png", "game-2.png", "dialog_box.png", "preview_drop_shadow.png"}) {
        SCOPED_TRACE(name);
        const std::string path = files.fullPathForFilename(name);
        ASSERT_FALSE(path.empty());
        EXPECT_NE(engine::TextureCache::shared().getTextureForKey(path), nullptr);
    }
}

TEST_F(SplashTest, TheWholeLoadingIsBoundedHoweverTheStepsTrickleIn) {
    catalogueAlreadyStarted();
    engine::RefPtr<SplashScene> splash = runSplash();
    ASSERT_NE(splash, nullptr);
    const double announcedAt = runtime.time();
    announce(3);
    ASSERT_TRUE(
        stepUntil([&] { return splash->getTexturesLoaded() == SplashScene::kTotalTextures; }));

    // Two thumbnails come slowly, each well inside the limit of the one before; the third
    // never comes.
    const double gap = SplashScene::kLoadingSeconds * 0.4;
    runtime.advance(gap);
    thumbnailDone();
    runtime.advance(gap);
    thumbnailDone();
    EXPECT_FALSE(lobbyShown());
    EXPECT_EQ(splash->getStepsRemaining(), 1);
    // The limit counts from the announcement, not from the last step.
    runtime.advance(announcedAt + SplashScene::kLoadingSeconds - runtime.time() - 0.5);
    EXPECT_FALSE(lobbyShown());
    runtime.advance(1);
    EXPECT_TRUE(lobbyShown());
    EXPECT_NEAR(splash->getPercentage(), 100, 1e-3);
}

TEST_F(SplashTest, WithoutAnyAnnouncementTheTexturesAloneAreTheStepsAfterTheLimit) {
    catalogueAlreadyStarted();
    engine::RefPtr<SplashScene> splash = runSplash();
    ASSERT_NE(splash, nullptr);
    runtime.advance(SplashScene::kCatalogueWaitSeconds - 1);
    EXPECT_FALSE(splash->isLoadingStarted());
    runtime.advance(2);
    ASSERT_TRUE(splash->isLoadingStarted());
    EXPECT_FLOAT_EQ(splash->getStepSize(), 100.0f / SplashScene::kTotalTextures);
    EXPECT_EQ(splash->getStepsRemaining() + splash->getTexturesLoaded(),
              SplashScene::kTotalTextures);
    // A late announcement is not believed: its thumbnails would be steps nobody waits for.
    announce(4);
    EXPECT_EQ(splash->getStepsRemaining() + splash->getTexturesLoaded(),
              SplashScene::kTotalTextures);
    ASSERT_TRUE(stepUntil([&] { return lobbyShown(); }));
}

// ---- the back key

TEST_F(SplashTest, TheBackKeyQuitsTheGame) {
    catalogueAlreadyStarted();
    ASSERT_NE(runSplash(), nullptr);
    runtime.keyRelease(engine::KeyCode::Menu);
    runtime.step();
    EXPECT_FALSE(runtime.director().isQuitRequested());
    runtime.pressBack();
    EXPECT_TRUE(runtime.director().isQuitRequested());
}

// ---- with the real catalogue

TEST_F(SplashTest, FromTheCachedCatalogueTheThirteenTexturesLeadToTheLobby) {
    useCachedCatalogue();
    engine::RefPtr<SplashScene> splash = runSplash();
    ASSERT_NE(splash, nullptr);
    // The splash created the catalogue, which announced from its cache at once.
    ASSERT_TRUE(splash->isLoadingStarted());
    EXPECT_FLOAT_EQ(splash->getStepSize(), 100.0f / SplashScene::kTotalTextures);
    ASSERT_TRUE(stepUntil([&] { return lobbyShown(); }));
}

TEST_F(SplashTest, AFreshInstallWaitsForEveryCategoryThumbnailTheCatalogueFetches) {
    std::vector<std::intptr_t> announced;
    int thumbnails = 0;
    auto start = dispatcher().addCustomEventListener(
        Lobby::kSplashProgressStartNotification,
        [&](engine::EventCustom* e) { announced.push_back(e->getUserInt()); });
    auto progress = dispatcher().addCustomEventListener(
        Lobby::kSplashProgressNotification, [&](engine::EventCustom*) { ++thumbnails; });
    engine::RefPtr<SplashScene> splash = runSplash();
    ASSERT_NE(splash, nullptr);
    ASSERT_TRUE(stepUntil([&] { return lobbyShown(); },
                          [&] {
                              if (!lobbyShown()) return;
                              // The frame the lobby came: every announced thumbnail and texture was
                              // in.
                              ASSERT_EQ(announced.size(), 1u);
                              EXPECT_EQ(thumbnails, announced[0]);
                          }));
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_GT(announced[0], 0) << "the sample content should bring category thumbnails";
    dispatcher().removeEventListener(start.get());
    dispatcher().removeEventListener(progress.get());
}

// ---- launch

TEST_F(SplashTest, LaunchRunsTheSplashFirst) {
    useCachedCatalogue();
    AppDelegate app;
    ASSERT_TRUE(runtime.launch(app));
    // The launch installed the game's own table; only its lobby is the test's.
    EXPECT_TRUE(routes().settings && routes().download && routes().game);
    installRoutes(withTestLobby(routes()));
    runtime.step();
    engine::Scene* first = runtime.director().getRunningScene();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<SplashScene*>(first->getChildren().front().get()), nullptr);
    ASSERT_TRUE(stepUntil([&] { return lobbyShown(); }));
}

// ---- a look at it

TEST_F(SplashTest, ScreenshotHalfwayThroughTheLoading) {
    catalogueAlreadyStarted();
    engine::RefPtr<SplashScene> splash = runSplash();
    ASSERT_NE(splash, nullptr);
    announce(SplashScene::kTotalTextures);  // as many thumbnails as textures: half the bar
    ASSERT_TRUE(
        stepUntil([&] { return splash->getTexturesLoaded() == SplashScene::kTotalTextures; }));
    EXPECT_NEAR(splash->getPercentage(), 50, 1e-3);

    const std::string path = std::string(MIVO_TESTS_BINARY_DIR) + "/splash_half_loaded.png";
    std::string error;
    ASSERT_TRUE(runtime.screenshot(path, &error)) << error;
    auto image = engine::Image::fromFile(path);
    ASSERT_TRUE(image);
    // Red all around; the bar's two halves differ where it has filled and where it has not.
    EXPECT_EQ(image->pixel(2, 2), 0xFFE00C0Cu);
    EXPECT_EQ(image->pixel(image->width() - 3, image->height() - 3), 0xFFE00C0Cu);
    const int barRow = static_cast<int>(kH / 2 + 95);  // counted from the top
    EXPECT_NE(image->pixel(static_cast<int>(kW / 2 - 60), barRow),
              image->pixel(static_cast<int>(kW / 2 + 60), barRow));
}

}  // namespace
