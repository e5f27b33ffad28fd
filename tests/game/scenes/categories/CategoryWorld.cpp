/*
 * Builds the world the category tests run in: a game environment with a cached catalogue, a
 * headless runtime and a routes table whose handlers log to `led` and return an empty scene. The
 * constructor puts these up in that order, and the tests then fill the collection through the
 * fetch and photo helpers before calling `open()`. `open()` shows a new scene, keeps it in
 * `running` and discards the sounds and host calls made so far, so a test sees just what it causes
 * itself. `led` is not cleared there, so tests that open several scenes clear it themselves.
 */
#include "tests/game/scenes/categories/CategoryWorld.h"

#include <filesystem>
#include <fstream>

#include "engine/base/Clock.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/MivoGame.h"
#include "game/app/Platform.h"
#include "game/app/Routes.h"
#include "game/app/SceneNavigation.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "game/play/PlayEntry.h"
#include "tests/support/RealTime.h"
#include "tests/support/RecordedSounds.h"
#include "tests/support/ShowScene.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

const std::vector<std::string> kCatalogue = {"mosaics", "harbours", "meadows", "volcanoes"};

// Writes the catalogue's JSON by hand, with no escaping, so an id must be non-empty, start with a
// lower-case ASCII letter and hold no quotes or backslashes. The title is the id with its first
// letter raised: "mosaics" becomes "Mosaics" in every language.
std::string catalogueDocument(const std::vector<std::string>& ids) {
    std::string document = "[";
    for (const std::string& id : ids) {
        std::string title = id;
        title[0] = char(title[0] - 'a' + 'A');
        // The length is 1 while only the opening bracket is there, so the first entry gets no
        // comma before it.
        if (document.size() > 1) document += ",";
        document += "{\"id\":\"" + id + "\",\"short_name\":\"" + title + "\"";
        for (const char* code : {"fr", "de", "it", "pt", "ru", "es", "sv"})
            document += ",\"short_name_" + std::string(code) + "\":\"" + title + "\"";
        document += ",\"name\":\"" + id + "\",\"base_url\":\"categories/" + id +
                    "/\",\"base_url2\":\"mirror/" + id +
                    "/\",\"thumbnail_version\":1,\"category\":{\"carousel\":false,\"new\":true}}";
    }
    return document + "]";
}

// Writes a square of one colour. The assertions in here leave only this function: a caller carries
// on after a failure, though the test is marked as failed.
void writePicture(const std::string& path, engine::Color4B colour) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    constexpr int kSide = 300;
    // Alpha goes in the top byte, then red, green and blue: {60, 120, 200, 255} becomes
    // 0xFF3C78C8.
    const std::uint32_t argb = std::uint32_t(colour.a) << 24 | std::uint32_t(colour.r) << 16 |
                               std::uint32_t(colour.g) << 8 | colour.b;
    std::optional<engine::Image> image = engine::Image::fromPixels(
        kSide, kSide, std::vector<std::uint32_t>(kSide * kSide, argb), true);
    ASSERT_TRUE(image);
    std::string error;
    ASSERT_TRUE(image->saveToFile(path, &error)) << path << ": " << error;
}

std::string threeDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

RefPtr<engine::Scene> standIn() {
    return engine::Scene::create();
}

}  // namespace

// The checks in here are expectations because gtest's fatal assertions cannot be used in a
// constructor.
CategorySceneTest::CategorySceneTest(const CategoryScreen& screen) : catalogueIds(kCatalogue) {
    GameEnvironmentOptions options;
    options.densityDir = screen.densityDir;
    options.contentScale = screen.contentScale;
    env = std::make_unique<GameTestEnvironment>(options);
    runtime = std::make_unique<engine::HeadlessRuntime>(screen.frame, engine::Size{kW, kH});
    runtime->director().setContentScaleFactor(screen.contentScale);
    // Both caches are shared by the whole process, so they are emptied before the sheets are
    // registered for this screen's density.
    engine::SpriteFrameCache::shared().removeSpriteFrames();
    engine::TextureCache::shared().removeAllTextures();
    EXPECT_TRUE(play::registerGameSheets());

    // A recent catalogue in the cache: read at the catalogue's creation, never fetched.
    env->useCachedCatalogue(catalogueDocument(kCatalogue));
    env->relaunchServices();
    MivoGame::sharedGame()->setDeviceType(PLATFORM_16_9);

    // The handlers capture this fixture, so the table must not be called once the fixture is gone.
    Routes table;
    table.puzzleSelect = [this](const std::string& id) {
        led.push_back("puzzles " + id);
        return standIn();
    };
    table.createYourOwn = [this] {
        led.push_back("own");
        return standIn();
    };
    table.download = [this](const std::string& id, bool fromCategories) {
        led.push_back("download " + id + (fromCategories ? " 1" : " 0"));
        return standIn();
    };
    table.lobby = [this] {
        led.push_back("lobby");
        return standIn();
    };
    installRoutes(table);
}

