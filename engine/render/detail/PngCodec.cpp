// PNG through libpng's simplified API, which catches libpng's own errors internally and reports
// them in png_image::message, so no longjmp crosses our frames.

#include <png.h>

#include <algorithm>
#include <cstdint>

#include "engine/render/detail/ImageCodecs.h"

namespace engine::detail {

namespace {

// Reads PNG sizes, decodes PNG bytes into premultiplied ARGB32 images and encodes such images back
// to PNG. Decoding and encoding each hold their libpng state in a local PngImage, so every return
// path releases it, and failures come back as text in `error`. The size reader uses no libpng and
// takes the two sides from fixed byte offsets.
struct PngImage {
    png_image image{};
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    std::string message() const {
        return image.message[0] ? std::string("PNG: ") + image.message : "corrupt PNG data";
    }
};

}  // namespace

// Straight from the IHDR chunk, which must come first: libpng's reader wants the chunks after it
// too, which a refused picture need not have sent.
std::optional<ImageSize> readPngSize(std::span<const std::uint8_t> data, std::string& error) {
    constexpr std::size_t kHeaderEnd = 8 + 8 + 8;  // signature, chunk length and type, two sides
    constexpr std::uint8_t kIhdr[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // The length test comes first because it keeps the comparison of bytes 8 to 15 and the reads
    // of bytes 16 to 23 inside `data`.
    if (data.size() < kHeaderEnd ||
        !std::equal(std::begin(kIhdr), std::end(kIhdr), data.begin() + 8)) {
        error = "PNG: no header";
        return std::nullopt;
    }
    const auto side = [&](std::size_t at) {
        const std::uint32_t v = (std::uint32_t{data[at]} << 24) |
                                (std::uint32_t{data[at + 1]} << 16) |
                                (std::uint32_t{data[at + 2]} << 8) | data[at + 3];
        // Clamping keeps the conversion to int from turning negative: 0xFFFFFFFF becomes
        // 2147483647.
        return static_cast<int>(std::min<std::uint32_t>(v, INT32_MAX));
    };
    return ImageSize{side(16), side(20)};
}

std::optional<Image> decodePng(std::span<const std::uint8_t> data, std::string& error) {
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.image, data.data(), data.size())) {
        error = png.message();
        return std::nullopt;
    }
    // The header's size is checked before the pixel buffer exists.
    if (!checkImageSize(png.image.width, png.image.height, "PNG", error)) return std::nullopt;
    // Must be read before the next line replaces the format with RGBA, whose alpha flag is always
    // set.
    const bool hasAlpha = (png.image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(png.image.width) * png.image.height);
    // A row stride of 0 means tightly packed rows, here width * 4 bytes, so each pixel fills one
    // 32-bit word.
    if (!png_image_finish_read(&png.image, nullptr, pixels.data(), 0, nullptr)) {
        error = png.message();
        return std::nullopt;
    }
    premultiplyRgbaInPlace(pixels.data(), pixels.size());
    return Image::fromPixels(static_cast<int>(png.image.width), static_cast<int>(png.image.height),
                             std::move(pixels), hasAlpha, &error);
}

bool encodePng(const Image& image, std::vector<std::uint8_t>& out, std::string& error) {
    if (image.empty()) {
        error = "empty image";
        return false;
    }
    const bool alpha = image.hasAlpha();
    const std::size_t channels = alpha ? 4 : 3;
    std::vector<std::uint8_t> rows(image.pixels().size() * channels);
    std::uint8_t rgba[4];
    for (std::size_t i = 0; i < image.pixels().size(); ++i) {
        unpremultiply(image.pixels()[i], rgba);
        // For an opaque image the fourth byte is dropped: pixel 2 starts at byte 6 with three
        // channels, at byte 8 with four.
        std::copy(rgba, rgba + channels, rows.begin() + static_cast<std::ptrdiff_t>(i * channels));
    }
    PngImage png;
    png.image.width = static_cast<png_uint_32>(image.width());
    png.image.height = static_cast<png_uint_32>(image.height());
    png.image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With a null buffer libpng writes nothing out and only stores the number of bytes needed in
    // `size`.
    if (!png_image_write_to_memory(&png.image, nullptr, &size, 0, rows.data(), 0, nullptr)) {
        error = png.message();
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&png.image, out.data(), &size, 0, rows.data(), 0, nullptr)) {
        error = png.message();
        return false;
    }
    // The second call sets `size` to the bytes actually written, so the buffer is cut to that
    // length.
    out.resize(size);
    return true;
}

}  // namespace engine::detail
