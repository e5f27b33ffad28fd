// FrameRecorder: the calls of a frame with their keys and device bounds; replay of the items that
// meet the damage.

#include "engine/render/detail/FrameRecord.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/render/DrawList.h"
#include "engine/render/Texture2D.h"

namespace engine::detail {

namespace {

// Folds one more word into a running key. The order of calls matters, so the same words mixed in
// another order give another key; the overloads below rely on this to chain whole structures.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    // splitmix64 of the running value and the next word
    std::uint64_t z = h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Keys compare floats by bit pattern, not by value, so 0.0 and -0.0 count as different. The 64-bit
// return type lets callers shift one float into the upper half and pack two into a word.
std::uint64_t bits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

std::uint64_t mix(std::uint64_t h, const Rect& r) {
    h = mix(h, bits(r.origin.x) << 32 | bits(r.origin.y));
    return mix(h, bits(r.size.width) << 32 | bits(r.size.height));
}

std::uint64_t mix(std::uint64_t h, const AffineTransform& t) {
    h = mix(h, bits(t.a) << 32 | bits(t.b));
    h = mix(h, bits(t.c) << 32 | bits(t.d));
    return mix(h, bits(t.tx) << 32 | bits(t.ty));
}

std::uint64_t mix(std::uint64_t h, const PixelRect& r) {
    // The step through 32 bits keeps a negative coordinate in its own half: y = -1 fills only the
    // low 32 bits, where a direct widening would set the upper half too and wipe out x.
    h = mix(h, std::uint64_t(std::uint32_t(r.x)) << 32 | std::uint32_t(r.y));
    return mix(h, std::uint64_t(std::uint32_t(r.width)) << 32 | std::uint32_t(r.height));
}

std::uint64_t mix(std::uint64_t h, BlendFunc blend) {
    return mix(h, std::uint64_t(blend.src) << 32 | blend.dst);
}

// The same test as the canvas: a transform that covers no pixel draws nothing.
bool coversPixels(const AffineTransform& t) {
    const float det = t.a * t.d - t.b * t.c;
    return std::isfinite(det) && std::isfinite(t.tx) && std::isfinite(t.ty) &&
           std::fabs(det) > 1e-12f;
}

// The whole pixels a device-space box may touch: rounded out, with a pixel to spare for
// filtering, and kept inside `limit`.
PixelRect pixelsOf(const Rect& box, const PixelRect& limit) {
    // Clamping before the casts below keeps huge coordinates within int range. A box from 10.2 to
    // 19.5 becomes 9 to 21: floor and ceil give 10 and 20, then one pixel is added on each side.
    const double big = 1 << 24;
    auto clampd = [&](double v) { return std::isfinite(v) ? std::clamp(v, -big, big) : 0.0; };
    const double l = clampd(std::floor(box.minX())) - 1, r = clampd(std::ceil(box.maxX())) + 1;
    const double t = clampd(std::floor(box.minY())) - 1, b = clampd(std::ceil(box.maxY())) + 1;
    if (!(r > l) || !(b > t)) return {};
    const PixelRect pixels{static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l),
                           static_cast<int>(b - t)};
    return pixels.intersection(limit);
}

}  // namespace

// The recorder appends to `record` as calls arrive, so the record has to outlive it. `frame`
// limits the bounds of whatever is recorded outside a clip.
FrameRecorder::FrameRecorder(FrameRecord& record, const AffineTransform& worldToDevice,
                             PixelRect frame)
    : record_(record), worldToDevice_(worldToDevice), frame_(frame) {}

