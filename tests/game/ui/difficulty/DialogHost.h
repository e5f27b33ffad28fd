#pragma once

// A small selection scene on the real frame that hosts the difficulty dialogs, in the headless
// runtime: it says which puzzle is selected, counts the grid rebuilds and closes the dialogs with
// the back key like the real selection scenes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/HeadlessRuntime.h"
#include "engine/scene/Scene.h"
#include "game/ui/DifficultyDialog.h"
#include "game/ui/MenuScene.h"
#include "tests/support/GameTestEnvironment.h"

class DialogHostScene : public MenuScene {
  public:
    static constexpr char kCategory[] = "free_pack";
    static constexpr int kOrigin = 1;

    static engine::RefPtr<engine::Scene> createScene(DialogHostScene** layer);

    DifficultyDialog dialogs;
    int selected = 3;
    int reloads = 0;

  private:
    bool build();
};

class DifficultyDialogTest : public ::testing::Test {
  protected:
    static constexpr float kW = 640, kH = 1136;

    DifficultyDialogTest();
    ~DifficultyDialogTest() override;

    // Runs a new host scene (replacing the running scene at once).
    void runHost();
    // Base names of the sounds played since the last call.
    std::vector<std::string> takeSounds();
    // World position of a point given in a node's own coordinates; the box has finished opening.
    static engine::Vec2 worldOf(const engine::Node* node, engine::Vec2 local);
    static engine::Vec2 centreOf(const engine::Node* node);
    // Opens a dialog and lets the box finish its entrance.
    void open(DIALOG dialog);
    void tap(engine::Vec2 point);
    // A reference to the running host scene, so that its dialogs outlive a tap that replaces it.
    engine::RefPtr<engine::Scene> keepRunningScene() const;
    // Stores a saved game of the host's selected puzzle as the game scene leaves it.
    void saveGame(int mode, bool rotation, int percent);
    // Frames of the yellow stars shown, left to right.
    int yellowStars() const;

    std::unique_ptr<GameTestEnvironment> env;
    std::unique_ptr<engine::HeadlessRuntime> runtime;
    DialogHostScene* host = nullptr;
    DifficultyDialog* dialogs = nullptr;
};
