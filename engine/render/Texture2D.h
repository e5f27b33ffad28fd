#pragma once

// A picture ready to draw: premultiplied ARGB32 pixels held in an image surface of the renderer's
// backend (reached only through engine/render/detail/TextureSurface.h).
//
// The content size is the pixel size divided by the content scale factor in effect when the
// texture was made, so a texture from the density directory shows at its design size. Textures
// are created, shared and destroyed on the main thread.

#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/PixelRect.h"

struct _cairo_surface;

namespace engine {

namespace detail {
struct TextureSurfaceAccess;
}

// How a texture is sampled when drawn scaled or at a fractional position.
enum class TextureFilter { Linear, Nearest };

class Texture2D : public Ref {
  public:
    // Copies the image's pixels. Null for an empty image or when the surface cannot be made.
    static RefPtr<Texture2D> create(const Image& image);
    // Takes the image's pixel buffer without copying; `image` is left empty.
    static RefPtr<Texture2D> create(Image&& image);
    // From premultiplied ARGB32 rows, top row first, `strideBytes` apart (0 = width x 4).
    static RefPtr<Texture2D> createFromPixels(int width, int height, const std::uint32_t* pixels,
                                              int strideBytes = 0, bool hasAlpha = true);
    // Fully transparent pixels, to be drawn into (render targets).
    static RefPtr<Texture2D> createBlank(int width, int height);

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    // Pixel size / content scale, in design units.
    Size contentSize() const { return {width_ / contentScale_, height_ / contentScale_}; }
    // The content scale factor captured at creation (never zero).
    float contentScale() const { return contentScale_; }
    bool hasAlpha() const { return hasAlpha_; }

    TextureFilter filter() const { return filter_; }
    void setFilter(TextureFilter filter) { filter_ = filter; }
    bool isAntialiased() const { return filter_ == TextureFilter::Linear; }
    void setAntialiased(bool on) { filter_ = on ? TextureFilter::Linear : TextureFilter::Nearest; }

    // Names the texture's current pixels: unique among all textures ever made, and renewed
    // whenever the pixels are redrawn (a render target finishing), so that a frame that shows
    // the same id shows the same pixels.
    std::uint64_t contentId() const { return contentId_; }
    // The pixels redrawn when the content id last changed, and the id they replaced: a frame that
    // showed the texture with that id need compose only these again. previousContentId() is 0
    // when the whole texture may have changed.
    std::uint64_t previousContentId() const { return previousContentId_; }
    const std::vector<PixelRect>& lastChange() const { return lastChange_; }

    // Premultiplied ARGB of pixel (x, y), y counted from the top row of the pixels as stored;
    // 0 outside the texture. Meant for tests and screenshots, not for per-frame use.
    std::uint32_t pixelAt(int x, int y) const;
    // A copy of the pixels, e.g. to save a composed picture.
    Image toImage() const;

  private:
    friend struct detail::TextureSurfaceAccess;
    Texture2D(_cairo_surface* surface, std::vector<std::uint32_t> storage, bool hasAlpha);
    ~Texture2D() override;

    static RefPtr<Texture2D> adopt(_cairo_surface* surface, std::vector<std::uint32_t> storage,
                                   bool hasAlpha);

    _cairo_surface* surface_ = nullptr;
    // Pixel memory the surface points into when the texture adopted an Image's buffer; empty
    // when the surface owns its own memory.
    std::vector<std::uint32_t> storage_;
    int width_ = 0;
    int height_ = 0;
    float contentScale_ = 1;
    std::uint64_t contentId_ = 0;
    std::uint64_t previousContentId_ = 0;
    std::vector<PixelRect> lastChange_;
    bool hasAlpha_ = true;
    TextureFilter filter_ = TextureFilter::Linear;
};

}  // namespace engine
