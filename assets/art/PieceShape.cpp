#include "assets/art/PieceShape.h"

#include <cmath>

namespace assets::piece {

namespace {

// Key points of the knob (t, n) with their unit tangents, joined by cubic Hermite segments:
// a base that leaves the side smoothly, a neck narrower than the round head, and the head.
struct Key {
    double t, n, dt, dn;
};
constexpr Key kKeys[] = {
    {-46, 0, 1, 0},
    {-22, 18, 0.25, 1},
    {-44, 54, 0, 1},
    {0, 90, 1, 0},
};

// The left half from the keys; the right half is its exact mirror, so the curve read backwards
// and mirrored (as a neighbour's socket reads it) gives the very same vertices.
std::vector<Point> buildKnob() {
    std::vector<Point> half;
    constexpr int kSteps = 28;
    const int keys = static_cast<int>(std::size(kKeys));
    for (int k = 0; k + 1 < keys; ++k) {
        const Key& a = kKeys[k];
        const Key& b = kKeys[k + 1];
        const double normA = std::hypot(a.dt, a.dn), normB = std::hypot(b.dt, b.dn);
        const double handle = std::hypot(b.t - a.t, b.n - a.n) * 0.45;
        const Point p0{a.t, a.n};
        const Point p1{a.t + a.dt / normA * handle, a.n + a.dn / normA * handle};
        const Point p2{b.t - b.dt / normB * handle, b.n - b.dn / normB * handle};
        const Point p3{b.t, b.n};
        for (int i = (k == 0 ? 0 : 1); i <= kSteps; ++i) {
            const double u = static_cast<double>(i) / kSteps, v = 1 - u;
            const double w0 = v * v * v, w1 = 3 * v * v * u, w2 = 3 * v * u * u, w3 = u * u * u;
            half.push_back({w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x,
                            w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y});
        }
    }
    half.back().x = 0;
    std::vector<Point> pts = half;
    for (auto it = half.rbegin() + 1; it != half.rend(); ++it)
        pts.push_back({-it->x, it->y});
    return pts;
}

}  // namespace

std::vector<Edges> allCombinations() {
    std::vector<Edges> out;
    for (int i = 0; i < 81; ++i) {
        Edges e;
        int v = i;
        for (int side = 3; side >= 0; --side) {
            e.e[static_cast<size_t>(side)] = v % 3;
            v /= 3;
        }
        out.push_back(e);
    }
    return out;
}

std::string digits(const Edges& edges) {
    std::string s;
    for (int d : edges.e)
        s += static_cast<char>('0' + d);
    return s;
}

int frameWidth(const Edges& edges) {
    return kBody + (edges.e[kLeft] == kKnob ? kStrip : 0) + (edges.e[kRight] == kKnob ? kStrip : 0);
}

int frameHeight(const Edges& edges) {
    return kBody + (edges.e[kTop] == kKnob ? kStrip : 0) + (edges.e[kBottom] == kKnob ? kStrip : 0);
}

Point bodyOrigin(const Edges& edges) {
    return {edges.e[kLeft] == kKnob ? double(kStrip) : 0.0,
            edges.e[kTop] == kKnob ? double(kStrip) : 0.0};
}

const std::vector<Point>& knobCurve() {
    static const std::vector<Point> curve = buildKnob();
    return curve;
}

std::vector<Point> outline(const Edges& edges) {
    const Point o = bodyOrigin(edges);
    const double half = kBody / 2.0;
    std::vector<Point> pts;
    // Walk the four sides clockwise; on each, `along` runs in the walking direction.
    struct Walk {
        Point start, dir, out;  // first corner, unit direction along the side, outward normal
    };
    const Walk walks[4] = {
        {{o.x, o.y}, {1, 0}, {0, -1}},                  // top, left to right
        {{o.x + kBody, o.y}, {0, 1}, {1, 0}},           // right, top to bottom
        {{o.x + kBody, o.y + kBody}, {-1, 0}, {0, 1}},  // bottom, right to left
        {{o.x, o.y + kBody}, {0, -1}, {-1, 0}},         // left, bottom to top
    };
    const int sideOf[4] = {kTop, kRight, kBottom, kLeft};
    for (int w = 0; w < 4; ++w) {
        const Walk& walk = walks[w];
        pts.push_back(walk.start);
        const int edge = edges.e[static_cast<size_t>(sideOf[w])];
        if (edge == kFlat) continue;
        const double sign = edge == kKnob ? 1.0 : -1.0;
        // The curve is symmetric in t, so walking it in order of increasing t along any side
        // traces the same vertices a neighbour's matching side traces.
        for (const Point& k : knobCurve()) {
            const double along = half + k.x, away = k.y * sign;
            pts.push_back({walk.start.x + walk.dir.x * along + walk.out.x * away,
                           walk.start.y + walk.dir.y * along + walk.out.y * away});
        }
    }
    return pts;
}

}  // namespace assets::piece
