#pragma once

// Geometry of the jigsaw piece masks. A piece is a square body of kBody pixels; every side is
// flat (0), a socket (1) or a knob (2). Every knob is the same curve, and a socket is exactly that
// curve turned into the body, so the knob of one piece fills its neighbour's socket.

#include <array>
#include <string>
#include <vector>

namespace assets::piece {

constexpr int kBody = 285;  // body side, pixels
constexpr int kStrip = 95;  // extra frame width on a knob side (a third of the body)

enum Side { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };
enum Edge { kFlat = 0, kSocket = 1, kKnob = 2 };

struct Edges {
    std::array<int, 4> e{};  // left, top, right, bottom
};

struct Point {
    double x, y;
};

// All 81 combinations, in the order of their four-digit names.
std::vector<Edges> allCombinations();

// "LTRB" digits, e.g. "0021".
std::string digits(const Edges& edges);

// Frame size: the body plus a strip on every knob side.
int frameWidth(const Edges& edges);
int frameHeight(const Edges& edges);

// Where the body's top-left corner sits inside the frame (pixels, y down).
Point bodyOrigin(const Edges& edges);

// The knob outline relative to the middle of a side: t along the side (centred on 0), n away from
// the side (positive outwards), ordered by increasing t. Flattened once so that every knob and
// socket uses exactly the same vertices.
const std::vector<Point>& knobCurve();

// The closed outline of a piece in frame pixels, clockwise on screen.
std::vector<Point> outline(const Edges& edges);

}  // namespace assets::piece
