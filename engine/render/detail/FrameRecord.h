#pragma once

// One frame's drawing kept as the calls the nodes made, so that the next frame can be compared
// with it and only what changed composed again. Engine-private.
//
// A frame is recorded by walking its draw list through a FrameRecorder. The record is a flat
// list of calls grouped into items: each draw outside a layer is one item, and each layer (with
// everything drawn into it and its stencil) is one item. An item carries the device pixels it
// may touch (clipped by the clips in force) and a key that names what it draws there, so that
// two items with the same key leave the same pixels.
//
// Texture pointers and stencil lists in a record are valid only during the render call that
// recorded it; a later frame reads an old record's keys and bounds only.

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/PixelRect.h"
#include "engine/render/RenderContext.h"

namespace engine::detail {

struct RecordedCall {
    enum class Kind : std::uint8_t { Texture, Fill, PushClip, PopClip, BeginLayer, EndLayer };
    Kind kind = Kind::Texture;
    bool inverted = false;
    Placement placement = Placement::Exact;
    std::uint8_t opacity = 255;
    Color3B color;
    Color4B fill;
    BlendFunc blend;
    float threshold = 1;
    int item = -1;  // the item the call belongs to; -1 for clips outside any layer
    const Texture2D* texture = nullptr;
    const DrawList* stencil = nullptr;  // null for a layer left open at the end of the frame
    Rect rect;                          // source pixels, filled or clip rectangle
    AffineTransform transform;          // to the world, as the node gave it
};

struct RecordedItem {
    std::uint64_t key = 0;
    PixelRect bounds;
    // A texture drawn alone whose pixels were partly redrawn: the key the same draw had with the
    // texture's previous pixels (0 when not known), and the device pixels that changed, as
    // changeCount rectangles of FrameRecord::changes from changeFirst.
    std::uint64_t keyBeforeChange = 0;
    std::uint32_t changeFirst = 0, changeCount = 0;
};

struct FrameRecord {
    std::vector<RecordedCall> calls;
    std::vector<RecordedItem> items;
    std::vector<PixelRect> changes;
    void clear() {
        calls.clear();
        items.clear();
        changes.clear();
    }
};

class FrameRecorder final : public RenderContext {
  public:
    // `worldToDevice` maps design units to the frame's pixels; `frame` is the frame's extent.
    FrameRecorder(FrameRecord& record, const AffineTransform& worldToDevice, PixelRect frame);

    void drawTexture(const Texture2D& texture, const Rect& sourcePixels,
                     const AffineTransform& textureToWorld, const Color3B& color,
                     std::uint8_t opacity, BlendFunc blend,
                     Placement placement = Placement::Exact) override;
    void fillRect(const Rect& rect, const AffineTransform& toWorld, const Color4B& color,
                  BlendFunc blend) override;
    void pushClipRect(const Rect& rect, const AffineTransform& toWorld) override;
    void popClip() override;
    void beginLayer() override;
    void endLayerThroughStencil(const DrawList& stencil, float alphaThreshold,
                                bool inverted) override;

    // Closes the layers left open, as the canvas does at the end of a frame.
    void finish();

  private:
    struct Clip {
        PixelRect box;
        std::uint64_t key;
    };
    struct Layer {
        int item;
        std::uint64_t key;
        PixelRect bounds;
    };
    // Adds a draw covering `box` (device pixels before clipping) with `key`; for a texture draw,
    // the texture it shows, placed on the device by `toDevice`.
    void addDraw(RecordedCall call, const Rect& deviceBox, std::uint64_t key,
                 const Texture2D* texture = nullptr,
                 const AffineTransform& toDevice = AffineTransform::identity());
    void closeLayer(RecordedCall end, std::uint64_t stencilKey);

    FrameRecord& record_;
    AffineTransform worldToDevice_;
    PixelRect frame_;
    std::vector<Clip> clips_;
    std::vector<Layer> layers_;
};

// Whether the frame's first call paints an opaque picture, unclipped and unblended, over every
// pixel of `damage`: then clearing the damage first changes nothing.
bool firstDrawCovers(const FrameRecord& record, const std::vector<PixelRect>& damage,
                     const AffineTransform& worldToDevice);

// Runs the recorded calls against `target`, leaving out the items that meet none of `damage`
// (clip calls always run, so that the clip state stays the one recorded).
void replay(const FrameRecord& record, const std::vector<PixelRect>& damage, RenderContext& target);

}  // namespace engine::detail
