/*
 * Draws polygons into byte-per-pixel coverage with cairo, then measures or softens that coverage,
 * and separately resamples textures and wraps finished pixels as new ones. A plane from
 * rasterizePolygon can go to insideDistances, blurPlane or sample; combining the results into
 * colours is left to the caller. Bad sizes come back as empty results or null, so callers must
 * check before indexing. The functions keep no state of their own, but createTextureAtScale
 * briefly changes the global content scale factor.
 */
#include "engine/render/CoveragePlane.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/base/ContentScale.h"
#include "engine/render/Image.h"
#include "engine/render/detail/TextureSurface.h"

namespace engine {

namespace {

bool validSize(int width, int height) {
    return width > 0 && height > 0 && width <= Image::kMaxSide && height <= Image::kMaxSide;
}

// One horizontal then one vertical running-sum pass of a box 2r+1 wide.
void boxPass(std::vector<std::uint8_t>& a, int width, int height, int r, bool horizontal) {
    // One call blurs in one direction. A line is a row or a column, and step is the distance
    // between its neighbouring pixels in the array: 1 along a row, width down a column.
    const int lines = horizontal ? height : width, length = horizontal ? width : height;
    const int step = horizontal ? 1 : width;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(length));
    const int span = 2 * r + 1;
    for (int l = 0; l < lines; ++l) {
        std::uint8_t* base = a.data() + (horizontal ? l * width : l);
        // Averages are written over the source, while the window still has to subtract the old
        // values, so these are read from a copy.
        for (int i = 0; i < length; ++i)
            line[std::size_t(i)] = base[i * step];
        // The window around pixel 0. Positions beyond the line count as zero but still divide the
        // sum, so coverage fades at the plane's border.
        int sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += i >= 0 && i < length ? line[std::size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            // Adding half the span rounds to nearest: with r = 1, a lone 255 spreads as (255 + 1)
            // / 3 = 85 over three pixels. The sum is at most 255 x span, so the result fits a
            // byte.
            base[i * step] = std::uint8_t((sum + span / 2) / span);
            const int out = i - r, in = i + r + 1;
            if (out >= 0) sum -= line[std::size_t(out)];
            if (in < length) sum += line[std::size_t(in)];
        }
    }
}

}  // namespace

float CoveragePlane::sample(float x, float y) const {
    // Moves pixel centres onto whole numbers, so that floor finds the left and upper neighbours,
    // for negative positions too. Neighbours outside the plane read as 0: on a fully covered
    // plane, x = 0 mixes columns -1 and 0 equally and gives 0.5.
    x -= 0.5f;
    y -= 0.5f;
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const float tx = x - fx, ty = y - fy;
    const float top = at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx;
    const float bottom = at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx;
    return (top * (1 - ty) + bottom * ty) * (1.0f / 255);
}

