/*
 * Supplies the picture styles with seeded random numbers, colours, cairo paths, painted fills and
 * whole-surface pixel passes. ellipsePath, blobPath, leafPath and ridgePath only leave a path on
 * the context, so the caller sets a colour and then fills, clips or strokes; verticalGradient,
 * glow, sideLight, cloud and sprinkle paint at once. Random helpers advance the caller's Rng by
 * reference, so adding or removing one draw changes everything drawn after it. addGrain,
 * stretchContrast and rotateHue edit the finished pixels in place, after the vector drawing is
 * done.
 */
#include "assets/art/PictureKit.h"

#include <algorithm>
#include <cmath>

namespace assets::pic {

// The state moves by a fixed odd step, so it runs through all 64-bit values before repeating; the
// shifts and multiplications then scramble a copy. Changing a constant here changes every seeded
// picture.
uint64_t Rng::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The top 53 bits, as many as a double holds exactly, are divided by 2^53, giving a fraction from
// 0 up to but not including 1.
double Rng::uniform(double lo, double hi) {
    const double unit = static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
    return lo + (hi - lo) * unit;
}

// An empty or reversed interval returns lo without taking a number from the stream. Otherwise
// range(5, 8) has span 4, the remainder is 0..3 and the result 5..8.
int Rng::range(int lo, int hi) {
    if (hi <= lo) return lo;
    const auto span = static_cast<uint64_t>(hi - lo) + 1;
    return lo + static_cast<int>(next() % span);
}

Rgb hex(uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}

// Callers may pass hues outside 0..360: the double fmod turns -30 into 330 and 390 into 30. For
// 330 the sector i is 5 and f is 0.5, so full saturation and value give (1, 0, 0.5). Saturation
// and value are clamped instead of wrapped.
Rgb hsv(double h, double s, double v) {
    h = std::fmod(std::fmod(h, 360.0) + 360.0, 360.0) / 60.0;
    s = std::clamp(s, 0.0, 1.0);
    v = std::clamp(v, 0.0, 1.0);
    const int i = static_cast<int>(h) % 6;
    const double f = h - std::floor(h);
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

// t is not clamped: 0 gives a, 1 gives b, and values outside that range overshoot past the two
// colours.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighten(Rgb c, double t) {
    return mix(c, {1, 1, 1}, t);
}
Rgb darken(Rgb c, double t) {
    return mix(c, {0, 0, 0}, t);
}

// Takes three numbers from the stream. The hue may leave 0..360 and the other two may leave 0..1,
// because hsv wraps the one and clamps the others.
Rgb jitter(Rng& rng, double hue, double hueSpread, double s0, double s1, double v0, double v1) {
    return hsv(hue + rng.uniform(-hueSpread, hueSpread), rng.uniform(s0, s1), rng.uniform(v0, v1));
}

void setColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void verticalGradient(cairo_t* cr, double x, double y, double w, double h, const Stops& stops) {
    // The gradient line is vertical, so its x coordinates do not matter; stop positions are
    // fractions of h, with 0 at y and 1 at y + h.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    for (const auto& [at, c] : stops)
        cairo_pattern_add_color_stop_rgb(p, at, c.r, c.g, c.b);
    // The context takes its own reference to the pattern, so the destroy below only gives up ours.
    cairo_set_source(cr, p);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void glow(cairo_t* cr, double x, double y, double r, Rgb c, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    // The outer stop keeps the same colour and drops only alpha, so the glow fades without
    // changing tint and leaves no visible rim at r.
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void sideLight(cairo_t* cr, double lightX, double y0, double y1, double alpha) {
    // Only the side of the middle counts, not how far out the light is: lightX 80 and 290 give the
    // same result. The gradient starts at the lit edge, is fully clear at the centre line and
    // darkens towards the opposite edge.
    const bool fromLeft = lightX < kUnits / 2;
    cairo_pattern_t* p =
        cairo_pattern_create_linear(fromLeft ? 0 : kUnits, 0, fromLeft ? kUnits : 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.97, 0.93, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.239, 0.208, 0.318, alpha);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, y0, kUnits, y1 - y0);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The unit circle is built under the scaled transform, and the restore then drops that transform
// but keeps the path, so a later stroke has an even width. rx and ry must not be zero, since cairo
// rejects a scale that cannot be inverted.
void ellipsePath(cairo_t* cr, double x, double y, double rx, double ry, double angle) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// The points sit at equal angles and only their distance varies: r 50 with wobble 0.2 puts them 40
// to 60 from the centre. lobes must be at least 1, because the first point is read
// unconditionally.
void blobPath(cairo_t* cr, Rng& rng, double x, double y, double r, double wobble, int lobes) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < lobes; ++i) {
        const double a = 2 * M_PI * i / lobes;
        const double rr = r * (1 + rng.uniform(-wobble, wobble));
        pts.push_back({x + rr * std::cos(a), y + rr * std::sin(a)});
    }
    // Catmull-Rom through the points, as cubic Béziers, for a smooth closed outline.
    const auto n = pts.size();
    cairo_new_sub_path(cr);
    cairo_move_to(cr, pts[0].first, pts[0].second);
    for (size_t i = 0; i < n; ++i) {
        // Indices wrap so that the outline closes smoothly; n is added before subtracting 1
        // because i is unsigned and starts at 0.
        const auto& p0 = pts[(i + n - 1) % n];
        const auto& p1 = pts[i];
        const auto& p2 = pts[(i + 1) % n];
        const auto& p3 = pts[(i + 2) % n];
        // The tangent at a point is half the vector between its neighbours, and a Bézier handle is
        // a third of the tangent, hence the division by 6.
        cairo_curve_to(cr, p1.first + (p2.first - p0.first) / 6,
                       p1.second + (p2.second - p0.second) / 6,
                       p2.first - (p3.first - p1.first) / 6,
                       p2.second - (p3.second - p1.second) / 6, p2.first, p2.second);
    }
    cairo_close_path(cr);
}

void leafPath(cairo_t* cr, double x, double y, double len, double wid, double angle) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 0, 0);
    // The handles reach beyond wid because a cubic does not touch them: halfway along, the edge is
    // 3/8 x (1.3 + 1.1) = 0.9 wid from the axis.
    cairo_curve_to(cr, len * 0.3, -wid * 1.3, len * 0.7, -wid * 1.1, len, 0);
    cairo_curve_to(cr, len * 0.7, wid * 1.1, len * 0.3, wid * 1.3, 0, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// Five waves of falling height are summed, so the line stays within amplitude x (1 + 1/2 + 1/3 +
// 1/4 + 1/5), about 2.28 x amplitude, of baseY. Higher roughness packs more waves into the width.
// Any pending path is discarded.
void ridgePath(cairo_t* cr, Rng& rng, double baseY, double amplitude, double roughness) {
    double phase[5], freq[5], amp[5];
    for (int k = 0; k < 5; ++k) {
        phase[k] = rng.uniform(0, 2 * M_PI);
        freq[k] = (k + 1) * rng.uniform(0.8, 1.6) * roughness;
        amp[k] = amplitude / (k + 1);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, -5, kUnits + 5);
    // The outline overruns the picture by a few units on both sides and below, so its closing
    // edges stay out of sight.
    for (int x = -5; x <= kUnits + 5; x += 3) {
        double y = baseY;
        for (int k = 0; k < 5; ++k)
            y += amp[k] * std::sin(x / kUnits * 2 * M_PI * freq[k] + phase[k]);
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, kUnits + 5, kUnits + 5);
    cairo_close_path(cr);
}

void cloud(cairo_t* cr, Rng& rng, double x, double y, double w, Rgb tint, double alpha) {
    const int puffs = rng.range(5, 8);
    // All shadow puffs are painted before the first bright one, so no shadow falls on top of a
    // bright puff. The second pass draws fresh random positions, so the shadows are not exact
    // copies.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < puffs; ++i) {
            const double px = x + (i - puffs / 2.0) * w / puffs + rng.uniform(-6, 6);
            const double r = w / puffs * rng.uniform(0.9, 1.6);
            const double py = y - r * 0.3 + rng.uniform(-6, 6);
            if (pass == 0) {
                setColor(cr, darken(tint, 0.15), 0.55 * alpha);
                circlePath(cr, px + 3, py + 5, r);
            } else {
                setColor(cr, tint, 0.85 * alpha);
                circlePath(cr, px, py, r);
            }
            cairo_fill(cr);
        }
    }
    for (int i = 0; i < puffs * 3; ++i) {  // soft dabs of light and shade inside the cloud
        setColor(cr, rng.chance(0.6) ? lighten(tint, 0.5) : darken(tint, 0.12), 0.35 * alpha);
        circlePath(cr, x + rng.uniform(-w / 2, w / 2), y + rng.uniform(-w * 0.25, w * 0.1),
                   w * rng.uniform(0.04, 0.1));
        cairo_fill(cr);
    }
}

