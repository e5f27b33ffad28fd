#pragma once

// The weekly puzzles, opened from the lobby, in their own order (slot i shows puzzle i + 1).
// Only the puzzles released so far open; the later ones carry the lock and ignore taps. Back
// leads to the lobby, with a fullscreen advertisement.

#include <vector>

#include "engine/scene/Scene.h"
#include "game/scenes/PuzzleSelectBase.h"

class WeeklyPuzzleSelectScene : public PuzzleSelectBase {
  public:
    static constexpr int kOriginCode = 3;

    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<WeeklyPuzzleSelectScene> create();

  protected:
    std::vector<PuzzleRef> collectPuzzles() const override;
    bool isLocked(const PuzzleRef& puzzle) const override;
    void goBack() override { goBackToLobbyWithAd(); }

  private:
    WeeklyPuzzleSelectScene() = default;
};
