#include "game/play/PieceImage.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/CoveragePlane.h"
#include "engine/render/Image.h"
#include "game/play/Piece.h"
#include "game/play/PieceShape.h"

namespace play {

namespace {

// The bevel: the piece shifted diagonally by these shares of the body uncovers a rim along the
// edges facing away; a few steps make it fade towards the inside.
constexpr float kBevelSteps[] = {0.011f, 0.021f, 0.035f, 0.053f};
constexpr float kLightPerStep = 0.13f;
constexpr float kShadePerStep = 0.10f;
// The outline inside the cut: a crisp line and a soft one behind it, in pixels at least.
constexpr float kLineShare = 0.012f, kMinLine = 1.0f, kLineAlpha = 0.6f;
constexpr float kSoftShare = 0.03f, kMinSoft = 2.0f, kSoftAlpha = 0.25f;
constexpr float kEdgeColour[] = {61, 53, 81};
// Halo blur and margin, as shares of the body.
constexpr float kShadowBlur = 0.05f, kGlowBlur = 0.03f, kHaloMargin = 0.2f;

// What the shape of one combination of sides does to every picture cut with it, per pixel:
// channel c becomes (v * keep / 256 + add[c]) * cover / 255. The bevel and the outline are
// colours laid over the picture, so each pixel's change is linear in the picture's value.
struct ShapePixel {
    std::uint16_t keep = 256;
    std::uint8_t add[3] = {0, 0, 0};
    std::uint8_t addAlpha = 0;
    std::uint8_t cover = 0;
};
struct ShapeArt {
    int width = 0, height = 0;
    std::vector<ShapePixel> pixels;
};

int edgeKey(const EDGE* edges) {
    return ((int(edges[0]) * 3 + int(edges[1])) * 3 + int(edges[2])) * 3 + int(edges[3]);
}

// Kept for the last few body sizes only: the start scale and a zoom or two are in use at once,
// and a sharp zoom's shapes are large.
constexpr std::size_t kKeptBodySizes = 2;

template <class Value>
class BySize {
  public:
    // The entry for (key, body); a body size not kept yet makes room by dropping the oldest.
    Value* find(int key, int body) {
        auto& bucket = bucketFor(body);
        const auto found = bucket.find(key);
        return found == bucket.end() ? nullptr : &found->second;
    }
    Value& put(int key, int body, Value value) {
        return bucketFor(body).insert_or_assign(key, std::move(value)).first->second;
    }
    void clear() { buckets_.clear(); }

