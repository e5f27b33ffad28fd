#pragma once

// What follows the splash when the routes table has no lobby: the first puzzle of the free pack,
// so that a player can play at once, with the catalogue singleton brought to life first (which
// starts fetching the catalogue). The puzzle replaces the splash directly: a screen between them
// would show for a frame. Without the game's art (as in tests that run it alone) it is a plain
// screen that does the same once visible, if the art has come by then.

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

class LaunchScene : public engine::Scene {
  public:
    static constexpr int kQuickPlayPieces = 6;

    static engine::RefPtr<LaunchScene> create();
    // The first puzzle's scene when the art is loaded, else the plain screen.
    static engine::RefPtr<engine::Scene> createScene();

    void onEnterTransitionDidFinish() override;

  private:
    LaunchScene() = default;
    bool init() override;
    static engine::RefPtr<engine::Scene> createFirstPuzzle();
    void openFirstPuzzle();
};
