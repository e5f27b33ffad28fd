/*
 * Plays the game from a test's side: the constructor starts the content server, launch() installs
 * a host, then a runtime, then the application on it, and the other methods step frames, tap and
 * read the settled scene. After backgroundAndEnd() a test can call launch() again over the same
 * world.
 */
#include "tests/journey/JourneyWorld.h"

#include "engine/base/TaskQueue.h"
#include "engine/scene/Director.h"
#include "game/bridge/Host.h"
#include "game/scenes/LobbyScene.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/RealTime.h"

JourneyWorld::JourneyWorld() {
    world.startServer();
}

JourneyWorld::~JourneyWorld() {
    // The runtime goes first, since launch() handed it the application by reference.
    runtime.reset();
    app.reset();
    // Joins the host's download threads before the data directory goes.
    setActiveHost(nullptr);
}

void JourneyWorld::launch(std::optional<std::string> photo) {
    DesktopHostConfig config;
    config.language = "en";
    config.photo = std::move(photo);
    // Headless: the host's confirmations answer yes.
    config.fallbackConfirm = true;
    setActiveHost(std::make_unique<DesktopHost>(config));
    runtime = std::make_unique<engine::HeadlessRuntime>(engine::Size{kFrameW, kFrameH});
    app = std::make_unique<AppDelegate>();
    ASSERT_TRUE(runtime->launch(*app));
    ASSERT_TRUE(waitForScreen<LobbyScene>([](LobbyScene& lobby) { return lobby.isReady(); }));
    // The top bar's entrance.
    runtime->advance(0.5);
}

void JourneyWorld::backgroundAndEnd() {
    runtime->enterBackground();
    runtime.reset();
    app.reset();
    setActiveHost(nullptr);
    // Runs what the ended session left on the main queue now, so that none of it reaches the
    // services started next.
    engine::TaskQueue::main().drain();
    world.env().relaunchServices();
}

bool JourneyWorld::stepUntilTrue(const std::function<bool()>& done) {
    return stepUntil(*runtime, done, std::chrono::seconds(20), onEachFrame);
}

void JourneyWorld::tap(const engine::Node* node) {
    ASSERT_TRUE(node);
    ASSERT_TRUE(probe::shown(*node));
    runtime->tap(probe::centreOf(*node));
}

std::vector<std::string> JourneyWorld::shownTexts() const {
    engine::Scene* scene = probe::settledScene();
    return scene ? probe::shownTexts(*scene) : std::vector<std::string>{};
}

bool JourneyWorld::shows(const std::string& text) const {
    engine::Scene* scene = probe::settledScene();
    return scene && probe::showsText(*scene, text);
}

void JourneyWorld::pageThroughHelp(GameScene& game) {
    // Three taps at most, each followed by half a second for the page to change; the loop ends
    // early once the help closes.
    for (int page = 1; page <= 3 && game.getHelp()->isShown(); ++page) {
        runtime->tap({320, 500});
        runtime->advance(0.5);
    }
    EXPECT_FALSE(game.getHelp()->isShown());
}
