#pragma once

// What the save-loop child writes and how the kill test reads it back: each saved state carries
// its generation in the first piece's position, and places a number of pieces that follows from
// it, so a document, its percentage and its flag can be matched after a kill.

#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace savekill {

inline constexpr char kCategory[] = "free_pack";
inline constexpr int kPuzzles = 4;
inline constexpr int kGameMode = 4;

struct PuzzleLists {
    std::vector<std::vector<int>> connected;
    std::vector<engine::Vec2> positions;
    std::vector<int> left, top, right, bottom;
    std::vector<bool> placed;
    std::vector<int> angles;
};

inline int placedFor(long generation) {
    return static_cast<int>(generation % (kGameMode * kGameMode + 1));
}

// The generation in a position that floats hold exactly.
inline engine::Vec2 markFor(long generation) {
    return {static_cast<float>(generation % 1000), static_cast<float>(generation / 1000)};
}

inline long generationOf(engine::Vec2 mark) {
    return static_cast<long>(mark.y) * 1000 + static_cast<long>(mark.x);
}

// A whole grid (flat borders, knob against socket inside).
inline PuzzleLists listsFor(long generation) {
    constexpr int n = kGameMode;
    PuzzleLists l;
    const int placed = placedFor(generation);
    for (int i = 0; i < n * n; ++i) {
        const int r = i / n, c = i % n;
        l.connected.push_back({});
        l.positions.push_back(i == 0 ? markFor(generation) : engine::Vec2(10.0f * c, 10.0f * r));
        l.left.push_back(c == 0 ? 0 : 1);
        l.right.push_back(c == n - 1 ? 0 : 2);
        l.top.push_back(r == 0 ? 0 : 1);
        l.bottom.push_back(r == n - 1 ? 0 : 2);
        l.placed.push_back(i < placed);
        l.angles.push_back(0);
    }
    return l;
}

}  // namespace savekill
