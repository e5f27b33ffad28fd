#pragma once

// Every screen of the game in one language on one phone screen, opened as a player reaches it:
// the menu scenes from the game's routes table (with the sample catalogue in the cache), the game
// scene with its menu, help, background dialog and completion card, and the selection scene's
// difficulty dialog. The label and screenshot tests walk the same list.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/HeadlessRuntime.h"
#include "engine/scene/Label.h"
#include "tests/support/GameTestEnvironment.h"

struct LooksScreen {
    engine::Size frame{720, 1280};
    std::string densityDir = "w640";
    float contentScale = 1.0f;
};

class LooksWorld {
  public:
    LooksWorld(const LooksScreen& screen, const std::string& languageCode);
    ~LooksWorld();
    LooksWorld(const LooksWorld&) = delete;
    LooksWorld& operator=(const LooksWorld&) = delete;

    // One screen: its name and how to reach it (false when it cannot be shown in this build,
    // for instance a destination the routes table leaves empty).
    struct Shot {
        std::string name;
        std::function<bool(LooksWorld&)> open;
    };
    static const std::vector<Shot>& shots();

    engine::HeadlessRuntime& runtime() { return *runtime_; }
    engine::Node* running() const;
    bool sheetsRegistered() const { return sheets_; }

    // Shows the scene and waits until its menu frame (if it has one) is ready and its pictures
    // are in; false if the scene is null or never gets ready.
    bool showMenuScene(const engine::RefPtr<engine::Scene>& scene);
    // Opens a fresh 16-piece puzzle with a few pieces on the board.
    bool showGame();
    class GameScene* game() const {
        return game_;
    }
    // Takes a piece of the game out of the tray and lays it on the board at boardPoint.
    void putOnBoard(class Piece* piece, engine::Vec2 boardPoint);

  private:
    std::unique_ptr<GameTestEnvironment> env_;
    std::unique_ptr<engine::HeadlessRuntime> runtime_;
    class GameScene* game_ = nullptr;
    bool sheets_ = false;
};

// Every visible label under `root`, in drawing order.
std::vector<engine::Label*> visibleLabels(engine::Node* root);

// Where a label's letters fall within its own texture, in pixel rows and columns.
struct LabelInk {
    bool any = false;
    int top = 0, bottom = 0, left = 0, right = 0;  // inclusive, rows from the top
    int bands = 0;                                 // runs of rows holding ink
    int width = 0, height = 0;                     // of the texture
};
LabelInk inkOf(const engine::Label& label);
// Checks every visible label under `root`: its letters lie inside its box, a pixel from every
// edge, and its lines do not run into each other. Returns how many labels held letters.
int expectLettersInsideTheirBoxes(engine::Node* root);
