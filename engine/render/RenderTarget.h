#pragma once

// A texture that draw lists are composed onto: the pixels behind an offscreen node. Drawing is
// batched; finish() ends a batch, after which the texture shows what was drawn (and copies that
// the renderer made of the old pixels are made again).

#include <memory>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace detail {
class CairoCanvas;
}

class RenderTarget {
  public:
    // A blank width x height pixel texture, drawn through `worldToPixels` (design units to pixel
    // coordinates, y down); null when the texture cannot be made.
    static std::unique_ptr<RenderTarget> create(int width, int height,
                                                const AffineTransform& worldToPixels);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Shared: later drawing changes what holders of the texture show.
    const RefPtr<Texture2D>& texture() const { return texture_; }

    // Replaces every pixel with a straight-alpha colour.
    void clear(const Color4B& color);
    void draw(const DrawList& list);
    void finish();

  private:
    RenderTarget(RefPtr<Texture2D> texture, const AffineTransform& worldToPixels);

    RefPtr<Texture2D> texture_;
    std::unique_ptr<detail::CairoCanvas> canvas_;
};

}  // namespace engine
