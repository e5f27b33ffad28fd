#pragma once

// The cairo implementation of RenderContext, drawing into one ARGB32 image surface: the frame
// buffer, a render target, or a stencil. Engine-private.
//
// Blend functions become cairo operators; where the GPU equation needs the source changed first
// (a tint, straight alpha, or an opacity that an unbounded operator cannot apply), the canvas
// draws from a prepared copy of the texture region, cached while it keeps being used.
//
// Drawn into the frame buffer, a texture scaled or turned the same way in two frames is kept
// scaled and turned (a placed copy), so that drawing it again is a plain blit; what moves or
// changes scale is drawn straight through its transform and nothing is cached for it.

#include <cairo.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/PixelRect.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture2D.h"

namespace engine::detail {

class CairoCanvas final : public RenderContext {
  public:
    // Draws into `surface` (which must outlive the canvas); `worldToDevice` maps design units to
    // the surface's pixel coordinates (y down).
    CairoCanvas(cairo_surface_t* surface, const AffineTransform& worldToDevice);
    ~CairoCanvas() override;
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    void setWorldToDevice(const AffineTransform& worldToDevice) { worldToDevice_ = worldToDevice; }
    // Keeps scaled and turned copies of what is drawn unchanged from frame to frame, and prepared
    // copies for a while after their last use (the frame buffer, where a resting node may not be
    // drawn again for many frames); a target drawn once gains nothing from them.
    void setCachePlacedCopies(bool on) { cachePlaced_ = on; }
    const AffineTransform& worldToDevice() const { return worldToDevice_; }

    // Replaces every pixel with a straight-alpha colour.
    void clear(const Color4B& color);
    // Starts a frame that composes only `damage` (device pixels): the rectangles are cleared to
    // `color` (unless `clear` is false, when the first draw covers them anyway) and every later
    // draw is clipped to them until finish().
    void beginDamage(const std::vector<PixelRect>& damage, const Color4B& color, bool clear);
    // Ends a frame: unbalanced clips and layers are closed, the surface is flushed, and prepared
    // copies that were not used in this frame are dropped.
    void finish();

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

  private:
    struct CopyKey {
        const Texture2D* texture;
        int x, y, width, height;
        std::uint32_t rgba;  // tint, baked opacity
        bool straight;       // colour weighted by alpha
        bool operator==(const CopyKey&) const = default;
    };
    struct CopyKeyHash {
        std::size_t operator()(const CopyKey& k) const;
    };
    struct Copy {
        WeakRef<Texture2D> source;
        // The source's content version the copy was made from.
        std::uint64_t version = 0;
        cairo_surface_t* surface = nullptr;
        std::uint64_t lastFrame = 0;
        // For a placed copy: its top-left pixel relative to where texture pixel (0, 0) lands.
        int offsetX = 0, offsetY = 0;
        // A placed copy cut to the frame holds only what lay in it with pixel (0, 0) of the
        // texture's draw at this whole device pixel.
        bool cut = false;
        int baseX = 0, baseY = 0;
    };
    // A texture region already scaled and turned into device pixels, so that drawing it again at
    // the same scale and turn is a plain blit.
    struct PlacedKey {
        CopyKey copy;
        std::int32_t a, b, c, d;  // the linear part, as float bits
        std::int32_t fx, fy;      // the sub-pixel part of the position, as float bits
        bool operator==(const PlacedKey&) const = default;
    };
    struct PlacedKeyHash {
        std::size_t operator()(const PlacedKey& k) const;
    };

    cairo_surface_t* preparedCopy(const Texture2D& texture, int x, int y, int width, int height,
                                  const Color3B& color, std::uint8_t bakedOpacity, bool straight);
    const Copy* placedCopy(const Texture2D& texture, const CopyKey& key, cairo_surface_t* source,
                           double originX, double originY, const AffineTransform& toDevice,
                           double alpha);
    // The placed copy to blit for this draw, or null to draw through the transform; `alpha` (the
    // paint opacity) is painted into the copy, so that blitting it needs none.
    const Copy* placedFor(const Texture2D& texture, const Rect& sourcePixels,
                          const AffineTransform& toDevice, cairo_operator_t op,
                          const Color3B& color, std::uint8_t bakedOpacity, bool straight,
                          cairo_surface_t* source, double originX, double originY, double alpha);
    void dropCopies(bool all);

    cairo_t* cr_;
    cairo_surface_t* surface_;
    AffineTransform worldToDevice_;
    bool cachePlaced_ = false;
    bool damageClip_ = false;
    int clipDepth_ = 0;
    int layerDepth_ = 0;
    std::uint64_t frame_ = 1;
    std::unordered_map<CopyKey, Copy, CopyKeyHash> copies_;
    std::unordered_map<PlacedKey, Copy, PlacedKeyHash> placed_;
    // Placed draws seen once, by the frame they were seen in: a second sighting makes the copy.
    std::unordered_map<PlacedKey, std::uint64_t, PlacedKeyHash> seen_;
};

}  // namespace engine::detail
