#pragma once

// What follows the splash when the routes table has no lobby: once visible, it brings the
// catalogue singleton to life (which starts fetching the catalogue) and, on the next frame, opens
// the first puzzle of the free pack so that a player can play at once. It stays a plain screen
// when the game's art is not loaded (as in tests that run it alone).

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

class LaunchScene : public engine::Scene {
  public:
    static constexpr int kQuickPlayPieces = 6;

    static engine::RefPtr<LaunchScene> create();
    static engine::RefPtr<engine::Scene> createScene() { return create(); }

    void onEnterTransitionDidFinish() override;

  private:
    LaunchScene() = default;
    bool init() override;
    void openFirstPuzzle();
};
