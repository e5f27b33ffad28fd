#pragma once

// The puzzles of one category, opened from category browsing: puzzles in progress first (most
// complete first, then more stars), then the others by more stars. Back leads to category
// browsing.

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/scenes/PuzzleSelectBase.h"

class PuzzleSelectScene : public PuzzleSelectBase {
  public:
    static constexpr int kOriginCode = 1;

    // Null when the scene cannot be built.
    static engine::RefPtr<engine::Scene> createScene(const std::string& categoryId);
    static engine::RefPtr<PuzzleSelectScene> create(const std::string& categoryId);

  protected:
    std::vector<PuzzleRef> collectPuzzles() const override;
    void goBack() override;

  private:
    PuzzleSelectScene() = default;
};
