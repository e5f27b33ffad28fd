// Feeds arbitrary bytes to the image decoders (PNG, JPEG, WebP are told apart by their first
// bytes). Whatever decodes must stay within the size limit and have a pixel buffer of the size it
// claims.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto image = engine::Image::fromMemory(std::span<const std::uint8_t>(data, size));
    if (!image) return 0;
    if (image->width() <= 0 || image->height() <= 0 || image->width() > 8192 ||
        image->height() > 8192)
        std::abort();
    // Touch the corners: a buffer shorter than claimed shows up under the address sanitizer.
    (void)image->pixel(0, 0);
    (void)image->pixel(image->width() - 1, image->height() - 1);
    return 0;
}
