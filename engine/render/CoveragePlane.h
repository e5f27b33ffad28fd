#pragma once

// One byte of coverage per pixel, for shapes the game cuts at run time: a polygon filled or
// stroked with antialiasing, blurred for a soft shadow, and the few pixel operations that turn
// such planes and a picture into a texture of any resolution.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct CoveragePlane {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;  // rows top first, no padding

    std::uint8_t at(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : alpha[std::size_t(y * width + x)];
    }
    // Bilinear coverage at a point in pixel units (pixel centres at .5), 0 to 1.
    float sample(float x, float y) const;
};

// The coverage of the closed polygon `points` (pixel coordinates, y down) on a width x height
// plane; `strokeWidth` > 0 strokes the outline with that width (bevel joins) instead of filling.
// An empty plane for a size outside 1..Image::kMaxSide.
CoveragePlane rasterizePolygon(int width, int height, std::span<const Vec2> points,
                               float strokeWidth = 0);

// For every pixel, how far its centre lies inside the shape's edge, in pixels (0 outside):
// from the antialiased coverage along the edge, carried inwards by a two-pass chamfer walk
// (within a few percent of the true distance in any direction).
std::vector<float> insideDistances(const CoveragePlane& plane);

// Box blur in place, three passes (close to a gaussian of about `radius` pixels).
void blurPlane(CoveragePlane& plane, int radius);

// The pixels of `sourcePixels` (a rectangle of the texture's pixels, y down) resampled onto
// width x height pixels: premultiplied ARGB rows, top first. Edges repeat outward, so a
// rectangle that reaches past the texture does not fade at its border. Empty on a bad size.
std::vector<std::uint32_t> resampleTexture(const Texture2D& source, const Rect& sourcePixels,
                                           int width, int height);

// A texture that takes `pixels` (premultiplied ARGB, width x height, top row first) and shows at
// `pixelsPerUnit` pixels per design unit, whatever the content scale factor. Null on a bad size.
RefPtr<Texture2D> createTextureAtScale(int width, int height, std::vector<std::uint32_t> pixels,
                                       float pixelsPerUnit);

}  // namespace engine
