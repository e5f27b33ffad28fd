#pragma once

// Pictures carried inside text files: base64 text of PNG, JPEG or WebP bytes, optionally gzip- or
// zlib-compressed first (particle files embed their texture this way).
//
// The text is untrusted: bad base64, a broken or truncated stream, or one that inflates past the
// byte cap (a "zip bomb") fails with a reason before any picture is decoded.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

// Inflated bytes above this are refused; a particle texture is a few kilobytes.
inline constexpr std::size_t kMaxEmbeddedImageBytes = 8u * 1024u * 1024u;

// Strict base64 (standard alphabet, whitespace allowed, optional padding).
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text,
                                                      std::string* error = nullptr);

// Inflates a gzip or zlib stream (told apart by its header); null when the stream is broken,
// truncated, or would exceed `maxBytes`.
std::optional<std::vector<std::uint8_t>> inflateCapped(std::span<const std::uint8_t> compressed,
                                                       std::size_t maxBytes,
                                                       std::string* error = nullptr);

// base64 -> (inflate when compressed) -> decoded picture.
std::optional<Image> decodeEmbeddedImage(std::string_view base64Text,
                                         std::size_t maxBytes = kMaxEmbeddedImageBytes,
                                         std::string* error = nullptr);

}  // namespace engine
