/*
 * Runs the lobby scene headless on one screen, with the routes set here leading to empty scenes
 * and noting their names in `led`. The constructor starts with an empty catalogue; a test can then
 * write a fuller one, hold up the texture loads or switch to the game's own routes before it calls
 * open. After that, taps, back presses and host answers go in, and `led`, the sounds and the
 * host's calls show what came of them. Loads that were held up are let go before anything else is
 * torn down.
 */
#include "tests/game/scenes/lobby/LobbyWorld.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/event/KeyCode.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/app/MivoGame.h"
#include "game/app/Routes.h"
#include "game/app/SceneNavigation.h"
#include "game/bridge/HostAnswers.h"
#include "game/catalogue/Lobby.h"
#include "game/play/PlayEntry.h"
#include "tests/support/RealTime.h"
#include "tests/support/RecordedSounds.h"
#include "tests/support/ShowScene.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

// Builds the catalogue's JSON by hand, one object per id, with the id as its name in every
// language. Ids go in unescaped, so they must hold no quote or backslash. No ids give an empty
// array.
std::string catalogueDocument(const std::vector<std::string>& ids) {
    std::string document = "[";
    for (const std::string& id : ids) {
        // Before the first entry the text is just the opening bracket, so a length above 1 means a
        // comma is due.
        if (document.size() > 1) document += ",";
        document += "{\"id\":\"" + id + "\",\"short_name\":\"" + id + "\"";
        for (const char* code : {"fr", "de", "it", "pt", "ru", "es", "sv"})
            document += ",\"short_name_" + std::string(code) + "\":\"" + id + "\"";
        document += ",\"name\":\"" + id + "\",\"base_url\":\"categories/" + id +
                    "/\",\"base_url2\":\"mirror/" + id +
                    "/\",\"thumbnail_version\":1,\"category\":{\"carousel\":true,\"new\":true}}";
    }
    return document + "]";
}

RefPtr<engine::Scene> standIn() {
    return engine::Scene::create();
}

}  // namespace

LobbyWorld::LobbyWorld(const LobbyScreen& screen)
    : designHeight(screen.designHeight), profile(screen.profile) {
    GameEnvironmentOptions options;
    options.densityDir = screen.densityDir;
    options.contentScale = screen.contentScale;
    env = std::make_unique<GameTestEnvironment>(options);
    runtime =
        std::make_unique<engine::HeadlessRuntime>(screen.frame, engine::Size{kW, designHeight});
    runtime->director().setContentScaleFactor(screen.contentScale);
    // Art cached by an earlier test may come from another density.
    engine::SpriteFrameCache::shared().removeSpriteFrames();
    engine::TextureCache::shared().removeAllTextures();
    EXPECT_TRUE(play::registerGameSheets());
    useCatalogue(0);

    Routes table;
    const auto to = [this](std::string name) {
        // The inner lambda keeps its own copy of the name, since the route is called long after
        // `to` has returned.
        return [this, name] {
            led.push_back(name);
            return standIn();
        };
    };
    table.categories = to("categories");
    table.activePuzzles = to("active");
    table.weeklyPuzzles = to("weekly");
    table.settings = to("settings");
    table.store = [this]() -> RefPtr<engine::Scene> {
        // Read at each call, so a test can switch the store on or off after the routes are
        // installed. Without it the route gives null and notes nothing.
        if (!withStore) return nullptr;
        led.push_back("store");
        return standIn();
    };
    table.game = [this](int origin) {
        led.push_back("game " + std::to_string(origin));
        return standIn();
    };
    table.download = [this](const std::string& id, bool) {
        led.push_back("download " + id);
        return standIn();
    };
    installRoutes(table);
}

LobbyWorld::~LobbyWorld() {
    // A worker waiting on a pipe cannot finish until a writer turns up, so this comes before the
    // caches are emptied and the environment goes.
    releaseTextureLoads();
    lobby = nullptr;
    runtime.reset();
    engine::SpriteFrameCache::shared().removeSpriteFrames();
    engine::TextureCache::shared().removeAllTextures();
    env.reset();
}