  private:
    std::map<int, Value>& bucketFor(int body) {
        const auto found = std::find_if(buckets_.begin(), buckets_.end(),
                                        [body](const auto& b) { return b.first == body; });
        if (found != buckets_.end()) return found->second;
        if (buckets_.size() == kKeptBodySizes) buckets_.erase(buckets_.begin());
        return buckets_.emplace_back(body, std::map<int, Value>{}).second;
    }
    std::vector<std::pair<int, std::map<int, Value>>> buckets_;
};

// Never destroyed: a scene still alive at exit empties them from its destructor.
BySize<std::unique_ptr<ShapeArt>>& shapes() {
    static auto* kept = new BySize<std::unique_ptr<ShapeArt>>;
    return *kept;
}

// Keyed by halo kind and sides.
BySize<engine::RefPtr<engine::Texture2D>>& halos() {
    static auto* kept = new BySize<engine::RefPtr<engine::Texture2D>>;
    return *kept;
}

std::unique_ptr<ShapeArt> makeShape(const EDGE* edges, int width, int height, float body) {
    const std::vector<engine::Vec2> outline = pieceOutline(edges, body);
    const engine::CoveragePlane mask = engine::rasterizePolygon(width, height, outline);
    if (mask.alpha.empty()) return nullptr;
    // The lines run inside the cut at a distance from it, so they have the same width all
    // round, knobs and straight sides alike.
    const std::vector<float> inside = engine::insideDistances(mask);
    const float line = std::max(kMinLine, body * kLineShare);
    const float soft = std::max(kMinSoft, body * kSoftShare);
    int shifts[std::size(kBevelSteps)];
    for (std::size_t k = 0; k < std::size(kBevelSteps); ++k)
        shifts[k] = std::max(1, int(std::lround(kBevelSteps[k] * body)));

    auto art = std::make_unique<ShapeArt>();
    art->width = width;
    art->height = height;
    art->pixels.resize(mask.alpha.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y * width + x);
            ShapePixel& out = art->pixels[i];
            out.cover = mask.alpha[i];
            if (out.cover == 0) continue;
            int uncovered = 0;
            float light = 0, shade = 0;
            for (int d : shifts) {
                const int before = mask.at(x - d, y - d), after = mask.at(x + d, y + d);
                uncovered += (255 - before) + (255 - after);
                light += kLightPerStep * float(255 - before) / 255;
                shade += kShadePerStep * float(255 - after) / 255;
            }
            // Deep inside, away from the outline and the bevel: the picture as it is.
            if (uncovered == 0 && inside[i] > soft + 1) continue;
            light = std::min(light, 1.0f);
            shade = std::min(shade, 1.0f);
            const float a = kLineAlpha * std::clamp(line + 0.5f - inside[i], 0.0f, 1.0f);
            const float b = kSoftAlpha * std::clamp(soft + 0.5f - inside[i], 0.0f, 1.0f);
            const float edge = a + b * (1 - a);
            // v -> v + (255 - v) light -> towards the edge colour by shade, then by edge.
            const float keep = (1 - light) * (1 - shade) * (1 - edge);
            out.keep = std::uint16_t(std::lround(keep * 256));
            for (int c = 0; c < 3; ++c) {
                const float e = kEdgeColour[c];
                const float add = ((255 * light) * (1 - shade) + e * shade) * (1 - edge) + e * edge;
                out.add[c] = std::uint8_t(std::clamp(std::lround(add), 0l, 255l));
            }
            out.addAlpha = std::uint8_t(std::lround(255 * std::max({light, shade, edge})));
        }
    }
    return art;
}

const ShapeArt* shapeFor(const EDGE* edges, int width, int height, int body) {
    auto& kept = shapes();
    if (auto* found = kept.find(edgeKey(edges), body)) return found->get();
    return kept.put(edgeKey(edges), body, makeShape(edges, width, height, float(body))).get();
}

// Pixels of a third of the body and of the frame's sides at `scale` pixels per unit.
struct FramePixels {
    int third = 0, width = 0, height = 0;
};
FramePixels framePixels(const EDGE* edges, float bodyUnits, float scale) {
    const int third = int(std::lround(scale * bodyUnits * kKnobShare));
    const engine::Size units = pieceFrameUnits(edges);
    return {third, int(std::lround(units.width * 3)) * third,
            int(std::lround(units.height * 3)) * third};
}

// x / 255, rounded, for x up to 255 * 255.
std::uint32_t div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

std::uint32_t composePixel(std::uint32_t picture, const ShapePixel& shape) {
    if (shape.cover == 0) return 0;
    const std::uint32_t cover = shape.cover;
    // Channels of premultiplied ARGB: blue at the bottom; add[] is red, green, blue.
    const auto channel = [&](int shift, std::uint32_t add) {
        const std::uint32_t v = (((picture >> shift) & 0xFF) * shape.keep >> 8) + add;
        return div255(std::min(v, 255u) * cover) << shift;
    };
    const std::uint32_t alpha = picture >> 24;
    const std::uint32_t a =
        div255(std::min(255u, alpha + div255((255 - alpha) * shape.addAlpha)) * cover);
    return a << 24 | channel(16, shape.add[0]) | channel(8, shape.add[1]) |
           channel(0, shape.add[2]);
}

}  // namespace

