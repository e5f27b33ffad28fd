#pragma once

// Engine-private: the codec entry points behind Image, and the pixel packing they share.
// Each decoder validates the picture's size before it allocates, and reports failures as text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace engine::detail {

std::optional<Image> decodePng(std::span<const std::uint8_t> data, std::string& error);
std::optional<Image> decodeJpeg(std::span<const std::uint8_t> data, std::string& error);
std::optional<Image> decodeWebp(std::span<const std::uint8_t> data, std::string& error);

// The size from the header alone, no pixel buffer allocated.
std::optional<ImageSize> readPngSize(std::span<const std::uint8_t> data, std::string& error);
std::optional<ImageSize> readJpegSize(std::span<const std::uint8_t> data, std::string& error);
std::optional<ImageSize> readWebpSize(std::span<const std::uint8_t> data, std::string& error);

bool encodePng(const Image& image, std::vector<std::uint8_t>& out, std::string& error);
bool encodeJpeg(const Image& image, int quality, std::vector<std::uint8_t>& out,
                std::string& error);

// True when both sides are in 1..Image::kMaxSide; otherwise sets `error`.
bool checkImageSize(long long width, long long height, const char* format, std::string& error);

// x * a / 255, rounded to nearest.
inline std::uint8_t multiplyAlpha(unsigned x, unsigned a) {
    const unsigned t = x * a + 128;
    return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

inline std::uint32_t packPremultiplied(unsigned r, unsigned g, unsigned b, unsigned a) {
    return (a << 24) | (unsigned{multiplyAlpha(r, a)} << 16) |
           (unsigned{multiplyAlpha(g, a)} << 8) | multiplyAlpha(b, a);
}

// Turns a buffer holding `count` RGBA byte quadruples (straight alpha) into premultiplied ARGB32
// words, in place: each pixel is read before its own word is written.
void premultiplyRgbaInPlace(std::uint32_t* pixels, std::size_t count);

// Straight-alpha RGBA bytes of one premultiplied ARGB32 pixel.
void unpremultiply(std::uint32_t argb, std::uint8_t rgba[4]);

}  // namespace engine::detail
