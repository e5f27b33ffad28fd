#pragma once

// Piece masks and strokes: drawing one frame, and writing all of them into the eight sheets.

#include <cairo.h>

#include <string>

#include "assets/art/PieceShape.h"

namespace assets::piece {

// Opaque white inside the piece, transparent outside; frame-sized ARGB32. Caller destroys.
cairo_surface_t* drawMask(const Edges& edges);

// The outline drawn over a cut piece: a dark rim along the edge, a light bevel on the top-left
// and a soft shade on the bottom-right, all inside the mask. Same size as the mask.
cairo_surface_t* drawStroke(const Edges& edges);

// Sheet (1 to 4) that holds the frames of one combination.
int sheetOf(const Edges& edges);

// Writes <root>/common/pieces1..4 and strokes1..4 (.png + .plist).
void writePieceSheets(const std::string& root);

// A contact sheet: a few pieces cut from a picture and laid out, apart and assembled.
void writePieceContactSheet(const std::string& path);

}  // namespace assets::piece
