// Texture2D: creation from images and raw pixels, pixel readback.

#include "engine/render/Texture2D.h"

#include <cairo.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/ContentScale.h"
#include "engine/render/detail/ImageCodecs.h"
#include "engine/render/detail/TextureSurface.h"

namespace engine {

namespace {

// Read once for each texture as it is made, so a later change of the global factor leaves existing
// textures as they were. The fallback of 1 keeps the scale usable as a divisor, as in
// SpriteFrame::getRect().
float currentContentScale() {
    const float f = contentScaleFactor();
    return std::isfinite(f) && f > 0 ? f : 1.0f;
}

bool validSize(int width, int height) {
    // The reason is dropped because the create functions report failure only as null.
    std::string ignored;
    return detail::checkImageSize(width, height, "texture", ignored);
}

// Takes ownership of `surface`; destroys it and returns null if cairo could not make it.
// Atomic, so that a texture made off the main thread (a decoder's) still gets an id of its own.
std::uint64_t nextContentId() {
    static std::atomic<std::uint64_t> counter{0};
    // Counting starts at 1, which leaves 0 free to mean "no previous content" in pixelsChanged().
    return ++counter;
}

// cairo reports a failed creation through the surface's status rather than a null pointer, so the
// status has to be asked for.
cairo_surface_t* checked(cairo_surface_t* surface) {
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return surface;
    cairo_surface_destroy(surface);
    return nullptr;
}

}  // namespace

// Takes over the caller's reference to the surface, which the destructor drops. The size is read
// from the surface itself; storage is empty unless the surface was made over that vector.
Texture2D::Texture2D(_cairo_surface* surface, std::vector<std::uint32_t> storage, bool hasAlpha)
    : surface_(surface),
      storage_(std::move(storage)),
      width_(cairo_image_surface_get_width(surface)),
      height_(cairo_image_surface_get_height(surface)),
      contentScale_(currentContentScale()),
      contentId_(nextContentId()),
      hasAlpha_(hasAlpha) {}

Texture2D::~Texture2D() {
    // The surface may point into storage_, which is destroyed after this body.
    cairo_surface_destroy(surface_);
}

// The common last step of the create functions and wrap(). It owns the surface from the call on,
// so on failure the caller has nothing to release.
RefPtr<Texture2D> Texture2D::adopt(_cairo_surface* surface, std::vector<std::uint32_t> storage,
                                   bool hasAlpha) {
    surface = checked(surface);
    if (!surface) return nullptr;
    return RefPtr<Texture2D>(new Texture2D(surface, std::move(storage), hasAlpha));
}

RefPtr<Texture2D> Texture2D::create(const Image& image) {
    if (image.empty()) return nullptr;
    // A stride of 0 tells createFromPixels() that the rows are packed, width * 4 bytes each.
    return createFromPixels(image.width(), image.height(), image.data(), 0, image.hasAlpha());
}

RefPtr<Texture2D> Texture2D::create(Image&& image) {
    if (image.empty()) return nullptr;
    // The size and alpha flag are read before takePixels() takes the contents out of the image.
    const int width = image.width(), height = image.height();
    const bool hasAlpha = image.hasAlpha();
    std::vector<std::uint32_t> storage = image.takePixels();
    // Moving the vector into the texture keeps its buffer, so the surface may point into it.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(storage.data()),
                                            CAIRO_FORMAT_ARGB32, width, height, width * 4);
    return adopt(surface, std::move(storage), hasAlpha);
}

RefPtr<Texture2D> Texture2D::createFromPixels(int width, int height, const std::uint32_t* pixels,
                                              int strideBytes, bool hasAlpha) {
    if (!pixels || !validSize(width, height)) return nullptr;
    if (strideBytes == 0) strideBytes = width * 4;
    // A row of 10 pixels needs 40 bytes; a shorter or negative stride would make the copy read the
    // wrong memory.
    if (strideBytes < width * 4) return nullptr;
    cairo_surface_t* surface =
        checked(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (!surface) return nullptr;
    // cairo asks for a flush before its pixels are touched directly and for mark_dirty afterwards,
    // so that it does not work from stale contents.
    cairo_surface_flush(surface);
    unsigned char* dst = cairo_image_surface_get_data(surface);
    const int dstStride = cairo_image_surface_get_stride(surface);
    const auto* src = reinterpret_cast<const unsigned char*>(pixels);
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + static_cast<std::ptrdiff_t>(y) * dstStride,
                    src + static_cast<std::ptrdiff_t>(y) * strideBytes,
                    static_cast<std::size_t>(width) * 4);
    cairo_surface_mark_dirty(surface);
    return adopt(surface, {}, hasAlpha);
}

RefPtr<Texture2D> Texture2D::createBlank(int width, int height) {
    if (!validSize(width, height)) return nullptr;
    // cairo clears a new image surface to transparent black.
    return adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), {}, true);
}

// Returns the premultiplied ARGB value as stored, with y counted from the top row, and 0 outside
// the texture.
std::uint32_t Texture2D::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Finishes any pending cairo drawing, so that the bytes read are current.
    cairo_surface_flush(surface_);
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) +
        static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_);
    std::uint32_t value;
    std::memcpy(&value, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof value);
    return value;
}

Image Texture2D::toImage() const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // The result is packed while the surface's rows may be padded, hence the copy row by row.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * width_,
                    data + static_cast<std::ptrdiff_t>(y) * stride,
                    static_cast<std::size_t>(width_) * 4);
    return Image::fromPixels(width_, height_, std::move(pixels), hasAlpha_).value_or(Image{});
}

namespace detail {

// Accepts only valid ARGB32 image surfaces, because pixelAt() and toImage() read the surface's
// memory as 4-byte pixels.
RefPtr<Texture2D> TextureSurfaceAccess::wrap(cairo_surface_t* surface, bool hasAlpha) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 ||
        !validSize(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)))
        return nullptr;
    // The added reference belongs to the texture and the caller keeps its own. The pixels are
    // shared, not copied, so whoever draws into the surface afterwards must call pixelsChanged().
    return Texture2D::adopt(cairo_surface_reference(surface), {}, hasAlpha);
}

// For changes of unknown extent: a previous id of 0 matches no id ever handed out, so no older
// copy can be brought up to date from rectangles.
void TextureSurfaceAccess::pixelsChanged(Texture2D& texture) {
    texture.previousContentId_ = 0;
    texture.lastChange_.clear();
    texture.contentId_ = nextContentId();
}

void TextureSurfaceAccess::pixelsChanged(Texture2D& texture, const std::vector<PixelRect>& rects) {
    // The old id is saved before a new one is drawn. A holder of a copy with that id needs only
    // the listed rectangles to catch up; a copy with an older id needs the whole texture.
    texture.previousContentId_ = texture.contentId_;
    texture.lastChange_ = rects;
    texture.contentId_ = nextContentId();
}

}  // namespace detail

}  // namespace engine
