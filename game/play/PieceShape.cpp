#include "game/play/PieceShape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace play {

namespace {

// The knob's key points in pixels of a 285-pixel body: t along the side (centred on 0), n away
// from it, with unit tangents, joined by cubic segments: a base that leaves the side smoothly, a
// neck narrower than the round head, and the head.
constexpr float kKeyBody = 285;
struct Key {
    float t, n, dt, dn;
};
constexpr Key kKeys[] = {
    {-46, 0, 1, 0},
    {-22, 18, 0.25f, 1},
    {-44, 54, 0, 1},
    {0, 90, 1, 0},
};

// The left half from the keys; the right half is its exact mirror, so the curve read backwards
// and mirrored (as a neighbour's socket reads it) gives the very same vertices. In body units.
std::vector<engine::Vec2> buildKnob(int steps) {
    std::vector<engine::Vec2> half;
    for (std::size_t k = 0; k + 1 < std::size(kKeys); ++k) {
        const Key& a = kKeys[k];
        const Key& b = kKeys[k + 1];
        const float normA = std::hypot(a.dt, a.dn), normB = std::hypot(b.dt, b.dn);
        const float handle = std::hypot(b.t - a.t, b.n - a.n) * 0.45f;
        const engine::Vec2 p0{a.t, a.n};
        const engine::Vec2 p1{a.t + a.dt / normA * handle, a.n + a.dn / normA * handle};
        const engine::Vec2 p2{b.t - b.dt / normB * handle, b.n - b.dn / normB * handle};
        const engine::Vec2 p3{b.t, b.n};
        for (int i = (k == 0 ? 0 : 1); i <= steps; ++i) {
            const float u = float(i) / float(steps), v = 1 - u;
            const float w0 = v * v * v, w1 = 3 * v * v * u, w2 = 3 * v * u * u, w3 = u * u * u;
            half.push_back((p0 * w0 + p1 * w1 + p2 * w2 + p3 * w3) / kKeyBody);
        }
    }
    half.back().x = 0;
    std::vector<engine::Vec2> points = half;
    for (auto it = half.rbegin() + 1; it != half.rend(); ++it)
        points.push_back({-it->x, it->y});
    return points;
}

// Steps per curve segment: a knob a few pixels across needs fewer vertices than a large one.
constexpr int kMinSteps = 4, kMaxSteps = 16;

const std::vector<engine::Vec2>& knobCurve(float bodyPixels) {
    // Built once for every step count (the asset tool draws outlines on several threads).
    static const std::array<std::vector<engine::Vec2>, kMaxSteps + 1> curves = [] {
        std::array<std::vector<engine::Vec2>, kMaxSteps + 1> all;
        for (int steps = kMinSteps; steps <= kMaxSteps; ++steps)
            all[std::size_t(steps)] = buildKnob(steps);
        return all;
    }();
    return curves[std::size_t(std::clamp(int(bodyPixels / 12), kMinSteps, kMaxSteps))];
}

}  // namespace

engine::Size pieceFrameUnits(const EDGE* edges) {
    const auto strip = [edges](int side) { return edges[side] == EDGE_OUT ? kKnobShare : 0.0f; };
    return {1 + strip(0) + strip(2), 1 + strip(1) + strip(3)};
}

std::vector<engine::Vec2> pieceOutline(const EDGE* edges, float bodyPixels) {
    const float b = bodyPixels;
    const engine::Vec2 o(edges[0] == EDGE_OUT ? kKnobShare * b : 0,
                         edges[1] == EDGE_OUT ? kKnobShare * b : 0);
    // The four sides clockwise: first corner, direction along the side, outward normal.
    struct Walk {
        engine::Vec2 start, along, out;
        int side;
    };
    const Walk walks[4] = {
        {o, {1, 0}, {0, -1}, 1},                        // top, left to right
        {o + engine::Vec2(b, 0), {0, 1}, {1, 0}, 2},    // right, top to bottom
        {o + engine::Vec2(b, b), {-1, 0}, {0, 1}, 3},   // bottom, right to left
        {o + engine::Vec2(0, b), {0, -1}, {-1, 0}, 0},  // left, bottom to top
    };
    std::vector<engine::Vec2> points;
    for (const Walk& walk : walks) {
        points.push_back(walk.start);
        const EDGE edge = edges[walk.side];
        if (edge == EDGE_FLAT) continue;
        const float sign = edge == EDGE_OUT ? 1.0f : -1.0f;
        // The curve is symmetric in t, so walking it by increasing t along any side traces the
        // vertices a neighbour's matching side traces.
        for (const engine::Vec2& k : knobCurve(b))
            points.push_back(walk.start + walk.along * ((0.5f + k.x) * b) +
                             walk.out * (k.y * sign * b));
    }
    return points;
}

}  // namespace play