// The shared end of drawTexture and fillRect. The caller's key covers geometry and paint; this
// adds the clipped bounds, the clip in force and the texture's content, then either appends an
// item or folds the draw into the open layer.
void FrameRecorder::addDraw(RecordedCall call, const Rect& deviceBox, std::uint64_t key,
                            const Texture2D* texture, const AffineTransform& toDevice) {
    // The innermost clip box is enough, since pushClipRect has already cut it to the boxes around
    // it.
    const PixelRect limit = clips_.empty() ? frame_ : clips_.back().box;
    const PixelRect bounds = pixelsOf(deviceBox, limit);
    if (bounds.empty()) return;  // nothing of it shows
    key = mix(mix(key, bounds), clips_.empty() ? 0 : clips_.back().key);
    // The pixels' name comes last, so that the key with the previous pixels can be made alike.
    const std::uint64_t full = mix(key, texture ? texture->contentId() : 0);
    if (layers_.empty()) {
        call.item = static_cast<int>(record_.items.size());
        RecordedItem item{full, bounds};
        if (texture && texture->previousContentId() != 0) {
            // Built from the same `key` as `full`, so it equals the key an earlier frame gave this
            // draw if only the texture's pixels differ. damageBetween can then pair the two and
            // damage just the changed parts.
            item.keyBeforeChange = mix(key, texture->previousContentId());
            item.changeFirst = static_cast<std::uint32_t>(record_.changes.size());
            // Changes are in texture pixels and are carried to the device here. With a scale of 2
            // and an offset of 100, a change spanning 10 to 14 lands on 120 to 128 and is recorded
            // as 119 to 129.
            for (const PixelRect& r : texture->lastChange()) {
                const Rect changed(float(r.x), float(r.y), float(r.width), float(r.height));
                const PixelRect onDevice = pixelsOf(toDevice.apply(changed), bounds);
                if (!onDevice.empty()) record_.changes.push_back(onDevice);
            }
            item.changeCount =
                static_cast<std::uint32_t>(record_.changes.size()) - item.changeFirst;
        }
        record_.items.push_back(item);
    } else {
        // Draws inside a layer get no item of their own: they alter the layer's key and widen its
        // bounds, so a change to one of them damages the whole layer.
        Layer& layer = layers_.back();
        call.item = layer.item;
        layer.key = mix(layer.key, full);
        layer.bounds = layer.bounds.unionWith(bounds);
    }
    record_.calls.push_back(call);
}

void FrameRecorder::drawTexture(const Texture2D& texture, const Rect& sourcePixels,
                                const AffineTransform& textureToWorld, const Color3B& color,
                                std::uint8_t opacity, BlendFunc blend, Placement placement) {
    // At zero opacity this blend leaves the destination as it was. Other blend functions may still
    // change it, so those draws are recorded.
    if (opacity == 0 && blend == kBlendAlphaPremultiplied) return;
    // Written as a negated comparison so that a NaN size is rejected as well.
    if (!(sourcePixels.size.width > 0) || !(sourcePixels.size.height > 0)) return;
    const AffineTransform toDevice = placeOnDevice(worldToDevice_.after(textureToWorld), placement);
    if (!coversPixels(toDevice)) return;
    RecordedCall call;
    call.kind = RecordedCall::Kind::Texture;
    call.texture = &texture;
    call.rect = sourcePixels;
    // The call keeps the caller's transform and placement, because replay hands both to a target
    // that applies its own device mapping. The placed `toDevice` serves only the key and the
    // bounds.
    call.transform = textureToWorld;
    call.color = color;
    call.opacity = opacity;
    call.blend = blend;
    call.placement = placement;
    // The leading number tells kinds apart: 1 for textures, 2 for fills, 3 for clips, 4 for
    // layers, 5 and 6 for masked and unmasked layer ends. Equal numbers in different kinds of call
    // thus start from different words.
    std::uint64_t key = mix(1, sourcePixels);
    key = mix(mix(key, toDevice), blend);
    key = mix(key, std::uint64_t(color.r) << 24 | std::uint64_t(color.g) << 16 |
                       std::uint64_t(color.b) << 8 | opacity);
    key = mix(key, static_cast<std::uint64_t>(texture.filter()));
    addDraw(call, toDevice.apply(sourcePixels), key, &texture, toDevice);
}

void FrameRecorder::fillRect(const Rect& rect, const AffineTransform& toWorld, const Color4B& color,
                             BlendFunc blend) {
    if (!(rect.size.width > 0) || !(rect.size.height > 0)) return;
    const AffineTransform toDevice = worldToDevice_.after(toWorld);
    if (!coversPixels(toDevice)) return;
    RecordedCall call;
    call.kind = RecordedCall::Kind::Fill;
    call.rect = rect;
    call.transform = toWorld;
    call.fill = color;
    call.blend = blend;
    std::uint64_t key = mix(mix(mix(2, rect), toDevice), blend);
    key = mix(key, std::uint64_t(color.r) << 24 | std::uint64_t(color.g) << 16 |
                       std::uint64_t(color.b) << 8 | color.a);
    addDraw(call, toDevice.apply(rect), key);
}

