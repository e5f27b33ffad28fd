#pragma once

// A small menu scene on the real frame, in the headless runtime: a top bar, one dialog box with
// two dialogs (one with its own button), a second overlay for the back key's order, a content
// listener that counts the touches that reach the scene, and a custom-event listener.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/HeadlessRuntime.h"
#include "engine/scene/Scene.h"
#include "game/ui/Dialog.h"
#include "game/ui/DialogOverlay.h"
#include "game/ui/MenuScene.h"
#include "tests/support/GameTestEnvironment.h"

constexpr char kTestEvent[] = "FRAME_TEST_NOTIFICATION";

struct TestSceneOptions {
    TopBarParts parts;
    std::optional<int> tag;
    bool ready = true;
};

class TestMenuScene : public MenuScene {
  public:
    static engine::RefPtr<TestMenuScene> create(const TestSceneOptions& options = {});
    // The scene and, through `layer`, the menu layer inside it.
    static engine::RefPtr<engine::Scene> createScene(const TestSceneOptions& options,
                                                     TestMenuScene** layer);

    void showDialog(DIALOG dialog) { dialog_.show(dialog); }
    void hideDialog(bool animated) { dialog_.hide(animated); }
    void showSecondOverlay() { second_.show(1); }

    DialogOverlay& dialog() { return dialog_; }
    DialogOverlay& secondOverlay() { return second_; }
    engine::Node* dialogButton() const { return dialogButton_; }
    using MenuScene::askHostToConfirm;
    using MenuScene::loadTextureAsync;

    // What going back does (the frame's callBackScene() when empty).
    std::function<void()> backAction;
    // What the menu button does besides counting.
    std::function<void()> menuAction;
    bool slideMenuOpen = false;
    int goBackCalls = 0;
    int menuButtonCalls = 0;
    int dialogButtonCalls = 0;
    int contentTouches = 0;
    // Whether each release on the content was a tap.
    std::vector<bool> contentReleases;
    // Every content handler call: "began <id>", "moved <id>", "ended <id>", "cancelled".
    std::vector<std::string> contentLog;
    int eventsSeen = 0;

  protected:
    void goBack() override;
    void onMenuButton() override {
        ++menuButtonCalls;
        if (menuAction) menuAction();
    }
    bool isSlideMenuOpen() const override { return slideMenuOpen; }
    void onBecameVisible() override;

  private:
    bool build(const TestSceneOptions& options);

    DialogOverlay dialog_;
    DialogOverlay second_;
    engine::Node* dialogButton_ = nullptr;
};

class FrameTest : public ::testing::Test {
  protected:
    // H = 960: a profile shorter than the frame's default, so positions that depend on the
    // visible height show it.
    static constexpr float kW = 640, kH = 960;

    FrameTest();
    ~FrameTest() override;

    // Builds a scene and runs it as the first scene (or replaces the running one at once).
    TestMenuScene* run(const TestSceneOptions& options = {});
    TestMenuScene* make(const TestSceneOptions& options, engine::RefPtr<engine::Scene>* scene);

    // Base names of the sounds played since the last call.
    std::vector<std::string> takeSounds();
    // Steps frames in real time (workers decode and fetch meanwhile) until done() holds, for
    // at most ten seconds.
    bool waitFor(const std::function<bool()>& done);
    // World position of a node's centre.
    static engine::Vec2 centreOf(const engine::Node* node);

    std::unique_ptr<GameTestEnvironment> env;
    std::unique_ptr<engine::HeadlessRuntime> runtime;
};
