#pragma once

// Every puzzle with a saved game, across the collection, the weekly puzzles, the player's own
// puzzles and the premium pack, most complete first. Opened from the lobby while the count of
// puzzles in progress is above 0; should that count be out of step with the saved games and the
// list come out empty, the scene says there is nothing in progress and puts the count right.
// Back leads to the lobby, with a fullscreen advertisement.

#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/scenes/PuzzleSelectBase.h"

class ActivePuzzleSelectScene : public PuzzleSelectBase {
  public:
    static constexpr int kOriginCode = 2;
    static constexpr float kEmptyTextSize = 40;

    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<ActivePuzzleSelectScene> create();

    // The empty state's text: null until the list first comes out empty, hidden while it has
    // puzzles.
    engine::Label* getEmptyText() const { return emptyText_; }

  protected:
    std::vector<PuzzleRef> collectPuzzles() const override;
    void showEmptyState(bool empty) override;
    void goBack() override { goBackToLobbyWithAd(); }

  private:
    ActivePuzzleSelectScene() = default;

    engine::Label* emptyText_ = nullptr;
};
