/*
 * Sorts puzzles on keys collected up front, so that comparisons never go back to the helper, and
 * lists a category's puzzles by their 1-based indices.
 */
#include "game/scenes/PuzzleOrder.h"

#include <algorithm>
#include <cstddef>

#include "game/play/GameHelper.h"

namespace {

struct SortKey {
    bool saved;
    int percent;
    int stars;
};

// b before a, in the display order.
bool comesBefore(const SortKey& b, const SortKey& a) {
    // A saved puzzle at 80 percent with 1 star goes before a saved one at 40 percent with 3 stars;
    // stars decide only between equal percentages or between two unsaved puzzles.
    if (b.saved != a.saved) return b.saved;
    if (b.saved && b.percent != a.percent) return b.percent > a.percent;
    return b.stars > a.stars;
}

}  // namespace

void orderPuzzles(std::vector<PuzzleRef>& list, const GameHelper& helper) {
    struct Keyed {
        SortKey key;
        PuzzleRef puzzle;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(list.size());
    for (PuzzleRef& puzzle : list) {
        const bool saved = helper.isPuzzleStateSaved(puzzle.categoryId, puzzle.index);
        // A percentage left behind by a game no longer saved plays no part.
        const int percent =
            saved ? helper.getSavedPercenatgePlaced(puzzle.categoryId, puzzle.index) : 0;
        // The braced list is evaluated left to right, so getStar still reads the category id
        // before the puzzle is moved out of the list.
        keyed.push_back(
            {{saved, percent, helper.getStar(puzzle.categoryId, puzzle.index)}, std::move(puzzle)});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& b, const Keyed& a) { return comesBefore(b.key, a.key); });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        list[i] = std::move(keyed[i].puzzle);
}

std::vector<PuzzleRef> puzzlesOf(const std::string& categoryId, int count) {
    std::vector<PuzzleRef> list;
    for (int index = 1; index <= count; ++index)
        list.push_back({categoryId, index});
    return list;
}
