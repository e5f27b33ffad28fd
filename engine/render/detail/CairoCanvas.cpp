// CairoCanvas: blend functions as cairo operators, textures through clipped paints, stencil
// layers, and the cache of prepared texture copies.

#include "engine/render/detail/CairoCanvas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/detail/TextureSurface.h"

namespace engine::detail {

namespace {

cairo_matrix_t toCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

// A node scaled to zero (a dialog box before it pops up) or moved by a non-finite value covers no
// pixel; handing its matrix to cairo would put the context into an error state that spoils every
// later draw of the frame, so such draws are skipped.
bool coversPixels(const AffineTransform& t) {
    const float det = t.a * t.d - t.b * t.c;
    return std::isfinite(det) && std::isfinite(t.tx) && std::isfinite(t.ty) &&
           std::fabs(det) > 1e-12f;
}

bool hasStraightAxes(const AffineTransform& t) {
    constexpr float eps = 1e-4f;
    return (std::fabs(t.b) < eps && std::fabs(t.c) < eps) ||
           (std::fabs(t.a) < eps && std::fabs(t.d) < eps);
}

// How one blend function is carried out: the operator, and what the source needs first.
struct BlendPlan {
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    // The source factor is SRC_ALPHA: premultiplied texels are weighted by their alpha again.
    bool straight = false;
    // The operator replaces or masks the destination, so opacity cannot be applied as a paint
    // alpha (cairo would mix in the old destination) and is baked into the source.
    bool bakeOpacity = false;
};

BlendPlan planFor(BlendFunc blend) {
    using B = BlendFunc;
    if (blend.dst == B::ZERO) {
        if (blend.src == B::ONE) return {CAIRO_OPERATOR_SOURCE, false, true};
        if (blend.src == B::DST_ALPHA) return {CAIRO_OPERATOR_IN, false, true};
        if (blend.src == B::SRC_ALPHA) return {CAIRO_OPERATOR_SOURCE, true, true};
    }
    if (blend.dst == B::ONE) return {CAIRO_OPERATOR_ADD, blend.src == B::SRC_ALPHA, false};
    return {CAIRO_OPERATOR_OVER, blend.src == B::SRC_ALPHA, false};
}

std::uint8_t mul255(unsigned a, unsigned b) {
    return static_cast<std::uint8_t>((a * b + 127) / 255);
}

// Frames that copies for the frame buffer outlive their last use: a resting node is drawn again
// only when something near it changes.
constexpr std::uint64_t kFrameBufferCopyFrames = 120;

}  // namespace

namespace {

// A copy stays good while its texture lives and its pixels were not drawn again since.
bool isCurrentCopy(const WeakRef<Texture2D>& source, std::uint64_t version,
                   const Texture2D& texture) {
    return source.get() == &texture && version == texture.contentId();
}

// Paints the `src` pixels of `source` (whose pixel (0, 0) lies at originX, originY) through
// `toCopy` into a copy, replacing what was there; only inside `limit` (copy pixels) when given.
void paintIntoCopy(cairo_surface_t* copy, cairo_surface_t* source, double originX, double originY,
                   const AffineTransform& toCopy, const Rect& src, cairo_filter_t filter,
                   double alpha, const PixelRect* limit) {
    cairo_t* cr = cairo_create(copy);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    if (limit) {
        cairo_rectangle(cr, limit->x, limit->y, limit->width, limit->height);
        cairo_clip(cr);
    }
    const cairo_matrix_t m = toCairo(toCopy);
    cairo_set_matrix(cr, &m);
    cairo_rectangle(cr, src.minX(), src.minY(), src.size.width, src.size.height);
    cairo_clip(cr);
    cairo_set_source_surface(cr, source, originX, originY);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (alpha >= 1)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, alpha);
    cairo_destroy(cr);
    cairo_surface_flush(copy);
}

}  // namespace