float pieceComposeScale(float wanted, float bodyUnits) {
    if (!(wanted > 0) || !(bodyUnits > 0)) return 0;
    const float third = std::max(2.0f, std::round(wanted * bodyUnits * kKnobShare));
    return third / (bodyUnits * kKnobShare);
}

engine::RefPtr<engine::Texture2D> composePieceImage(const PieceCutout& cut, float pixelsPerUnit) {
    const float bodyUnits = cut.bodyUnits;
    const EDGE* edges = cut.edges;
    const float scale = pieceComposeScale(pixelsPerUnit, bodyUnits);
    if (!cut.picture || !edges || !(scale > 0) || !(cut.pointsPerUnit > 0)) return nullptr;
    const auto [third, width, height] = framePixels(edges, bodyUnits, scale);
    const int body = 3 * third;
    const engine::Size units = pieceFrameUnits(edges);
    const ShapeArt* art = shapeFor(edges, width, height, body);
    if (!art) return nullptr;

    // The frame's area of the picture, in its pixels.
    const float toPixels = cut.pointsPerUnit * bodyUnits * cut.picture->contentScale();
    const engine::Rect source(cut.origin * cut.picture->contentScale(),
                              engine::Size(units.width * toPixels, units.height * toPixels));
    std::vector<std::uint32_t> pixels =
        engine::resampleTexture(*cut.picture, source, width, height);
    if (pixels.empty()) return nullptr;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = composePixel(pixels[i], art->pixels[i]);
    return engine::createTextureAtScale(width, height, std::move(pixels), scale);
}

engine::Size pieceImageSize(const EDGE* edges, float bodyUnits, float pixelsPerUnit) {
    const float scale = pieceComposeScale(pixelsPerUnit, bodyUnits);
    if (!edges || !(scale > 0)) return {};
    const FramePixels frame = framePixels(edges, bodyUnits, scale);
    // Nothing larger than a texture may be: composing it would fail.
    if (frame.width < 1 || frame.height < 1 || frame.width > engine::Image::kMaxSide ||
        frame.height > engine::Image::kMaxSide)
        return {};
    // As a texture of these pixels at this scale measures itself.
    return {float(frame.width) / scale, float(frame.height) / scale};
}

engine::RefPtr<engine::Texture2D> pieceHaloImage(Halo halo, const EDGE* edges, float bodyUnits,
                                                 float pixelsPerUnit) {
    const float scale = pieceComposeScale(pixelsPerUnit / 2, bodyUnits);
    if (!(scale > 0)) return nullptr;
    const int third = int(std::lround(scale * bodyUnits * kKnobShare));
    const int body = 3 * third;
    const int key = edgeKey(edges) * 2 + int(halo);
    auto& kept = halos();
    if (auto* found = kept.find(key, body)) return *found;

    const engine::Size units = pieceFrameUnits(edges);
    const int margin = std::max(2, int(std::lround(kHaloMargin * body)));
    const int width = int(std::lround(units.width * 3)) * third + 2 * margin;
    const int height = int(std::lround(units.height * 3)) * third + 2 * margin;
    std::vector<engine::Vec2> outline = pieceOutline(edges, float(body));
    for (engine::Vec2& p : outline)
        p += engine::Vec2(float(margin), float(margin));
    engine::CoveragePlane plane = engine::rasterizePolygon(width, height, outline);
    if (plane.alpha.empty()) return nullptr;
    const float blur = halo == Halo::Shadow ? kShadowBlur : kGlowBlur;
    engine::blurPlane(plane, std::max(1, int(std::lround(blur * body / 2))));
    const std::uint32_t white = halo == Halo::Glow ? 0x010101u : 0;
    std::vector<std::uint32_t> pixels(plane.alpha.size());
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint32_t(plane.alpha[i]) * (0x01000000u + white);
    engine::RefPtr<engine::Texture2D> texture =
        engine::createTextureAtScale(width, height, std::move(pixels), scale);
    if (texture) kept.put(key, body, texture);
    return texture;
}

void releasePieceArt() {
    shapes().clear();
    halos().clear();
}

}  // namespace play