void skyClouds(cairo_t* cr, Rng& rng, double y0, double y1, Rgb tint, double alpha) {
    // One small cloud per block of sky, so no stretch of it is left plain.
    constexpr double kBlockW = 110, kBlockH = 70;
    // Blocks start half a width left of the picture to cover its edge. A cloud may sit up to one
    // block below its row start: for a band 0..200 the rows are 0, 70 and 140, so the lowest
    // centre is near 210.
    for (double y = y0; y < y1; y += kBlockH) {
        for (double x = -kBlockW / 2; x < kUnits; x += kBlockW) {
            if (rng.chance(0.05)) continue;
            cloud(cr, rng, x + rng.uniform(0, kBlockW), y + rng.uniform(0, kBlockH),
                  rng.uniform(25, 70), tint, alpha * rng.uniform(0.5, 1));
        }
    }
}

// One offset is shared by the three channels of a pixel, so the grain changes brightness more than
// hue. amount 3 gives span 7 and offsets -3..3; it must not be negative. Alpha is forced to
// opaque.
void addGrain(cairo_surface_t* surface, uint64_t seed, int amount) {
    // Pending cairo drawing must reach the memory before it is edited directly, and the mark_dirty
    // at the end tells cairo that the pixels changed.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    Rng rng(seed ^ 0xA5A5A5A5ull);
    const int span = 2 * amount + 1;
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by the stride in bytes, which may be larger than four times the width.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint64_t bits = rng.next();
            const int d = static_cast<int>(bits % static_cast<uint64_t>(span)) - amount;
            uint32_t p = row[x];
            auto ch = [&](int shift) {
                const int v = std::clamp(static_cast<int>((p >> shift) & 255u) + d, 0, 255);
                return static_cast<uint32_t>(v) << shift;
            };
            row[x] = 0xFF000000u | ch(16) | ch(8) | ch(0);
        }
    }
    cairo_surface_mark_dirty(surface);
}