std::size_t CairoCanvas::CopyKeyHash::operator()(const CopyKey& k) const {
    std::size_t h = std::hash<const void*>()(k.texture);
    for (std::uint64_t v : {std::uint64_t(k.x) << 32 | std::uint32_t(k.y),
                            std::uint64_t(k.width) << 32 | std::uint32_t(k.height),
                            std::uint64_t(k.rgba) << 1 | k.straight})
        h ^= std::hash<std::uint64_t>()(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

std::size_t CairoCanvas::PlacedKeyHash::operator()(const PlacedKey& k) const {
    std::size_t h = CopyKeyHash()(k.copy);
    for (std::int32_t v : {k.a, k.b, k.c, k.d, k.fx, k.fy})
        h ^= std::hash<std::int32_t>()(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

CairoCanvas::CairoCanvas(cairo_surface_t* surface, const AffineTransform& worldToDevice)
    : cr_(cairo_create(surface)), surface_(surface), worldToDevice_(worldToDevice) {
    // Quads get hard edges, as on a GPU: a pixel is inside when its centre is.
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
}

CairoCanvas::~CairoCanvas() {
    dropCopies(true);
    cairo_destroy(cr_);
}

void CairoCanvas::clear(const Color4B& color) {
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_reset_clip(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_, color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void CairoCanvas::beginDamage(const std::vector<PixelRect>& damage, const Color4B& color,
                              bool clear) {
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_reset_clip(cr_);
    for (const PixelRect& rect : damage)
        cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cr_);
    damageClip_ = true;
    if (!clear) return;
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_, color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void CairoCanvas::finish() {
    while (layerDepth_ > 0) {
        // An unbalanced layer is dropped onto the surface as it is.
        cairo_pop_group_to_source(cr_);
        cairo_paint(cr_);
        --layerDepth_;
    }
    while (clipDepth_ > 0)
        popClip();
    if (damageClip_) {
        cairo_restore(cr_);
        damageClip_ = false;
    }
    cairo_surface_flush(surface_);
    dropCopies(false);
    ++frame_;
}

void CairoCanvas::dropCopies(bool all) {
    const std::uint64_t lifetime = cachePlaced_ ? kFrameBufferCopyFrames : 1;
    auto sweep = [&](auto& map) {
        for (auto it = map.begin(); it != map.end();) {
            if (all || frame_ - it->second.lastFrame >= lifetime || it->second.source.expired()) {
                cairo_surface_destroy(it->second.surface);
                it = map.erase(it);
            } else {
                ++it;
            }
        }
    };
    sweep(copies_);
    sweep(placed_);
    // A sighting counts for the next frame only.
    for (auto it = seen_.begin(); it != seen_.end();)
        it = all || it->second != frame_ ? seen_.erase(it) : std::next(it);
}

const CairoCanvas::Copy* CairoCanvas::placedCopy(const Texture2D& texture, const CopyKey& copyKey,
                                                 cairo_surface_t* source, double originX,
                                                 double originY, const AffineTransform& toDevice,
                                                 double alpha) {
    // The copy is made at the draw's exact scale, turn and sub-pixel position, so that blitting
    // it leaves the pixels that drawing through the transform leaves, edges included; a copy is
    // reused while its node rests.
    auto exact = [](float v) { return std::bit_cast<std::int32_t>(v); };
    const float fracX = toDevice.tx - std::floor(toDevice.tx);
    const float fracY = toDevice.ty - std::floor(toDevice.ty);
    const PlacedKey key{copyKey,           exact(toDevice.a), exact(toDevice.b), exact(toDevice.c),
                        exact(toDevice.d), exact(fracX),      exact(fracY)};
    const int baseX = static_cast<int>(std::floor(toDevice.tx));
    const int baseY = static_cast<int>(std::floor(toDevice.ty));
    const AffineTransform linear{toDevice.a, toDevice.b, toDevice.c, toDevice.d, fracX, fracY};
    const Rect src(static_cast<float>(copyKey.x), static_cast<float>(copyKey.y),
                   static_cast<float>(copyKey.width), static_cast<float>(copyKey.height));
    auto it = placed_.find(key);
    if (it != placed_.end()) {
        Copy& copy = it->second;
        const bool samePlace = !copy.cut || (copy.baseX == baseX && copy.baseY == baseY);
        if (samePlace && isCurrentCopy(copy.source, copy.version, texture)) {
            copy.lastFrame = frame_;
            return &copy;
        }
        // A source partly redrawn since (a cached layer's picture) is painted again into the
        // copy where it changed, and the copy keeps serving.
        if (samePlace && copy.source.get() == &texture && texture.previousContentId() != 0 &&
            copy.version == texture.previousContentId()) {
            const AffineTransform toCopy =
                AffineTransform::translation(-static_cast<float>(copy.offsetX),
                                             -static_cast<float>(copy.offsetY))
                    .after(linear);
            const PixelRect whole{0, 0, cairo_image_surface_get_width(copy.surface),
                                  cairo_image_surface_get_height(copy.surface)};
            for (const PixelRect& changed : texture.lastChange()) {
                const Rect box = toCopy.apply(Rect(float(changed.x), float(changed.y),
                                                   float(changed.width), float(changed.height)));
                // A texel's filter reaches a pixel further.
                const int x0 = static_cast<int>(std::floor(box.minX())) - 1;
                const int y0 = static_cast<int>(std::floor(box.minY())) - 1;
                const int x1 = static_cast<int>(std::ceil(box.maxX())) + 1;
                const int y1 = static_cast<int>(std::ceil(box.maxY())) + 1;
                const PixelRect limit = PixelRect{x0, y0, x1 - x0, y1 - y0}.intersection(whole);
                if (!limit.empty())
                    paintIntoCopy(copy.surface, source, originX, originY, toCopy, src,
                                  textureFilter(texture), alpha, &limit);
            }
            copy.version = texture.contentId();
            copy.lastFrame = frame_;
            return &copy;
        }
        cairo_surface_destroy(copy.surface);
        placed_.erase(it);
    }
    // Only what was drawn the same way in the frame before is worth a copy: a moving or zooming
    // node would make one every frame and drop it.
    auto [sighting, first] = seen_.try_emplace(key, frame_);
    if (first || sighting->second == frame_) return nullptr;
    seen_.erase(sighting);
    const Rect box = linear.apply(src);
    const double left = std::floor(double(box.minX()) + 1e-3);
    const double top = std::floor(double(box.minY()) + 1e-3);
    const double right = std::ceil(double(box.maxX()) - 1e-3);
    const double bottom = std::ceil(double(box.maxY()) - 1e-3);
    // Only what lands in the frame: a picture larger than the frame (the board's background,
    // anything zoomed in) is copied for the part that shows.
    const double frameW = cairo_image_surface_get_width(surface_);
    const double frameH = cairo_image_surface_get_height(surface_);
    const double l = std::max(left, -double(baseX)), t = std::max(top, -double(baseY));
    const double r = std::min(right, frameW - baseX), b = std::min(bottom, frameH - baseY);
    if (!(r > l) || !(b > t)) return nullptr;  // nothing of it shows
    const bool cut = l != left || t != top || r != right || b != bottom;
    const int ox = static_cast<int>(l), oy = static_cast<int>(t);
    const int w = static_cast<int>(r - l), h = static_cast<int>(b - t);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    paintIntoCopy(surface, source, originX, originY,
                  AffineTransform::translation(-static_cast<float>(ox), -static_cast<float>(oy))
                      .after(linear),
                  src, textureFilter(texture), alpha, nullptr);
    Copy& copy = placed_[key];
    copy = Copy{WeakRef<Texture2D>(const_cast<Texture2D*>(&texture)),
                texture.contentId(),
                surface,
                frame_,
                ox,
                oy,
                cut,
                baseX,
                baseY};
    return &copy;
}

cairo_surface_t* CairoCanvas::preparedCopy(const Texture2D& texture, int x, int y, int width,
                                           int height, const Color3B& color,
                                           std::uint8_t bakedOpacity, bool straight) {
    const CopyKey key{&texture,
                      x,
                      y,
                      width,
                      height,
                      std::uint32_t(color.r) << 24 | std::uint32_t(color.g) << 16 |
                          std::uint32_t(color.b) << 8 | bakedOpacity,
                      straight};
    auto it = copies_.find(key);
    if (it != copies_.end()) {
        // A texture freed and another made at the same address, or the pixels redrawn.
        if (isCurrentCopy(it->second.source, it->second.version, texture)) {
            it->second.lastFrame = frame_;
            return it->second.surface;
        }
        cairo_surface_destroy(it->second.surface);
        copies_.erase(it);
    }
    cairo_surface_t* src = textureSurface(texture);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    cairo_surface_flush(src);
    const unsigned char* srcData = cairo_image_surface_get_data(src);
    const int srcStride = cairo_image_surface_get_stride(src);
    unsigned char* dstData = cairo_image_surface_get_data(copy);
    const int dstStride = cairo_image_surface_get_stride(copy);
    for (int row = 0; row < height; ++row) {
        const auto* in =
            reinterpret_cast<const std::uint32_t*>(srcData + (y + row) * srcStride) + x;
        auto* out = reinterpret_cast<std::uint32_t*>(dstData + row * dstStride);
        for (int col = 0; col < width; ++col) {
            const std::uint32_t p = in[col];
            unsigned a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            r = mul255(r, color.r);
            g = mul255(g, color.g);
            b = mul255(b, color.b);
            if (straight) {
                r = mul255(r, a);
                g = mul255(g, a);
                b = mul255(b, a);
            }
            r = mul255(r, bakedOpacity);
            g = mul255(g, bakedOpacity);
            b = mul255(b, bakedOpacity);
            a = mul255(a, bakedOpacity);
            out[col] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    cairo_surface_mark_dirty(copy);
    copies_[key] = Copy{WeakRef<Texture2D>(const_cast<Texture2D*>(&texture)), texture.contentId(),
                        copy, frame_};
    return copy;
}

void CairoCanvas::drawTexture(const Texture2D& texture, const Rect& sourcePixels,
                              const AffineTransform& textureToWorld, const Color3B& color,
                              std::uint8_t opacity, BlendFunc blend, Placement placement) {
    if (opacity == 0 && blend == kBlendAlphaPremultiplied) return;
    if (!(sourcePixels.size.width > 0) || !(sourcePixels.size.height > 0)) return;
    const BlendPlan plan = planFor(blend);
    cairo_surface_t* source = textureSurface(texture);
    double originX = 0, originY = 0;  // where the source surface's pixel (0, 0) lies
    double paintAlpha = opacity / 255.0;
    const bool needsCopy =
        color != Color3B::white() || plan.straight || (plan.bakeOpacity && opacity != 255);
    if (needsCopy) {
        // The covered pixels only, rounded out and kept inside the texture.
        const int x0 = std::max(0, static_cast<int>(std::floor(sourcePixels.minX())));
        const int y0 = std::max(0, static_cast<int>(std::floor(sourcePixels.minY())));
        const int x1 =
            std::min(texture.pixelWidth(), static_cast<int>(std::ceil(sourcePixels.maxX())));
        const int y1 =
            std::min(texture.pixelHeight(), static_cast<int>(std::ceil(sourcePixels.maxY())));
        if (x1 <= x0 || y1 <= y0) return;
        source = preparedCopy(texture, x0, y0, x1 - x0, y1 - y0, color,
                              plan.bakeOpacity ? opacity : 255, plan.straight);
        if (!source) return;
        originX = x0;
        originY = y0;
        if (plan.bakeOpacity) paintAlpha = 1;
    }
    const AffineTransform toDevice = placeOnDevice(worldToDevice_.after(textureToWorld), placement);
    if (!coversPixels(toDevice)) return;
    // A copy also takes the opacity in, so that a translucent picture at rest (a held piece's
    // shadow) is blitted without a mask.
    if (const Copy* placed = placedFor(texture, sourcePixels, toDevice, plan.op, color, opacity,
                                       plan.straight, source, originX, originY, paintAlpha)) {
        // Whole device pixels: the copy is already scaled and turned.
        const double dx = std::floor(toDevice.tx) + placed->offsetX;
        const double dy = std::floor(toDevice.ty) + placed->offsetY;
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        cairo_rectangle(cr_, dx, dy, cairo_image_surface_get_width(placed->surface),
                        cairo_image_surface_get_height(placed->surface));
        cairo_clip(cr_);
        cairo_set_source_surface(cr_, placed->surface, dx, dy);
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
        cairo_set_operator(cr_, plan.op);
        cairo_paint(cr_);
        cairo_restore(cr_);
        return;
    }
    cairo_save(cr_);
    const cairo_matrix_t m = toCairo(toDevice);
    cairo_set_matrix(cr_, &m);
    cairo_rectangle(cr_, sourcePixels.minX(), sourcePixels.minY(), sourcePixels.size.width,
                    sourcePixels.size.height);
    cairo_clip(cr_);
    cairo_set_source_surface(cr_, source, originX, originY);
    cairo_pattern_t* pattern = cairo_get_source(cr_);
    cairo_pattern_set_filter(pattern, textureFilter(texture));
    // Edge texels repeat, as with a GPU's clamp-to-edge, so quad borders stay crisp.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    // An opaque picture drawn whole over what is below replaces it: the same pixels, without
    // reading and blending the destination (a board background scaled over the whole frame).
    // Kept to quads whose clip is a set of whole pixels.
    const bool replaces = plan.op == CAIRO_OPERATOR_OVER && !needsCopy && paintAlpha >= 1 &&
                          !texture.hasAlpha() && hasStraightAxes(toDevice);
    cairo_set_operator(cr_, replaces ? CAIRO_OPERATOR_SOURCE : plan.op);
    if (paintAlpha >= 1)
        cairo_paint(cr_);
    else
        cairo_paint_with_alpha(cr_, paintAlpha);
    cairo_restore(cr_);
}

const CairoCanvas::Copy* CairoCanvas::placedFor(const Texture2D& texture, const Rect& sourcePixels,
                                                const AffineTransform& toDevice,
                                                cairo_operator_t op, const Color3B& color,
                                                std::uint8_t bakedOpacity, bool straight,
                                                cairo_surface_t* source, double originX,
                                                double originY, double alpha) {
    if (!cachePlaced_ || (op != CAIRO_OPERATOR_OVER && op != CAIRO_OPERATOR_ADD)) return nullptr;
    // The nearest texel is cheap to take every time, and a copy would round its choice apart
    // from drawing through the transform.
    if (texture.filter() == TextureFilter::Nearest) return nullptr;
    constexpr float eps = 1e-4f;
    if (!hasStraightAxes(toDevice)) return nullptr;
    // Already a plain blit.
    if (std::fabs(toDevice.a - 1) < eps && std::fabs(toDevice.d - 1) < eps &&
        std::fabs(toDevice.tx - std::round(toDevice.tx)) < eps &&
        std::fabs(toDevice.ty - std::round(toDevice.ty)) < eps)
        return nullptr;
    const int x = static_cast<int>(sourcePixels.minX()), y = static_cast<int>(sourcePixels.minY());
    const int w = static_cast<int>(sourcePixels.size.width);
    const int h = static_cast<int>(sourcePixels.size.height);
    if (x != sourcePixels.minX() || y != sourcePixels.minY() || w != sourcePixels.size.width ||
        h != sourcePixels.size.height)
        return nullptr;
    const CopyKey key{&texture,
                      x,
                      y,
                      w,
                      h,
                      std::uint32_t(color.r) << 24 | std::uint32_t(color.g) << 16 |
                          std::uint32_t(color.b) << 8 | bakedOpacity,
                      straight};
    return placedCopy(texture, key, source, originX, originY, toDevice, alpha);
}

void CairoCanvas::fillRect(const Rect& rect, const AffineTransform& toWorld, const Color4B& color,
                           BlendFunc blend) {
    if (!(rect.size.width > 0) || !(rect.size.height > 0)) return;
    const BlendPlan plan = planFor(blend);
    const AffineTransform toDevice = worldToDevice_.after(toWorld);
    if (!coversPixels(toDevice)) return;
    // A colour is straight alpha already, so SRC_ALPHA and ONE weigh it the same way here.
    cairo_save(cr_);
    const cairo_matrix_t m = toCairo(toDevice);
    cairo_set_matrix(cr_, &m);
    cairo_rectangle(cr_, rect.minX(), rect.minY(), rect.size.width, rect.size.height);
    cairo_clip(cr_);
    cairo_set_source_rgba(cr_, color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0);
    cairo_set_operator(cr_, plan.op);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void CairoCanvas::pushClipRect(const Rect& rect, const AffineTransform& toWorld) {
    cairo_save(cr_);
    const AffineTransform toDevice = worldToDevice_.after(toWorld);
    if (coversPixels(toDevice)) {
        const cairo_matrix_t m = toCairo(toDevice);
        cairo_set_matrix(cr_, &m);
        cairo_rectangle(cr_, rect.minX(), rect.minY(), std::max(0.0f, rect.size.width),
                        std::max(0.0f, rect.size.height));
    } else {
        cairo_rectangle(cr_, 0, 0, 0, 0);  // a clip of no area: nothing inside it shows
    }
    cairo_clip(cr_);
    cairo_identity_matrix(cr_);
    ++clipDepth_;
}

void CairoCanvas::popClip() {
    if (clipDepth_ == 0) return;
    cairo_restore(cr_);
    --clipDepth_;
}

void CairoCanvas::beginLayer() {
    cairo_push_group(cr_);
    ++layerDepth_;
}

void CairoCanvas::endLayerThroughStencil(const DrawList& stencil, float alphaThreshold,
                                         bool inverted) {
    if (layerDepth_ == 0) return;
    --layerDepth_;
    cairo_pattern_t* layer = cairo_pop_group(cr_);
    const int width = cairo_image_surface_get_width(surface_);
    const int height = cairo_image_surface_get_height(surface_);

    // The stencil is drawn like any content, then reduced to an on/off mask by its alpha.
    cairo_surface_t* drawn = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    if (cairo_surface_status(drawn) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_status(mask) == CAIRO_STATUS_SUCCESS) {
        {
            CairoCanvas stencilCanvas(drawn, worldToDevice_);
            stencilCanvas.drawList(stencil);
            stencilCanvas.finish();
        }
        // A threshold of 1 or more means "no alpha test": every touched pixel counts.
        const unsigned limit =
            alphaThreshold >= 1
                ? 0u
                : static_cast<unsigned>(std::clamp(alphaThreshold, 0.0f, 1.0f) * 255);
        const unsigned char* in = cairo_image_surface_get_data(drawn);
        const int inStride = cairo_image_surface_get_stride(drawn);
        unsigned char* out = cairo_image_surface_get_data(mask);
        const int outStride = cairo_image_surface_get_stride(mask);
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(in + y * inStride);
            unsigned char* dst = out + y * outStride;
            for (int x = 0; x < width; ++x) {
                const bool on = (row[x] >> 24) > limit;
                dst[x] = on != inverted ? 255 : 0;
            }
        }
        cairo_surface_mark_dirty(mask);
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        cairo_set_source(cr_, layer);
        cairo_mask_surface(cr_, mask, 0, 0);
        cairo_restore(cr_);
    }
    cairo_surface_destroy(mask);
    cairo_surface_destroy(drawn);
    cairo_pattern_destroy(layer);
}

}  // namespace engine::detail
