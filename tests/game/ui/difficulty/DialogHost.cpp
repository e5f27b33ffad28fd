/*
 * Supplies the scene and the fixture that the difficulty dialog tests share. createScene builds a
 * host layer, wraps it in a scene and hands the raw layer back through its out parameter; build
 * feeds the dialogs through callbacks, so they see the host's selection and readiness at the time
 * they ask. The fixture sets up the environment, the headless runtime, the routes and the sprite
 * sheets in that order, then shows a host. Its host and dialogs members are plain pointers, valid
 * as long as something still holds that scene.
 */
#include "tests/game/ui/difficulty/DialogHost.h"

#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "game/app/Routes.h"
#include "game/app/SceneNavigation.h"
#include "game/play/GameHelper.h"
#include "game/play/PlayEntry.h"
#include "tests/support/RecordedSounds.h"
#include "tests/support/ShowScene.h"

using engine::RefPtr;

RefPtr<engine::Scene> DialogHostScene::createScene(DialogHostScene** layer) {
    RefPtr<DialogHostScene> scene(new DialogHostScene());
    // A failed build returns before the out parameter is written, so callers check the returned
    // scene before they use the layer.
    if (!scene->build()) return nullptr;
    if (layer) *layer = scene.get();
    return wrapInScene(scene);
}

bool DialogHostScene::build() {
    if (!initFrame({})) return false;
    DifficultyDialogHost host;
    host.categoryId = [] { return std::string(kCategory); };
    host.selectedPuzzle = [this] { return selected; };
    host.isReady = [this] { return isReady(); };
    host.reloadPuzzleIcons = [this] { ++reloads; };
    host.originCode = kOrigin;
    if (!dialogs.populateDialogs(this, getVisibleSize(), std::move(host))) return false;
    addBackKeyOverlay(&dialogs.overlay());
    setReady(true);
    return true;
}

DifficultyDialogTest::DifficultyDialogTest() {
    env = std::make_unique<GameTestEnvironment>();
    runtime = std::make_unique<engine::HeadlessRuntime>(engine::Size{kW, kH});
    // Play leads to the game scene of the game's own table.
    installRoutes(gameRoutes());
    EXPECT_TRUE(play::registerGameSheets());
    runHost();
}

RefPtr<engine::Scene> DifficultyDialogTest::keepRunningScene() const {
    return RefPtr<engine::Scene>(runtime->director().getRunningScene());
}

void DifficultyDialogTest::runHost() {
    RefPtr<engine::Scene> scene = DialogHostScene::createScene(&host);
    ASSERT_TRUE(scene);
    dialogs = &host->dialogs;
    showScene(*runtime, scene);
    // Discards whatever was recorded while the scene was built and shown, so a test's first
    // takeSounds holds its own sounds.
    takeSounds();
}

DifficultyDialogTest::~DifficultyDialogTest() {
    // Torn down in the reverse of the constructor's order, so the environment still stands while
    // the runtime goes.
    runtime.reset();
    env.reset();
}

std::vector<std::string> DifficultyDialogTest::takeSounds() {
    return recordedEffectNames(true);
}

engine::Vec2 DifficultyDialogTest::worldOf(const engine::Node* node, engine::Vec2 local) {
    return node->convertToWorldSpace(local);
}

engine::Vec2 DifficultyDialogTest::centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

void DifficultyDialogTest::open(DIALOG dialog) {
    dialogs->showDialog(dialog);
    runtime->advance(0.5);
}

void DifficultyDialogTest::tap(engine::Vec2 point) {
    runtime->tap(point);
    runtime->step();
}

void DifficultyDialogTest::saveGame(int mode, bool rotation, int percent) {
    engine::SettingsStore& store = engine::SettingsStore::shared();
    // With the default selection the suffix is "free_pack_3", giving keys such as
    // "game_mode_free_pack_3". The selection is read here, so a test that wants another puzzle
    // changes host->selected first.
    const std::string suffix =
        std::string(DialogHostScene::kCategory) + "_" + std::to_string(host->selected);
    store.setIntegerForKey("game_mode_" + suffix, mode);
    store.setBoolForKey("rotation_enabled_" + suffix, rotation);
    store.setIntegerForKey("percenatge_pieces_placed_" + suffix, percent);
    GameHelper::sharedHelper()->setPuzzleStateSaved(DialogHostScene::kCategory, host->selected,
                                                    true);
}

int DifficultyDialogTest::yellowStars() const {
    const engine::SpriteFrame* yellow =
        engine::SpriteFrameCache::shared().getSpriteFrameByName("star_yellow.png");
    int count = 0;
    for (int k = 0; k < DifficultyDialog::kStarCount; ++k)
        if (dialogs->getStar(k)->isFrameDisplayed(yellow)) ++count;
    return count;
}