CoveragePlane rasterizePolygon(int width, int height, std::span<const Vec2> points,
                               float strokeWidth) {
    CoveragePlane plane;
    if (!validSize(width, height) || points.size() < 3) return plane;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    // cairo reports failure through an error surface, not a null pointer, and that surface is
    // destroyed like a real one.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return plane;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_move_to(cr, points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i)
        cairo_line_to(cr, points[i].x, points[i].y);
    // Joins the last point to the first, so the caller need not repeat it and a stroke has no gap
    // there.
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    if (strokeWidth > 0) {
        // The polygon follows curves in small steps: bevel joins look the same and cost less.
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
        // The stroke is centred on the outline: a width of 4 reaches 2 pixels to each side, and
        // whatever passes the plane's edge is cut off.
        cairo_set_line_width(cr, strokeWidth);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    // Finishes pending drawing before the bytes are read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    plane.width = width;
    plane.height = height;
    plane.alpha.resize(std::size_t(width) * std::size_t(height));
    // Copied row by row because cairo may pad its rows, while the plane has no padding. The bytes
    // belong to the surface, which must live until the copy is done.
    for (int y = 0; y < height; ++y)
        std::memcpy(plane.alpha.data() + std::size_t(y) * std::size_t(width), data + y * stride,
                    std::size_t(width));
    cairo_surface_destroy(surface);
    return plane;
}

std::vector<float> insideDistances(const CoveragePlane& plane) {
    const int w = plane.width, h = plane.height;
    constexpr float kFar = 1e9f, kDiagonal = 1.41421356f;
    std::vector<float> d(plane.alpha.size(), 0.0f);
    // Outside pixels are half a pixel beyond the edge; a partly covered one lies on it.
    for (std::size_t i = 0; i < d.size(); ++i) {
        const int a = plane.alpha[i];
        // Coverage stands for the signed distance of the pixel's centre from the edge: 128 gives
        // about 0, and 64 about -0.25. Full pixels start far away and are lowered by the walks
        // below.
        d[i] = a == 0 ? -0.5f : a == 255 ? kFar : a / 255.0f - 0.5f;
    }
    const auto relax = [&](int x, int y, int dx, int dy, float step) {
        const int nx = x + dx, ny = y + dy;
        // Beyond the plane counts as outside.
        const float from =
            nx < 0 || ny < 0 || nx >= w || ny >= h ? -0.5f : d[std::size_t(ny * w + nx)];
        float& here = d[std::size_t(y * w + x)];
        // A full pixel beside an empty one gets -0.5 + 1 = 0.5, since its centre is half a pixel
        // inside. Beside a half-covered one it gets about 1.
        here = std::min(here, from + step);
    };
    // This walk carries distances from the left and from above, using neighbours it has already
    // settled; the reverse walk below brings them from the right and from below. Pixels that are
    // not full keep their starting value, as they mark the edge.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (plane.alpha[std::size_t(y * w + x)] != 255) continue;
            relax(x, y, -1, 0, 1);
            relax(x, y, 0, -1, 1);
            relax(x, y, -1, -1, kDiagonal);
            relax(x, y, 1, -1, kDiagonal);
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            if (plane.alpha[std::size_t(y * w + x)] != 255) continue;
            relax(x, y, 1, 0, 1);
            relax(x, y, 0, 1, 1);
            relax(x, y, 1, 1, kDiagonal);
            relax(x, y, -1, 1, kDiagonal);
        }
    // Clamped last, because the walks need the negative values as starting points.
    for (float& v : d)
        v = std::max(v, 0.0f);
    return d;
}

// Three passes spread coverage by up to 3 x radius pixels, so a shape needs that much empty margin
// to keep its whole shadow: 12 pixels for a radius of 4.
void blurPlane(CoveragePlane& plane, int radius) {
    if (radius <= 0 || plane.alpha.empty()) return;
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(plane.alpha, plane.width, plane.height, radius, true);
        boxPass(plane.alpha, plane.width, plane.height, radius, false);
    }
}

std::vector<std::uint32_t> resampleTexture(const Texture2D& source, const Rect& sourcePixels,
                                           int width, int height) {
    std::vector<std::uint32_t> pixels;
    // Written as a negated comparison so that a NaN size is refused as well.
    if (!validSize(width, height) || !(sourcePixels.size.width > 0) ||
        !(sourcePixels.size.height > 0))
        return pixels;
    pixels.assign(std::size_t(width) * std::size_t(height), 0);
    // cairo draws straight into the vector's memory, so the vector must not be resized while the
    // surface exists.
    cairo_surface_t* target =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                            CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(target);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(detail::textureSurface(source));
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    // Bilinear is enough unless the picture shrinks a lot; the box filter costs more.
    const double shrink =
        std::min(width / sourcePixels.size.width, height / sourcePixels.size.height);
    cairo_pattern_set_filter(pattern, shrink < 0.7 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR);
    // The pattern's matrix maps target pixels to source pixels.
    cairo_matrix_t m;
    // The scale applies to a point before the translation, despite the order of the calls. For a
    // source rectangle at x = 10, 40 wide, drawn 20 wide, target x = 5 maps to 10 + 5 x 2 = 20.
    cairo_matrix_init_translate(&m, sourcePixels.origin.x, sourcePixels.origin.y);
    cairo_matrix_scale(&m, sourcePixels.size.width / width, sourcePixels.size.height / height);
    cairo_pattern_set_matrix(pattern, &m);
    // Writes colour and alpha as they are instead of compositing them over the target.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    return pixels;
}

RefPtr<Texture2D> createTextureAtScale(int width, int height, std::vector<std::uint32_t> pixels,
                                       float pixelsPerUnit) {
    // Refuses zero, negative, NaN and infinite scales before the global factor is touched.
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return nullptr;
    std::optional<Image> image = Image::fromPixels(width, height, std::move(pixels), true);
    if (!image) return nullptr;
    // A texture takes its scale from the factor in effect when it is made (main thread only).
    const float previous = contentScaleFactor();
    setContentScaleFactor(pixelsPerUnit);
    RefPtr<Texture2D> texture = Texture2D::create(std::move(*image));
    // Put back at once, or textures created later would take this one's scale.
    setContentScaleFactor(previous);
    return texture;
}

}  // namespace engine
