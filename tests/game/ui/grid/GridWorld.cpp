/*
 * Sets up the world the grid and carousel tests run in and turns touches into lists the tests can
 * compare. The fixture's constructor empties the shared caches, installs the catalogue, restarts
 * the services and writes the thumbnails; run() then puts a GridTestScene on show. showGrid() and
 * showCarousel() start asynchronous loads whose ends are counted in the scene, so a test polls
 * those counters through waitFor() before it looks at icons. A touch belongs to the strip or to
 * the grid from its first contact, and what it opens lands in carouselTaps or gridTaps.
 */
#include "tests/game/ui/grid/GridWorld.h"

#include "tests/support/RealTime.h"
#include "tests/support/ShowScene.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/SceneNavigation.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/StoreIcon.h"
#include "game/play/PlayEntry.h"
#include "game/ui/ContentTouch.h"
#include "tests/support/RecordedSounds.h"

using engine::RefPtr;

namespace {

// The id goes into the JSON unescaped and must begin with a lowercase ASCII letter, because the
// title is made by shifting that letter: "aurora" gives "Aurora". An empty id has no letter to
// shift.
std::string catalogueEntry(const std::string& id) {
    std::string title = id;
    title[0] = char(title[0] - 'a' + 'A');
    std::string entry = "{\"id\":\"" + id + "\",\"short_name\":\"" + title + "\"";
    for (const char* code : {"fr", "de", "it", "pt", "ru", "es", "sv"})
        entry += ",\"short_name_" + std::string(code) + "\":\"" + title + "\"";
    entry += ",\"name\":\"" + id + "\",\"base_url\":\"categories/" + id +
             "/\",\"base_url2\":\"mirror/" + id +
             "/\",\"thumbnail_version\":1,\"category\":{\"carousel\":true,\"new\":false}}";
    return entry;
}

}  // namespace

std::string catalogueOf(const std::vector<std::string>& ids) {
    std::string document = "[";
    // A document longer than its opening bracket already holds an entry and needs a comma first;
    // an empty list gives "[]".
    for (const std::string& id : ids)
        document += (document.size() > 1 ? "," : "") + catalogueEntry(id);
    return document + "]";
}

RefPtr<GridTestScene> GridTestScene::create() {
    RefPtr<GridTestScene> scene(new GridTestScene());
    if (!scene->build()) return nullptr;
    return scene;
}

bool GridTestScene::build() {
    if (!initFrame({true, true})) return false;
    ContentTouchHandlers content;
    content.began = [this](engine::Touch& touch) {
        // The strip is asked first and its answer is kept for the whole touch, so later moves and
        // the release go to the same receiver even when the finger crosses the strip's edge.
        stripTouch_ = featured.touchBegan(touch);
        if (!stripTouch_) grid.touchBegan(touch);
    };
    content.moved = [this](engine::Touch& touch) {
        if (stripTouch_)
            featured.touchMoved(touch);
        else
            grid.touchMoved(touch);
    };
    content.ended = [this](engine::Touch& touch, bool) {
        if (stripTouch_) {
            // A release on the strip yields an id only when it opens the centre icon; a release
            // that slides the carousel records nothing.
            if (std::optional<std::string> id = featured.onTouchCarouselCategoryIcon(touch))
                carouselTaps.push_back(*id);
        } else if (std::optional<std::size_t> index = grid.touchEnded(touch)) {
            gridTaps.push_back(*index);
        }
    };
    content.cancelled = [this] { grid.touchCancelled(); };
    if (!attachContentTouch(this, std::move(content))) return false;
    setReady(true);
    return true;
}

std::string GridTestScene::failingFile(const std::string& file) const {
    // The empty check matters because find() matches an empty string in any path, which would make
    // all loads fail. The match is on a substring: "deserts" diverts any path containing that
    // word.
    if (!failingId.empty() && file.find(failingId) != std::string::npos) return "nowhere/none.jpg";
    return file;
}

bool GridTestScene::showGrid(const std::vector<std::string>& ids, float top, float bottom) {
    // The callbacks below look ids up by index when they run, which can be after the caller's
    // vector is gone, so the scene keeps its own copy.
    gridIds = ids;
    IconGridLayout layout;
    layout.gridTop = top;
    layout.gridBottom = bottom;
    layout.trackColour = {60, 70, 80, 255};
    layout.thumbColour = {255, 174, 0, 255};
    if (!grid.build(this, layout, ids.size())) return false;
    grid.populatePlaceHolderIcons();
    grid.loadIconsAsync(
        [this](const std::string& file, std::function<void(engine::Texture2D*)> done) {
            loadTextureAsync(failingFile(file), std::move(done));
        },
        [this](std::size_t i) { return lobby_->getThumbnailUrl(gridIds[i], 0); },
        [this](std::size_t i) -> RefPtr<engine::Node> { return StoreIcon::create(gridIds[i]); },
        [this] { ++gridCompletions; });
    return true;
}

