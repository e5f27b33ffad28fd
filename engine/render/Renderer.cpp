// Renderer: the frame buffer and the design-to-frame mapping.

#include "engine/render/Renderer.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/detail/CairoCanvas.h"
#include "engine/render/detail/Damage.h"
#include "engine/render/detail/FrameRecord.h"
#include "engine/render/detail/TextureSurface.h"

namespace engine {

// Allocating a 1 x 1 buffer at once gives the other methods a surface and a canvas to work on
// before the first frame names its real size.
Renderer::Renderer()
    : shown_(std::make_unique<detail::FrameRecord>()),
      next_(std::make_unique<detail::FrameRecord>()) {
    setFrameSize(1, 1);
}

Renderer::~Renderer() {
    // The canvas draws onto surface_, so it has to go before the surface is released.
    canvas_.reset();
    if (surface_) cairo_surface_destroy(surface_);
}

bool Renderer::setFrameSize(int width, int height) {
    if (width < 1 || height < 1 || width > Image::kMaxSide || height > Image::kMaxSide)
        return false;
    if (surface_ && width == width_ && height == height_) return true;
    // The new surface is made before anything old is let go, so a failed allocation leaves the old
    // buffer, canvas and texture in use.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    canvas_.reset();
    // Dropping the wrapper makes the next frameTexture() wrap the new surface. A caller still
    // holding the old texture keeps the old pixels, because the texture has its own reference to
    // that surface.
    frameTexture_.reset();
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = surface;
    width_ = width;
    height_ = height;
    canvas_ = std::make_unique<detail::CairoCanvas>(surface_, designToFrame());
    // The canvas is new and has not seen the setting, so it is passed on again from cachePlaced_.
    canvas_->setCachePlacedCopies(cachePlaced_);
    // A new surface starts as zeros: already clear when the clear colour is transparent.
    if (clearColor_.a != 0) canvas_->clear(clearColor_);
    canvas_->finish();
    damage_.assign(1, frameRect());
    composeWhole_ = true;
    return true;
}

void Renderer::setDesignSize(const Size& designSize) {
    designSize_ = designSize;
    canvas_->setWorldToDevice(designToFrame());
    composeWhole_ = true;
}

void Renderer::setClearColor(const Color4B& color) {
    if (color == clearColor_) return;
    clearColor_ = color;
    composeWhole_ = true;
}

// For a 1000 x 500 frame and a 500 x 250 design area the scales are 2 and -2 with a y shift of
// 500: design y 0 lands on the bottom edge (500) and y 250 on the top edge (0). A design side that
// is zero, negative, NaN or infinite is replaced by the frame's side, which gives a scale of 1.
AffineTransform Renderer::designToFrame() const {
    const float dw =
        designSize_.width > 0 && std::isfinite(designSize_.width) ? designSize_.width : width_;
    const float dh =
        designSize_.height > 0 && std::isfinite(designSize_.height) ? designSize_.height : height_;
    // Exact fit, and design y up onto rows top first.
    return {width_ / dw, 0, 0, -height_ / dh, 0, static_cast<float>(height_)};
}

void Renderer::render(const DrawList& list, const FrameInfo& info) {
    const int w = static_cast<int>(std::lround(info.frameSize.width));
    const int h = static_cast<int>(std::lround(info.frameSize.height));
    if (w != width_ || h != height_) setFrameSize(w, h);
    // Called only on a real change, since setDesignSize() forces a whole composition and would
    // defeat the damage tracking if it ran every frame.
    if (!(info.designSize == designSize_)) setDesignSize(info.designSize);
    render(list);
}

void Renderer::render(const DrawList& list) {
    // After the swap below, next_ still holds the record of an older frame, so it is emptied
    // before recording.
    next_->clear();
    {
        detail::FrameRecorder recorder(*next_, designToFrame(), frameRect());
        recorder.drawList(list);
        recorder.finish();
    }
    if (composeWhole_ || !tracking_) {
        damage_.assign(1, frameRect());
    } else {
        damage_ = detail::damageBetween(*shown_, *next_);
        detail::coalesce(damage_, frameRect());
    }
    composeWhole_ = false;
    // The swap comes after the comparison, which needs the old record in shown_, and before the
    // replay, which reads the new one from there. It also happens when nothing was damaged.
    std::swap(shown_, next_);
    // Leaving here skips endFrame(), so an unchanged frame is not counted and the frame texture
    // keeps its content id.
    if (damage_.empty()) return;
    // The last argument is false when the first draw already covers the damage, where a cleared
    // background would be painted over anyway.
    canvas_->beginDamage(damage_, clearColor_,
                         !detail::firstDrawCovers(*shown_, damage_, designToFrame()));
    detail::replay(*shown_, damage_, *canvas_);
    endFrame();
}

RenderContext& Renderer::beginFrame() {
    canvas_->clear(clearColor_);
    // Drawn without a record: the next frame cannot be compared with this one.
    damage_.assign(1, frameRect());
    composeWhole_ = true;
    return *canvas_;
}

void Renderer::endFrame() {
    canvas_->finish();
    ++frames_;
    // The canvas is finished first, so the texture's new content id stands for completed pixels.
    if (frameTexture_) detail::TextureSurfaceAccess::pixelsChanged(*frameTexture_, damage_);
}

void Renderer::setCachePlacedCopies(bool on) {
    cachePlaced_ = on;
    canvas_->setCachePlacedCopies(on);
}

const RefPtr<Texture2D>& Renderer::frameTexture() {
    // Wrapped on first request only; until then endFrame() has no texture to notify.
    if (!frameTexture_) frameTexture_ = detail::TextureSurfaceAccess::wrap(surface_);
    return frameTexture_;
}

const std::uint8_t* Renderer::data() const {
    return cairo_image_surface_get_data(surface_);
}

int Renderer::stride() const {
    return cairo_image_surface_get_stride(surface_);
}

std::uint32_t Renderer::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    std::uint32_t value;
    // Rows are stride() bytes apart and pixels 4 bytes: with a stride of 40, pixel (3, 2) starts
    // at byte 2 * 40 + 3 * 4 = 92.
    std::memcpy(&value, data() + static_cast<std::ptrdiff_t>(y) * stride() + x * 4, sizeof value);
    return value;
}

Image Renderer::toImage() const {
    // The copy is packed without padding, so rows are copied one by one in case the surface's
    // stride is longer than width * 4. If the image cannot be built, the result is an empty Image.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * width_,
                    data() + static_cast<std::ptrdiff_t>(y) * stride(),
                    static_cast<std::size_t>(width_) * 4);
    return Image::fromPixels(width_, height_, std::move(pixels), true).value_or(Image{});
}

}  // namespace engine