void stretchContrast(cairo_surface_t* surface, double saturation) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    size_t histogram[256] = {};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = data + static_cast<size_t>(y) * stride + x * 4;
            // The weights add up to 256, so the shifted sum stays within 0..255 and is a valid
            // index. Bytes 2, 1 and 0 are red, green and blue in a little-endian ARGB32 pixel.
            ++histogram[(p[2] * 77 + p[1] * 150 + p[0] * 29) >> 8];
        }
    const size_t total = static_cast<size_t>(w) * h, cut = total / 100;
    int lo = 0, hi = 255;
    // The condition both adds a level and tests it, so lo stops at the first level where the
    // running count exceeds one percent. For 300 x 300 pixels the cut is 900. The second loop does
    // the same from the bright end.
    for (size_t sum = 0; lo < 255 && (sum += histogram[lo]) <= cut;)
        ++lo;
    for (size_t sum = 0; hi > 0 && (sum += histogram[hi]) <= cut;)
        --hi;
    if (hi - lo < 16) hi = std::min(255, lo + 16);
    const double scale = 255.0 / (hi - lo);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = data + static_cast<size_t>(y) * stride + x * 4;
            const double grey = (p[2] * 77 + p[1] * 150 + p[0] * 29) / 256.0;
            for (int c = 0; c < 3; ++c) {
                // Saturation comes first, then the levels. With grey 120, channel 200 and
                // saturation 1.15, v is 212; with lo 20 and hi 220 the scale is 1.275 and the
                // stored value 245.
                const double v = grey + (p[c] - grey) * saturation;
                p[c] = static_cast<unsigned char>(std::clamp((v - lo) * scale, 0.0, 255.0) + 0.5);
            }
            p[3] = 255;
        }
    cairo_surface_mark_dirty(surface);
}

void rotateHue(cairo_surface_t* surface, double degrees) {
    // Rotation about the grey axis in RGB space: cheap, and it keeps lightness close.
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    // Each matrix row sums to 1, so greys stay as they are. At 120 degrees k and r3 are both 0.5
    // and the channels simply swap places: pure red becomes pure green.
    const double k = (1 - c) / 3, r3 = std::sqrt(1.0 / 3) * s;
    const double m[3][3] = {
        {c + k, k - r3, k + r3}, {k + r3, c + k, k - r3}, {k - r3, k + r3, c + k}};
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = data + static_cast<size_t>(y) * stride + x * 4;
            // All three channels are copied first, because each output needs the old value of
            // every input and the pixel is overwritten in place.
            const double rgb[3] = {static_cast<double>(p[2]), static_cast<double>(p[1]),
                                   static_cast<double>(p[0])};
            for (int row = 0; row < 3; ++row) {
                const double v = m[row][0] * rgb[0] + m[row][1] * rgb[1] + m[row][2] * rgb[2];
                // Strong colours can rotate out of the 0..255 range and are clamped there, so
                // turning back does not always restore them.
                p[2 - row] = static_cast<unsigned char>(std::clamp(v, 0.0, 255.0) + 0.5);
            }
        }
    cairo_surface_mark_dirty(surface);
}

void sprinkle(cairo_t* cr, Rng& rng, int count, double r0, double r1, double hue, double spread,
              double alpha) {
    for (int i = 0; i < count; ++i) {
        setColor(cr, jitter(rng, hue, spread, 0.3, 0.9, 0.6, 1.0), alpha * rng.uniform(0.5, 1.0));
        circlePath(cr, rng.uniform(0, kUnits), rng.uniform(0, kUnits), rng.uniform(r0, r1));
        cairo_fill(cr);
    }
}

}  // namespace assets::pic