// Members would be destroyed in this same order anyway, but the shared caches have to be emptied
// between the runtime's end and the environment's, which takes explicit resets.
CategorySceneTest::~CategorySceneTest() {
    running = nullptr;
    runtime.reset();
    engine::SpriteFrameCache::shared().removeSpriteFrames();
    engine::TextureCache::shared().removeAllTextures();
    env.reset();
}

void CategorySceneTest::fetchCategory(const std::string& id, bool withPictures) {
    MyCollection::sharedCollection()->addNewCategory(id);
    const std::string dir = env->writablePath() + id + "/";
    writePicture(dir + id + ".jpg", {60, 120, 200, 255});
    if (withPictures) putPictures(id);
}

void CategorySceneTest::putPictures(const std::string& id) {
    const std::string dir = env->writablePath() + id + "/";
    // Only their presence matters here: nothing in category browsing reads them.
    std::filesystem::create_directories(dir + "puzzles");
    // Files are numbered from 1, as 001.webp, 002.webp and so on up to the pack size.
    for (int n = 1; n <= Lobby::sharedLobby()->getNormalPackSize(); ++n)
        std::ofstream(dir + "puzzles/" + threeDigits(n) + ".webp") << "picture";
    ASSERT_TRUE(Lobby::sharedLobby()->setPuzzleImagesDownloaded(id));
}

// The index is read before the counter moves, so the file gets the number that was next at the
// time of the call.
void CategorySceneTest::addOwnPhoto() {
    Lobby* lobby = Lobby::sharedLobby();
    const int index = lobby->getCreateYourOwnNextIdx();
    writePicture(
        env->writablePath() + lobby->getCreateYourOwnId() + "/" + threeDigits(index) + ".jpg",
        {40, 170, 90, 255});
    lobby->incrCreateYourIdx();
}

// The returned pointer does not own the layer; the scene in `running` does. Do not use it after
// the next `open()`, which replaces that scene. If the icons never all come in, the expectation
// fails but the layer is still returned.
PuzzleCategoryScene* CategorySceneTest::open(bool ready) {
    RefPtr<PuzzleCategoryScene> layer = PuzzleCategoryScene::create();
    EXPECT_TRUE(layer);
    if (!layer) return nullptr;
    running = wrapInScene(layer);
    showScene(*runtime, running);
    if (ready) {
        EXPECT_TRUE(waitFor([&] { return layer->isReady(); }));
    }
    // The bar's entrance.
    runtime->advance(0.3);
    takeSounds();
    env->host().calls.clear();
    return layer.get();
}

bool CategorySceneTest::waitFor(const std::function<bool()>& done) {
    return stepUntil(*runtime, done);
}

// The slot's centre is in the grid layer's coordinates, so the result follows scrolling. Ask again
// after the layer has moved.
Vec2 CategorySceneTest::iconCentre(PuzzleCategoryScene* s, std::size_t index) const {
    return s->getGrid().getGridLayer()->convertToWorldSpace(s->getGrid().slotCentre(index));
}

Vec2 CategorySceneTest::onBox(PuzzleCategoryScene* s, Vec2 inBox) {
    return s->getSocialDialog().overlay().getBox()->convertToWorldSpace(inBox);
}

// Opens the category directly, without a tap, and drops the sounds of the opening so that the
// caller starts from silence.
void CategorySceneTest::openSocialDialog(PuzzleCategoryScene* s) {
    s->openCategory(Lobby::sharedLobby()->getSocialPackId());
    ASSERT_TRUE(s->isSocialDialogShown());
    ASSERT_TRUE(waitFor([&] { return s->getSocialDialog().carousel().isBuilt(); }));
    runtime->advance(0.3);
    takeSounds();
}

std::vector<std::string> CategorySceneTest::takeSounds() {
    return recordedEffectNames(true);
}
