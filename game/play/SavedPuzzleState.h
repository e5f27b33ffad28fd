#pragma once

// The saved state of one puzzle as plain data, and its JSON document: what GameHelper stores
// under "pieces_<id>_<index>" when the player leaves a puzzle unfinished, and reads back to
// resume it.
//
// The document is compact JSON with one member, "pieces": one object per piece in grid order
// (row x N + column, row 0 at the top) with, in this order, "edge_left", "edge_right",
// "edge_top", "edge_bottom", "is_placed" (0 or 1), "position_x", "position_y", "angle" (only
// when rotation is on) and "connected_pieces" (grid indices). Positions are floats widened to
// double, written in the shortest text that reads back the same double.
//
// Stored documents come from an earlier run and may be damaged or hand-edited: parsing accepts
// only a document that makes a whole puzzle of the stated size, and reports anything else as
// unusable rather than repairing it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

struct SavedPiece {
    int edgeLeft = 0, edgeRight = 0, edgeTop = 0, edgeBottom = 0;
    bool placed = false;
    engine::Vec2 position;
    int angle = 0;
    std::vector<int> connected;

    bool operator==(const SavedPiece&) const = default;
};

namespace saved_state {

// The piece counts per side that the difficulty choice offers; any other saved size is damage.
bool isOfferedGameMode(int gameMode);

// The document for these pieces (grid order). "angle" is written only with rotation on.
std::string buildDocument(const std::vector<SavedPiece>& pieces, bool rotationEnabled);

// The pieces of a document saved for an N x N puzzle, or nullopt when the text is not JSON or
// does not fit: a size that is not offered, another number of pieces, a member missing or of the
// wrong type, an edge that is not 0, 1 or 2 or that does not match the grid (flat on the border,
// a knob against a socket inside), a position that is not a finite float, an angle that is not a
// quarter turn, a connected index out of range or naming the piece itself, a joined piece that
// does not list the piece back, or a locked piece joined to a loose one.
std::optional<std::vector<SavedPiece>> parseDocument(std::string_view text, int gameMode,
                                                     bool rotationEnabled);

// Locked pieces x 100 / (N x N), rounded down; 0 for an empty grid.
int percentagePlaced(int placedCount, int gameMode);

}  // namespace saved_state