void LobbyWorld::useCatalogue(int count, bool thumbnails) {
    catalogueIds.clear();
    for (int n = 0; n < count; ++n)
        catalogueIds.push_back("featured" + std::to_string(n));
    env->useCachedCatalogue(catalogueDocument(catalogueIds));
    env->relaunchServices();
    MivoGame::sharedGame()->setDeviceType(profile);
    if (!thumbnails) return;
    // Only the red part changes, by 40 a step and wrapping at 256: 0 for the first, 40 for the
    // second, 280 - 256 = 24 for the eighth. The first 32 thumbnails therefore get different
    // colours.
    for (std::size_t n = 0; n < catalogueIds.size(); ++n)
        writePicture(thumbnailPath(n), 0xff000000u | std::uint32_t(40 * n % 256) << 16 | 0x8040u);
}

// An index outside the current catalogue throws from at().
std::string LobbyWorld::thumbnailPath(std::size_t index) const {
    // Where the catalogue's thumbnail downloads put a category's picture.
    return env->writablePath() + catalogueIds.at(index) + "/" + catalogueIds.at(index) + ".jpg";
}

// Opening a named pipe for reading waits until someone opens it for writing. One such load per
// worker thread keeps them all busy, so images asked for later stay unloaded until the release.
void LobbyWorld::stallTextureLoads() {
    for (int n = 0; n < engine::TextureCache::kWorkerThreads; ++n) {
        const std::string path = env->writablePath() + "stalled" + std::to_string(n);
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
        // Noted as soon as the pipe exists, so the release still finds it if making a later one
        // fails.
        blocked.push_back(path);
        engine::TextureCache::shared().addImageAsync(path, nullptr);
    }
}

void LobbyWorld::releaseTextureLoads() {
    // A reader waiting in the pipe's open is let through by a writer that closes at once: it
    // reads nothing, and the load fails.
    for (const std::string& path : blocked) {
        // Each pipe has its own two seconds, so one that no reader ever opens cannot hang the
        // test.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < until) {
            // With O_NONBLOCK this open fails at once while no reader is there, for instance when
            // the worker has not reached the pipe yet, hence the retry every 5 ms. Without the
            // flag this thread would itself wait for a reader.
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::filesystem::remove(path);
    }
    blocked.clear();
}

void LobbyWorld::useGameRoutes() {
    installRoutes(gameRoutes());
}

// With `ready` false it returns straight after showing the scene, so a test can watch the lobby
// before its loading ends. The returned pointer does not own the layer.
LobbyScene* LobbyWorld::open(bool ready) {
    RefPtr<LobbyScene> layer = LobbyScene::create();
    EXPECT_TRUE(layer);
    if (!layer) return nullptr;
    lobby = layer.get();
    showScene(*runtime, wrapInScene(layer));
    if (ready) {
        EXPECT_TRUE(waitFor([&] { return lobby->isReady(); }));
        // The bar's entrance.
        runtime->advance(0.3);
    }
    // Drops the sounds and host calls of the opening itself, so that a test sees just what its own
    // actions cause. `led` is not cleared.
    takeSounds();
    env->host().calls.clear();
    return lobby;
}

bool LobbyWorld::waitFor(const std::function<bool()>& done) {
    return stepUntil(*runtime, done);
}

Vec2 LobbyWorld::itemCentre(int index) const {
    return centreOf(lobby->getItem(index));
}

Vec2 LobbyWorld::centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

void LobbyWorld::tap(Vec2 point) {
    runtime->tap(point);
}

void LobbyWorld::back() {
    runtime->pressBack();
}

void LobbyWorld::writePicture(const std::string& path, std::uint32_t argb, int side) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // `side` is widened before the multiplication, so the pixel count is not worked out in int.
    std::optional<engine::Image> image = engine::Image::fromPixels(
        side, side, std::vector<std::uint32_t>(std::size_t(side) * side, argb), false);
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->saveJpeg(path, 90));
}

void LobbyWorld::answerImage(int code) {
    handleCYOImageCreated(code);
    runtime->step();
}

void LobbyWorld::answerConfirm(bool yes) {
    handleDialogAction(yes);
    runtime->step();
}

std::vector<std::string> LobbyWorld::takeSounds() {
    return recordedEffectNames(true);
}

int LobbyWorld::callsTo(const std::string& method) const {
    return static_cast<int>(env->host().callsTo(method).size());
}
