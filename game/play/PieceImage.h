#pragma once

// The pictures of one piece, made at run time from its outline at the resolution it is shown:
// the puzzle picture cut out by the piece's shape with a light bevel (highlight upper-left, shade
// lower-right) and an outline of even width, and the soft halo used for its shadow and its flash.
// Shapes are kept per combination of sides for the last few sizes asked for, until
// releasePieceArt().

#include "engine/base/Math.h"
#include "engine/render/Texture2D.h"

enum EDGE : int;

namespace play {

// The pixels per design unit a piece with a body `bodyUnits` wide is composed at for `wanted`:
// a third of the body comes out as a whole number of pixels (at least 2), so every frame is
// whole pixels and keeps its exact design size at any scale.
float pieceComposeScale(float wanted, float bodyUnits);

// Where a piece comes from: the top-left of its frame in the picture (points, knob strips
// included), picture points per design unit, the body side in design units, its sides.
struct PieceCutout {
    const engine::Texture2D* picture = nullptr;
    engine::Vec2 origin;
    float pointsPerUnit = 0;
    float bodyUnits = 0;
    const EDGE* edges = nullptr;
};

// The piece's frame in design units, composed at pieceComposeScale(pixelsPerUnit, bodyUnits)
// pixels per unit. Null for a missing picture or a bad size.
engine::RefPtr<engine::Texture2D> composePieceImage(const PieceCutout& cut, float pixelsPerUnit);
// The design size of the image composePieceImage makes, without making it (zero for a bad size).
engine::Size pieceImageSize(const EDGE* edges, float bodyUnits, float pixelsPerUnit);

enum class Halo { Shadow, Glow };
// The piece's shape blurred, black (Shadow) or white (Glow), on a margin around the frame so
// that it keeps the frame's centre; drawn at half the piece's resolution, it is soft anyway.
engine::RefPtr<engine::Texture2D> pieceHaloImage(Halo halo, const EDGE* edges, float bodyUnits,
                                                 float pixelsPerUnit);

// Drops the shapes and halos kept for reuse, once a pass of composing is done (the textures
// made stay with the pieces that show them).
void releasePieceArt();

}  // namespace play