void FrameRecorder::pushClipRect(const Rect& rect, const AffineTransform& toWorld) {
    const Clip outer = clips_.empty() ? Clip{frame_, 0} : clips_.back();
    const AffineTransform toDevice = worldToDevice_.after(toWorld);
    // The box starts empty and stays so for a clip that covers nothing, which makes addDraw drop
    // what is drawn under it. The push is recorded all the same, to stay paired with its pop. The
    // key chains on the outer clip's, so it names the whole nest.
    Clip clip{{}, mix(mix(mix(outer.key, 3), rect), toDevice)};
    if (coversPixels(toDevice) && rect.size.width > 0 && rect.size.height > 0)
        clip.box = pixelsOf(toDevice.apply(rect), outer.box);
    clips_.push_back(clip);
    RecordedCall call;
    call.kind = RecordedCall::Kind::PushClip;
    call.rect = rect;
    call.transform = toWorld;
    call.item = layers_.empty() ? -1 : layers_.back().item;
    record_.calls.push_back(call);
}

void FrameRecorder::popClip() {
    if (clips_.empty()) return;  // as the canvas: a pop without its push does nothing
    clips_.pop_back();
    RecordedCall call;
    call.kind = RecordedCall::Kind::PopClip;
    call.item = layers_.empty() ? -1 : layers_.back().item;
    record_.calls.push_back(call);
}

void FrameRecorder::beginLayer() {
    Layer layer{-1, mix(4, clips_.empty() ? 0 : clips_.back().key), {}};
    if (layers_.empty()) {
        layer.item = static_cast<int>(record_.items.size());
        // A blank item holds the layer's place in the drawing order, because the calls inside need
        // its index before its key and bounds are known. closeLayer fills it in.
        record_.items.push_back({});
    } else {
        // Nested layers share the outermost layer's item, so replay shows or skips the whole nest
        // together.
        layer.item = layers_.back().item;
    }
    layers_.push_back(layer);
    RecordedCall call;
    call.kind = RecordedCall::Kind::BeginLayer;
    call.item = layer.item;
    record_.calls.push_back(call);
}

void FrameRecorder::endLayerThroughStencil(const DrawList& stencil, float alphaThreshold,
                                           bool inverted) {
    if (layers_.empty()) return;
    // The stencil's own drawing names the mask: recorded on the side for its keys.
    FrameRecord stencilRecord;
    {
        FrameRecorder stencilRecorder(stencilRecord, worldToDevice_, frame_);
        stencilRecorder.drawList(stencil);
        // Has to run before the items are read: a layer still open in the stencil would otherwise
        // leave a blank item and its drawing would be missing from the key.
        stencilRecorder.finish();
    }
    std::uint64_t stencilKey = mix(mix(5, bits(alphaThreshold)), inverted ? 1 : 0);
    for (const RecordedItem& item : stencilRecord.items)
        stencilKey = mix(stencilKey, item.key);
    RecordedCall end;
    end.kind = RecordedCall::Kind::EndLayer;
    end.stencil = &stencil;
    end.threshold = alphaThreshold;
    end.inverted = inverted;
    closeLayer(end, stencilKey);
}

void FrameRecorder::closeLayer(RecordedCall end, std::uint64_t stencilKey) {
    // Copied, not referenced, because the pop on the next line destroys the element. Callers make
    // sure that a layer is open.
    const Layer layer = layers_.back();
    layers_.pop_back();
    end.item = layer.item;
    record_.calls.push_back(end);
    const std::uint64_t key = mix(layer.key, stencilKey);
    if (layers_.empty()) {
        // What the layer puts back lies where something was drawn into it.
        record_.items[static_cast<std::size_t>(layer.item)] = {mix(key, layer.bounds),
                                                               layer.bounds};
    } else {
        // An inner layer only feeds the one around it; the item is written when the outermost
        // layer closes.
        Layer& outer = layers_.back();
        outer.key = mix(outer.key, key);
        outer.bounds = outer.bounds.unionWith(layer.bounds);
    }
}