bool GridTestScene::showCarousel(float y) {
    if (!featured.createStrip(this, {0, y})) return false;
    return featured.createCarouselAsync(
        *lobby_,
        [this](const std::string& file, std::function<void(engine::Texture2D*)> done) {
            loadTextureAsync(failingFile(file), std::move(done));
        },
        [this] { ++carouselCompletions; });
}

// The sprite and texture caches are shared by the whole process. They are emptied before the
// game's sheets are registered, so nothing left by an earlier test is found in them.
GridTest::GridTest() {
    env = std::make_unique<GameTestEnvironment>();
    runtime = std::make_unique<engine::HeadlessRuntime>(engine::Size{kW, kH});
    engine::SpriteFrameCache::shared().removeSpriteFrames();
    engine::TextureCache::shared().removeAllTextures();
    EXPECT_TRUE(play::registerGameSheets());

    // The catalogue has to be in place before the services restart, since Lobby reads it when it
    // is created.
    env->useCachedCatalogue(catalogueOf(kCarouselIds));
    env->relaunchServices();
    // Colours are matched to kCarouselIds by index, so this array must be at least as long as that
    // list.
    const engine::Color4B colours[] = {{200, 40, 40, 255},  {40, 160, 60, 255},
                                       {40, 80, 200, 255},  {220, 180, 40, 255},
                                       {150, 60, 180, 255}, {40, 180, 190, 255}};
    for (std::size_t i = 0; i < kCarouselIds.size(); ++i)
        writeThumbnail(kCarouselIds[i], colours[i]);
    takeSounds();
}

GridTest::~GridTest() {
    // The runtime goes first, while the environment it ran in still exists, and the caches are
    // emptied between the two.
    runtime.reset();
    engine::SpriteFrameCache::shared().removeSpriteFrames();
    engine::TextureCache::shared().removeAllTextures();
    env.reset();
}

// The local reference ends on return, so the raw pointer is good only while the running scene
// holds the layer.
GridTestScene* GridTest::run() {
    RefPtr<GridTestScene> layer = GridTestScene::create();
    EXPECT_TRUE(layer);
    if (!layer) return nullptr;
    RefPtr<engine::Scene> scene = wrapInScene(layer, std::nullopt);
    showScene(*runtime, scene);
    takeSounds();
    return layer.get();
}

bool GridTest::waitFor(const std::function<bool()>& done) {
    return stepUntil(*runtime, done);
}

std::vector<std::string> GridTest::takeSounds() {
    return recordedEffectNames(true);
}

// A failed ASSERT here leaves this function only; the constructor's loop goes on with the next
// thumbnail.
void GridTest::writeThumbnail(const std::string& id, engine::Color4B colour) {
    const std::string path = env->writablePath() + id + "/" + id + ".jpg";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    constexpr int kSide = 300;
    // Packed as alpha, red, green, blue from the top byte down: {200, 40, 40, 255} becomes
    // 0xFFC82828. The casts come before the shifts because 255 << 24 does not fit a signed 32-bit
    // int.
    const std::uint32_t argb = std::uint32_t(colour.a) << 24 | std::uint32_t(colour.r) << 16 |
                               std::uint32_t(colour.g) << 8 | colour.b;
    std::optional<engine::Image> image = engine::Image::fromPixels(
        kSide, kSide, std::vector<std::uint32_t>(kSide * kSide, argb), true);
    ASSERT_TRUE(image);
    std::string error;
    ASSERT_TRUE(image->saveToFile(path, &error)) << path << ": " << error;
}

// The press takes a frame of its own before the first move. From x 300 with a step of -30 and
// three moves, finger ends at 210. The caller has to lift touch 0 itself.
void GridTest::hold(engine::Vec2 from, engine::Vec2 step, int moves) {
    finger = from;
    runtime->touchDown(0, finger);
    runtime->step();
    for (int i = 0; i < moves; ++i) {
        finger = finger + step;
        runtime->touchMove(0, finger);
        runtime->step();
    }
}
