/*
 * Stands up a headless game for the selection scene tests and gives them the means to enter a
 * scene, wait for it, touch it and read back what it did. The constructor brings up the
 * environment, then the runtime, the sheets and the routes; the destructor drops the runtime
 * before the environment. A test usually stores its saved games, stars or weekly schedule first,
 * then shows a scene, waits until the layer it got is ready, and taps. Leaving for the categories
 * or the lobby runs a replaced route, which notes its name in a list the test compares.
 */
#include "tests/game/scenes/select/SelectWorld.h"

#include "engine/io/SettingsStore.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/app/MivoGame.h"
#include "game/app/Routes.h"
#include "game/app/SceneNavigation.h"
#include "game/catalogue/Lobby.h"
#include "game/play/GameHelper.h"
#include "game/play/PlayEntry.h"
#include "tests/support/RealTime.h"
#include "tests/support/RecordedSounds.h"
#include "tests/support/ShowScene.h"

using engine::RefPtr;

SelectTest::SelectTest(const SelectScreen& screen) : densityDir_(screen.densityDir) {
    GameEnvironmentOptions options;
    options.densityDir = screen.densityDir;
    options.contentScale = screen.contentScale;
    env = std::make_unique<GameTestEnvironment>(options);
    runtime = std::make_unique<engine::HeadlessRuntime>(screen.frame, engine::Size{640, 1136});
    runtime->director().setContentScaleFactor(screen.contentScale);
    // Art cached by an earlier test may come from another density.
    engine::SpriteFrameCache::shared().removeSpriteFrames();
    engine::TextureCache::shared().removeAllTextures();
    MivoGame::sharedGame()->setDeviceType(PLATFORM_16_9);
    // A development build may generate one density only; its tests skip.
    sheetsRegistered_ = play::registerGameSheets();

    // A copy of the game's own table with two entries replaced: the other routes still make real
    // scenes, while these two give an empty scene and leave a record.
    Routes table = gameRoutes();
    auto to = [this](const char* name) {
        return [this, name] {
            departures_.push_back(name);
            return engine::Scene::create();
        };
    };
    table.categories = to("categories");
    table.lobby = to("lobby");
    installRoutes(std::move(table));
    takeSounds();
}

void SelectTest::SetUp() {
    // The density of the plain tests is always generated.
    if (densityDir_ == "w640") {
        // Checked here because a fatal assertion cannot stand in a constructor, and because one
        // that fails in SetUp keeps the test body from running.
        ASSERT_TRUE(sheetsRegistered_);
    }
}

SelectTest::~SelectTest() {
    runtime.reset();
    engine::SpriteFrameCache::shared().removeSpriteFrames();
    engine::TextureCache::shared().removeAllTextures();
    env.reset();
}

PuzzleSelectBase* SelectTest::show(const RefPtr<engine::Scene>& scene) {
    // Null comes back before anything is shown, so the running scene stays as it was.
    if (!scene || scene->getChildren().empty()) return nullptr;
    auto* layer = dynamic_cast<PuzzleSelectBase*>(scene->getChildren().front().get());
    if (!layer) return nullptr;
    showScene(*runtime, scene);
    return layer;
}

PuzzleSelectBase* SelectTest::showCategory(const std::string& categoryId) {
    return show(makeScene(routes().puzzleSelect, categoryId));
}

PuzzleSelectBase* SelectTest::showActive() {
    return show(makeScene(routes().activePuzzles));
}

PuzzleSelectBase* SelectTest::showWeekly() {
    return show(makeScene(routes().weeklyPuzzles));
}

bool SelectTest::waitReady(PuzzleSelectBase* scene) {
    // A null scene gives false, so a test may pass on the result of a show method unchecked.
    return scene && stepUntil(*runtime, [scene] { return scene->isReady(); });
}

void SelectTest::saveGame(const std::string& id, int index, int percent) {
    engine::SettingsStore& store = engine::SettingsStore::shared();
    // Puzzle 9 of "free_pack" gives "free_pack_9". The prefixes below are stored keys, so their
    // spelling has to stay as it is.
    const std::string suffix = id + "_" + std::to_string(index);
    store.setIntegerForKey("game_mode_" + suffix, 8);
    store.setBoolForKey("rotation_enabled_" + suffix, false);
    store.setIntegerForKey("percenatge_pieces_placed_" + suffix, percent);
    GameHelper::sharedHelper()->setPuzzleStateSaved(id, index, true);
    GameHelper::sharedHelper()->changeActivePuzzlesCount(1);
}

void SelectTest::awardStars(const std::string& id, int index, int stars) {
    engine::SettingsStore::shared().setIntegerForKey(
        "awarded_star_" + id + "_" + std::to_string(index), stars);
}

void SelectTest::releaseWeekly(int released) {
    engine::SettingsStore& store = engine::SettingsStore::shared();
    store.setIntegerForKey("puzzle_of_the_week_idx", released);
    store.setDoubleForKey("puzzle_of_the_week_scheduled_time", double(Lobby::getTimeInSecNow()));
    store.flush();
    // The stored schedule is flushed first, since the relaunched services are to read it; call
    // this before showing the weekly scene.
    env->relaunchServices();
    EXPECT_EQ(Lobby::sharedLobby()->getPuzzleOfTheWeekIdx(), released);
}

void SelectTest::tap(engine::Vec2 point) {
    runtime->tap(point);
    runtime->step();
}

engine::Vec2 SelectTest::iconCentre(const PuzzleSelectBase* scene, std::size_t slot) const {
    // The slot is a place in the list, not a puzzle index. The result follows the current scroll,
    // so ask again after the grid has moved.
    const engine::Node* icon = scene->getGrid().getIcons().at(slot);
    const engine::Size& size = icon->getContentSize();
    return icon->convertToWorldSpace({size.width / 2, size.height / 2});
}

std::vector<int> SelectTest::indicesOf(const PuzzleSelectBase* scene) const {
    std::vector<int> indices;
    for (const PuzzleRef& puzzle : scene->getList())
        indices.push_back(puzzle.index);
    return indices;
}

int SelectTest::adRequests() const {
    return int(env->host().callsTo("showFullscreenAd").size());
}

std::vector<std::string> SelectTest::takeSounds() {
    return recordedEffectNames(true);
}