// Call this before comparing or replaying the record, since the item of an open layer is still
// blank. Layers close from the innermost outwards, so each key reaches the layer around it.
void FrameRecorder::finish() {
    // A layer left open is put back unmasked by the canvas.
    while (!layers_.empty())
        closeLayer(RecordedCall{RecordedCall::Kind::EndLayer}, 6);
}

// Tells whether the first draw alone paints every damaged pixel opaquely, so that clearing them
// first can be left out. Doubtful cases answer false, which costs only a clear. A frame that opens
// with a clip or a layer is one of them.
bool firstDrawCovers(const FrameRecord& record, const std::vector<PixelRect>& damage,
                     const AffineTransform& worldToDevice) {
    if (record.calls.empty()) return false;
    const RecordedCall& first = record.calls.front();
    if (first.kind != RecordedCall::Kind::Texture || first.texture->hasAlpha() ||
        first.opacity != 255 || first.color != Color3B::white() ||
        !(first.blend == kBlendAlphaPremultiplied || first.blend == kBlendCopy))
        return false;
    const AffineTransform toDevice = worldToDevice.after(first.transform);
    constexpr float eps = 1e-4f;
    // Only unturned quads pass, because the test below compares upright rectangles. Quarter turns
    // are refused too.
    if (std::fabs(toDevice.b) > eps || std::fabs(toDevice.c) > eps) return false;
    // The pixels whose centres the quad holds, shrunk by one for rounding.
    const Rect quad = toDevice.apply(first.rect);
    const PixelRect inside = pixelsOf(quad, {-(1 << 24), -(1 << 24), 1 << 25, 1 << 25});
    // pixelsOf added a pixel on each side, so two are taken off to end up one inside the quad. A
    // quad from 0 to 100 gives -1 to 101, then 1 to 99; damage touching pixel 0 therefore fails.
    const PixelRect sure{inside.x + 2, inside.y + 2, inside.width - 4, inside.height - 4};
    for (const PixelRect& rect : damage)
        if (rect.intersection(sure) != rect) return false;
    return true;
}

// Sends the recorded calls to `target` in their original order, leaving out items whose bounds
// miss the damage. An item that meets it is sent whole; cutting it to the damage is up to the
// target.
void replay(const FrameRecord& record, const std::vector<PixelRect>& damage,
            RenderContext& target) {
    // The choice is made per item, not per call, so a layer's begin, contents and end are kept or
    // skipped together and stay balanced.
    std::vector<char> shown(record.items.size());
    for (std::size_t i = 0; i < record.items.size(); ++i)
        for (const PixelRect& rect : damage)
            if (record.items[i].bounds.intersects(rect)) {
                shown[i] = 1;
                break;
            }
    using Kind = RecordedCall::Kind;
    for (const RecordedCall& call : record.calls) {
        // Clips are passed on even when they belong to a skipped layer: pushes and pops stay
        // paired, and later draws find the clip they were recorded under.
        if (call.kind == Kind::PushClip) {
            target.pushClipRect(call.rect, call.transform);
            continue;
        }
        if (call.kind == Kind::PopClip) {
            target.popClip();
            continue;
        }
        if (call.item < 0 || !shown[static_cast<std::size_t>(call.item)]) continue;
        switch (call.kind) {
            case Kind::Texture:
                target.drawTexture(*call.texture, call.rect, call.transform, call.color,
                                   call.opacity, call.blend, call.placement);
                break;
            case Kind::Fill:
                target.fillRect(call.rect, call.transform, call.fill, call.blend);
                break;
            case Kind::BeginLayer:
                target.beginLayer();
                break;
            case Kind::EndLayer:
                // An open layer is closed by the target's end of frame, as it was recorded.
                if (call.stencil)
                    target.endLayerThroughStencil(*call.stencil, call.threshold, call.inverted);
                break;
            default:
                break;
        }
    }
}

}  // namespace engine::detail
