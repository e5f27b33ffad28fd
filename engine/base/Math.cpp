/*
 * Builds bounding boxes and composes, inverts and applies affine maps in float arithmetic,
 * returning new values and changing no operand.
 */
#include "engine/base/Math.h"

#include <algorithm>

namespace engine {

Rect Rect::unionWith(const Rect& r) const {
    const float x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
    const float x1 = std::max(maxX(), r.maxX()), y1 = std::max(maxY(), r.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::rotation(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

Rect AffineTransform::apply(const Rect& r) const {
    // Under rotation any corner can become an extreme, so all four are mapped.
    const Vec2 p[4] = {apply(Vec2(r.minX(), r.minY())), apply(Vec2(r.maxX(), r.minY())),
                       apply(Vec2(r.minX(), r.maxY())), apply(Vec2(r.maxX(), r.maxY()))};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Matrix product with f applied first: a translation by (5, 0) after a scaling by 2 maps x = 3 to
// 11, whereas the other order gives 16.
AffineTransform AffineTransform::after(const AffineTransform& f) const {
    return {a * f.a + c * f.b, b * f.a + d * f.b,        a * f.c + c * f.d,
            b * f.c + d * f.d, a * f.tx + c * f.ty + tx, b * f.tx + d * f.ty + ty};
}

AffineTransform AffineTransform::inverted() const {
    const float det = a * d - b * c;
    // A singular transform, such as a scaling by 0, yields the identity instead of dividing by
    // zero.
    if (det == 0) return identity();
    const float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

}  // namespace engine
