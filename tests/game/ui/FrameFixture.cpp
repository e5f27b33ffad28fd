/*
 * Builds the menu scene that the frame tests drive and shows it in a headless runtime of 640 x
 * 960. FrameTest::run() goes through make(), createScene() and create() to build(), and a failed
 * build() comes back up as a null layer. The handlers set up in build() only count or log what
 * reaches them, so a test sends touches or keys to the runtime and then reads the scene's public
 * counters.
 */
#include "tests/game/ui/FrameFixture.h"

#include "tests/support/RealTime.h"
#include "tests/support/ShowScene.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/app/MivoGame.h"
#include "game/app/SceneNavigation.h"
#include "game/play/PlayEntry.h"
#include "game/ui/ContentTouch.h"
#include "game/ui/Dialog.h"
#include "tests/support/RecordedSounds.h"

using engine::RefPtr;

engine::RefPtr<TestMenuScene> TestMenuScene::create(const TestSceneOptions& options) {
    // The RefPtr owns the scene before build() runs, so the early return lets go of a half-built
    // one.
    RefPtr<TestMenuScene> scene(new TestMenuScene());
    if (!scene->build(options)) return nullptr;
    return scene;
}

RefPtr<engine::Scene> TestMenuScene::createScene(const TestSceneOptions& options,
                                                 TestMenuScene** layer) {
    RefPtr<TestMenuScene> menu = create(options);
    // The pointer handed out is borrowed: it is good only while the returned scene keeps the menu
    // alive.
    if (layer) *layer = menu.get();
    return wrapInScene(menu, options.tag);
}

bool TestMenuScene::build(const TestSceneOptions& options) {
    if (!initFrame(options.parts)) return false;
    const engine::Size size = getVisibleSize();

    ContentTouchHandlers content;
    content.began = [this](engine::Touch& touch) {
        ++contentTouches;
        contentLog.push_back("began " + std::to_string(touch.getId()));
    };
    content.moved = [this](engine::Touch& touch) {
        contentLog.push_back("moved " + std::to_string(touch.getId()));
    };
    content.ended = [this](engine::Touch& touch, bool tap) {
        contentReleases.push_back(tap);
        contentLog.push_back("ended " + std::to_string(touch.getId()));
    };
    content.cancelled = [this] { contentLog.push_back("cancelled"); };
    if (!attachContentTouch(this, std::move(content))) return false;

    // Readiness is passed as a question, not a value: setReady() runs only at the end of build(),
    // and tests flip it later while the overlay exists.
    if (!dialog_.build(this, size, {}, [this] { return isReady(); })) return false;
    RefPtr<engine::Label> title = engine::Label::createWithTTF("Difficulty", game_->getFont(), 44,
                                                               {}, engine::TextHAlignment::Center);
    // A missing title is tolerated, while a missing button sprite below fails the build, since
    // tests tap the button.
    if (title) {
        title->setColor({0, 0, 0});
        title->setPosition(280, 620);
        dialog_.addToBox(title, DIALOG_DIFFICULTY);
    }
    RefPtr<engine::Sprite> button = engine::Sprite::createWithSpriteFrameName("button2.png");
    if (!button) return false;
    button->setPosition(280, 200);
    dialog_.addToBox(button, DIALOG_DIFFICULTY);
    dialog_.addButton(
        button.get(), [this](engine::Node&) { ++dialogButtonCalls; },
        ButtonTouch::Feedback::MenuItem);
    dialogButton_ = button.get();
    RefPtr<engine::Sprite> warning = engine::Sprite::createWithSpriteFrameName("button3.png");
    if (!warning) return false;
    warning->setPosition(280, 400);
    dialog_.addToBox(warning, DIALOG_WARNING);

    DialogOverlayLayout secondLayout;
    // Both layers sit at 6, under the first overlay's 99 and 100, so with both open the first one
    // is drawn on top.
    secondLayout.dimZOrder = 6;
    secondLayout.boxZOrder = 6;
    secondLayout.nineSliceSize = {568, 632};
    secondLayout.closeButtonPosition = {510, 575};
    if (!second_.build(this, size, secondLayout, [this] { return isReady(); })) return false;

    // The order of these two calls is the order in which the back key looks for an open overlay,
    // whichever was shown last.
    addBackKeyOverlay(&dialog_);
    addBackKeyOverlay(&second_);
    setReady(options.ready);
    return true;
}

void TestMenuScene::goBack() {
    // Counted before the action runs, so a test that sets an empty lambda still sees the call
    // while the scene stays where it is.
    ++goBackCalls;
    if (backAction)
        backAction();
    else
        MenuScene::goBack();
}

void TestMenuScene::onBecameVisible() {
    listenWhileVisible(kTestEvent, [this](engine::EventCustom*) { ++eventsSeen; });
}

FrameTest::FrameTest() {
    env = std::make_unique<GameTestEnvironment>();
    runtime = std::make_unique<engine::HeadlessRuntime>(engine::Size{kW, kH});
    // EXPECT and not ASSERT, because a constructor cannot use the fatal form, which returns a
    // value.
    EXPECT_TRUE(play::registerGameSheets());
}

FrameTest::~FrameTest() {
    // The runtime goes first, while the environment it was created in still stands.
    runtime.reset();
    env.reset();
}

TestMenuScene* FrameTest::make(const TestSceneOptions& options, RefPtr<engine::Scene>* scene) {
    TestMenuScene* layer = nullptr;
    *scene = TestMenuScene::createScene(options, &layer);
    EXPECT_TRUE(*scene);
    return layer;
}

TestMenuScene* FrameTest::run(const TestSceneOptions& options) {
    RefPtr<engine::Scene> scene;
    TestMenuScene* layer = make(options, &scene);
    if (!scene) return nullptr;
    showScene(*runtime, scene);
    // Drops whatever sounded while the scene came up, so a test's first takeSounds() holds only
    // its own.
    takeSounds();
    return layer;
}

std::vector<std::string> FrameTest::takeSounds() {
    return recordedEffectNames(true);
}

bool FrameTest::waitFor(const std::function<bool()>& done) {
    return stepUntil(*runtime, done);
}

engine::Vec2 FrameTest::centreOf(const engine::Node* node) {
    // Half the size in the node's own space: a 100 x 60 node gives (50, 30), which the conversion
    // then moves and scales with the node and its parents.
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}
