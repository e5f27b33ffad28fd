#pragma once

// The puzzles a selection scene lists and the order it shows them in.

#include <string>
#include <vector>

class GameHelper;

struct PuzzleRef {
    std::string categoryId;
    int index = 0;  // 1-based within the category

    bool operator==(const PuzzleRef&) const = default;
};

// Puzzles with a saved game first, the most complete first and ties by more stars; then the
// others by more stars. Equal puzzles keep the order they came in. Each puzzle's records are
// read once.
void orderPuzzles(std::vector<PuzzleRef>& list, const GameHelper& helper);

// Indices 1 to `count` of one category, in ascending order.
std::vector<PuzzleRef> puzzlesOf(const std::string& categoryId, int count);
