/*
 * Builds the world that store tests run in and supplies the moves a player would make there. The
 * constructor empties the shared caches and swaps the lobby route for a bare scene, and the
 * destructor undoes both. A test first calls launch or launchOffline, which sets the lobby
 * pointer, then openStore, which pushes the store through the installed routes. The touch helpers
 * turn nodes and grid slots into world points and step the runtime, so their effects show in later
 * frames.
 */
#include "tests/game/scenes/store/StoreWorld.h"

#include <cstdio>

#include "engine/net/HttpClient.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/Platform.h"
#include "game/app/SceneNavigation.h"
#include "game/catalogue/ContentServer.h"
#include "game/catalogue/Lobby.h"
#include "game/play/PlayEntry.h"
#include "tests/support/RealTime.h"
#include "tests/support/RecordedSounds.h"
#include "tests/support/ShowScene.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

GameEnvironmentOptions optionsFor(const StoreScreen& screen) {
    GameEnvironmentOptions options;
    options.densityDir = screen.densityDir;
    options.contentScale = screen.contentScale;
    return options;
}

}  // namespace

// Flags depend on the index alone: with count 5, carousel 2 and newEvery 2, cat000 and cat001 are
// in the carousel and cat000, cat002 and cat004 are new. The test for newEvery above zero comes
// first because a remainder by zero is undefined.
std::string madeUpCatalogue(int count, int carousel, int newEvery) {
    std::string document = "[";
    for (int i = 0; i < count; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "cat%03d", i);
        const bool isNew = newEvery > 0 && i % newEvery == 0;
        if (i > 0) document += ",";
        // Skipping three characters drops "cat" and keeps the digits, so cat007 is shown as "Cat
        // 007".
        document += std::string("{\"id\":\"") + id + "\",\"short_name\":\"Cat " + (id + 3) + "\"";
        for (const char* code : {"fr", "de", "it", "pt", "ru", "es", "sv"})
            document += std::string(",\"short_name_") + code + "\":\"Cat " + (id + 3) + "\"";
        document += std::string(",\"name\":\"") + id + "\",\"base_url\":\"categories/" + id +
                    "/\",\"base_url2\":\"mirror/" + id +
                    "/\",\"thumbnail_version\":1,\"category\":{\"carousel\":" +
                    (i < carousel ? "true" : "false") + ",\"new\":" + (isNew ? "true" : "false") +
                    "}}";
    }
    return document + "]";
}

StoreTest::StoreTest(const StoreScreen& screen)
    : world(1'700'000'000, optionsFor(screen)), runtime(screen.frame, engine::Size{640, 1136}) {
    runtime.director().setContentScaleFactor(screen.contentScale);
    engine::SpriteFrameCache::shared().removeSpriteFrames();
    engine::TextureCache::shared().removeAllTextures();
    EXPECT_TRUE(play::registerGameSheets());
    engine::clearRecordedMessageBoxes();
    Routes table = gameRoutes();
    // Only the lobby entry changes; the store and the other destinations stay the game's own. The
    // tag marks the empty scene as the lobby.
    table.lobby = [] {
        RefPtr<engine::Scene> scene = engine::Scene::create();
        scene->setTag(SCENE_TAG_LOBBY);
        return scene;
    };
    previousRoutes = installRoutes(std::move(table));
}

StoreTest::~StoreTest() {
    // These references would keep both scenes alive past the director's reset below.
    storeScene = nullptr;
    beneath = nullptr;
    // The scenes go while the catalogue they read still lives: a thumbnail answered during the
    // engine's last drain must not reach a store whose Lobby is gone.
    runtime.director().reset();
    installRoutes(std::move(previousRoutes));
    engine::SpriteFrameCache::shared().removeSpriteFrames();
    engine::TextureCache::shared().removeAllTextures();
}

void StoreTest::launch(const std::string& document) {
    if (serverStarted_) {
        // A later launch in the same test: past the update interval, so it fetches again.
        world.setNow(world.now() + 2 * Lobby::kStoreUpdateInterval);
    } else {
        world.startServer();
        serverStarted_ = true;
    }
    // The document must be in place before the launch that fetches it. An empty one skips the
    // replacement and leaves whatever the path already serves.
    if (!document.empty()) world.replace(world.storePath(), {200, document});
    lobby = world.launch();
    ASSERT_TRUE(world.drainUntil([this] {
        return lobby->getStoreDataAvailable() && engine::HttpClient::shared().pendingCount() == 0 &&
               engine::TextureCache::shared().pendingDecodeCount() == 0;
    }));
    engine::clearRecordedMessageBoxes();
}

void StoreTest::launchOffline() {
    // Nothing is expected to listen on this local port, so requests fail and the drain below ends
    // with the lobby offline.
    ASSERT_TRUE(ContentServer::setBaseUrl("http://127.0.0.1:1/"));
    lobby = world.launch();
    ASSERT_TRUE(world.drainUntil([] { return engine::HttpClient::shared().pendingCount() == 0; }));
    ASSERT_FALSE(lobby->getInternetAvailable());
    engine::clearRecordedMessageBoxes();
}

StoreScene* StoreTest::openStore(bool ready) {
    beneath = makeScene(routes().lobby);
    showScene(runtime, beneath);
    storeScene = makeScene(routes().store);
    EXPECT_TRUE(storeScene);
    if (!storeScene) return nullptr;
    // A plain pointer into the scene's first child: it is good only while something holds the
    // scene.
    auto* store = dynamic_cast<StoreScene*>(storeScene->getChildren().front().get());
    EXPECT_TRUE(goForward(storeScene, SceneChange::Push));
    runtime.advance(0.3);
    if (ready) {
        EXPECT_TRUE(waitFor([store] { return store->isReady(); }));
    }
    // Sounds and host calls made while opening are dropped, so a test sees only what its own
    // actions cause.
    takeSounds();
    world.host().calls.clear();
    return store;
}

bool StoreTest::waitFor(const std::function<bool()>& done) {
    return stepUntil(runtime, done);
}

Vec2 StoreTest::iconCentre(StoreScene* store, StoreScene::Tab tab, std::size_t index) const {
    IconGrid& grid = store->getGrid(tab);
    // Going through the grid layer counts its current scroll offset.
    return grid.getGridLayer()->convertToWorldSpace(grid.slotCentre(index));
}

Vec2 StoreTest::centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

void StoreTest::tap(Vec2 point) {
    runtime.tap(point);
    runtime.step();
}

void StoreTest::dragBy(Vec2 from, float dy, int id) {
    runtime.touchDown(id, from);
    runtime.step();
    constexpr int kMoves = 10;
    for (int i = 1; i <= kMoves; ++i) {
        // Ten equal steps, one per frame: from y 500 with dy -100 the finger passes 490, 480 and
        // so on down to 400.
        runtime.touchMove(id, {from.x, from.y + dy * float(i) / kMoves});
        runtime.step();
    }
    // Held still before lifting: no fling.
    runtime.touchMove(id, {from.x, from.y + dy});
    runtime.step();
    runtime.touchUp(id, {from.x, from.y + dy});
    runtime.step();
}

std::vector<std::string> StoreTest::takeSounds() {
    return recordedEffectNames(true);
}
