// WebP through libwebp (still pictures; the game ships and downloads no animations).

#include <webp/decode.h>

#include "engine/render/detail/ImageCodecs.h"

namespace engine::detail {

// Reads WebP sizes and decodes still pictures into premultiplied ARGB32 images. Both functions
// parse the header first; decoding then refuses animations and sizes out of range before it
// allocates, and a failure returns nullopt with the reason in `error`.
std::optional<ImageSize> readWebpSize(std::span<const std::uint8_t> data, std::string& error) {
    WebPBitstreamFeatures features{};
    if (WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK) {
        error = "corrupt WebP data";
        return std::nullopt;
    }
    return ImageSize{features.width, features.height};
}

std::optional<Image> decodeWebp(std::span<const std::uint8_t> data, std::string& error) {
    WebPBitstreamFeatures features{};
    if (WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK) {
        error = "corrupt WebP data";
        return std::nullopt;
    }
    if (features.has_animation) {
        error = "animated WebP is not supported";
        return std::nullopt;
    }
    if (!checkImageSize(features.width, features.height, "WebP", error)) return std::nullopt;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(features.width) * features.height);
    // The buffer size and row stride are in bytes, hence the factor 4; libwebp returns null when
    // decoding fails. It writes straight-alpha RGBA, which the next step converts in place.
    if (!WebPDecodeRGBAInto(data.data(), data.size(),
                            reinterpret_cast<std::uint8_t*>(pixels.data()), pixels.size() * 4,
                            features.width * 4)) {
        error = "truncated or corrupt WebP data";
        return std::nullopt;
    }
    premultiplyRgbaInPlace(pixels.data(), pixels.size());
    return Image::fromPixels(features.width, features.height, std::move(pixels),
                             features.has_alpha != 0, &error);
}

}  // namespace engine::detail
