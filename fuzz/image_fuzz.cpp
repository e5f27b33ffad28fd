// Feeds arbitrary bytes to the image decoders (PNG, JPEG, WebP are told apart by their first
// bytes) and to the header reader. Whatever decodes must stay within the size limit, have a
// pixel buffer of the size it claims, and have the size its header tells.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto header = engine::Image::readSize(bytes);
    auto image = engine::Image::fromMemory(bytes);
    if (!image) return 0;
    if (!header || header->width != image->width() || header->height != image->height())
        std::abort();
    if (image->width() <= 0 || image->height() <= 0 || image->width() > 8192 ||
        image->height() > 8192)
        std::abort();
    // Touch the corners: a buffer shorter than claimed shows up under the address sanitizer.
    (void)image->pixel(0, 0);
    (void)image->pixel(image->width() - 1, image->height() - 1);
    return 0;
}
