#pragma once

// The picture of one piece: the puzzle picture cut out by the mask of the piece's four sides and
// outlined by the matching stroke, composed into a texture of its own.

#include <string>

#include "engine/base/Math.h"
#include "engine/render/Texture2D.h"

enum EDGE : int;

namespace play {

// The mask ("LTRB.png") and stroke ("s_LTRB.png") frame names for sides left, top, right, bottom.
std::string pieceMaskFrameName(const EDGE* edges);
std::string pieceStrokeFrameName(const EDGE* edges);

// `rect` is the piece's area of `picture` in points. Null when a frame is missing from the
// sprite-frame cache or the target cannot be made.
engine::RefPtr<engine::Texture2D> composePieceImage(
    const engine::RefPtr<engine::Texture2D>& picture, const engine::Rect& rect, const EDGE* edges);

}  // namespace play
