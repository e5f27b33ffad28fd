#pragma once

// The outline of a jigsaw piece. A piece is a square body with a strip of a third of the body on
// every side that has a knob; every side is flat, a socket or a knob. Every knob is the same
// curve, and a socket is exactly that curve turned into the body, so the knob of one piece fills
// its neighbour's socket.

#include <vector>

#include "engine/base/Math.h"

enum EDGE : int {
    EDGE_FLAT = 0,  // straight side on the picture's border
    EDGE_IN = 1,    // a socket
    EDGE_OUT = 2,   // a knob
};

namespace play {

// The knob strip as a share of the body side.
constexpr float kKnobShare = 1.0f / 3.0f;

// Frame size in body units (1 + a third per knob side across).
engine::Size pieceFrameUnits(const EDGE* edges);

// The closed outline, clockwise on screen, in pixels of a frame whose body is `bodyPixels` wide,
// y down from the frame's top-left corner. `edges` is left, top, right, bottom.
std::vector<engine::Vec2> pieceOutline(const EDGE* edges, float bodyPixels);

}  // namespace play
