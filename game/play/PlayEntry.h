#pragma once

// Opening a puzzle straight away (the desktop host's --puzzle option, tests, benchmarks):
// registers the sprite sheets the game scene needs, fills GameHelper and builds the scene.

#include <string>

#include "engine/scene/Scene.h"

namespace play {

// The game's sprite sheets and the piece masks and strokes; false if one cannot be read.
bool registerGameSheets();

// The origin code of the selection scene that lists the puzzles of `categoryId`: leaving a puzzle
// opened straight away goes there, as it would after a puzzle started from the menus.
int selectionOriginOf(const std::string& categoryId);

// Null if the sheets or the scene cannot be made. `origin` is GameScene's return code.
engine::RefPtr<engine::Scene> createPuzzleScene(const std::string& categoryId, int puzzleIndex,
                                                int pieces, bool rotation, int origin = 4);

}  // namespace play
