#pragma once

// The drawing surface as the nodes see it: a frame or a render target, addressed in design units
// (world coordinates, y up). The backend maps the world onto its pixels.
//
// Every draw touches only the pixels under its quad, whatever the blend function, as a GPU does.
// Clips and layers nest and must be balanced by their pops.

#include <cstdint>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/render/BlendFunc.h"

namespace engine {

class DrawList;
class Texture2D;

// Where a texture's pixels land: exactly where its transform puts them, or moved by less than a
// device pixel so that they start on a whole one. A moving picture placed on whole pixels is
// copied from frame to frame rather than resampled at each new fraction of a pixel.
enum class Placement : std::uint8_t { Exact, WholePixels };

class RenderContext {
  public:
    virtual ~RenderContext() = default;

    // Draws the pixels `sourcePixels` of `texture` (pixel coordinates, y down from the top row)
    // placed by `textureToWorld`, which maps texture pixel coordinates to design units. `color`
    // multiplies the texture and `opacity` scales it.
    virtual void drawTexture(const Texture2D& texture, const Rect& sourcePixels,
                             const AffineTransform& textureToWorld, const Color3B& color,
                             std::uint8_t opacity, BlendFunc blend,
                             Placement placement = Placement::Exact) = 0;
    // Fills `rect` (in the coordinates that `toWorld` maps to the world) with a straight-alpha
    // colour.
    virtual void fillRect(const Rect& rect, const AffineTransform& toWorld, const Color4B& color,
                          BlendFunc blend) = 0;

    // Restricts the following draws to `rect` mapped by `toWorld`, intersected with any clip
    // already in force, until popClip().
    virtual void pushClipRect(const Rect& rect, const AffineTransform& toWorld) = 0;
    virtual void popClip() = 0;

    // Draws the following commands into a separate layer; endLayerThroughStencil() puts the layer
    // back, kept where `stencil` (drawn with the same world mapping) has an alpha above
    // `alphaThreshold` (0..1), or where it has not when `inverted`.
    virtual void beginLayer() = 0;
    virtual void endLayerThroughStencil(const DrawList& stencil, float alphaThreshold,
                                        bool inverted) = 0;

    // Runs every command of `list` against this context, in order.
    void drawList(const DrawList& list);

  protected:
    // A texture's texture-to-device mapping as `placement` places it.
    static AffineTransform placeOnDevice(AffineTransform toDevice, Placement placement);
};

}  // namespace engine
