#pragma once

// A decoded picture in memory: premultiplied ARGB32 pixels in native endianness (one uint32_t per
// pixel, alpha in the top byte), rows from the top of the picture down, no padding. This is the
// layout of a cairo ARGB32 image surface, so a texture can take the pixels as they are.
//
// Decoding accepts PNG, JPEG and WebP, recognised by their first bytes rather than by the file
// name. Everything handed to the decoders is treated as untrusted: a corrupt, truncated or unknown
// file, a zero-sized picture or one with a side above kMaxSide pixels fails with an error text.
//
// Image is a plain value: copyable, movable, and safe to build on a worker thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class ImageFormat { Unknown, Png, Jpeg, Webp };

struct ImageSize {
    int width = 0;
    int height = 0;
};

class Image {
  public:
    // The largest width or height accepted from a file or from a caller.
    static constexpr int kMaxSide = 8192;
    // Files above this size are refused before they are read.
    static constexpr std::size_t kMaxFileBytes = 256u * 1024u * 1024u;

    // An empty image (0 x 0).
    Image() = default;

    // Takes `premultipliedArgb` (width x height pixels, top row first) as the image's pixels.
    // Null when a side is zero or above kMaxSide, or the pixel count does not match.
    static std::optional<Image> fromPixels(int width, int height,
                                           std::vector<std::uint32_t> premultipliedArgb,
                                           bool hasAlpha, std::string* error = nullptr);

    // Decodes a PNG, JPEG or WebP file or buffer. On failure returns null and, when `error` is
    // given, a short reason ("truncated PNG data", "image too large: 9000 x 10", ...).
    static std::optional<Image> fromFile(const std::string& path, std::string* error = nullptr);
    static std::optional<Image> fromMemory(std::span<const std::uint8_t> data,
                                           std::string* error = nullptr);

    // The container format named by the first bytes, Unknown when none matches.
    static ImageFormat detectFormat(std::span<const std::uint8_t> data);
    // The picture's width and height read from its header, without decoding a pixel: cheap
    // enough to refuse a huge picture before anything is allocated for it. Null (with a reason)
    // for data whose header cannot be read; a size outside 1..kMaxSide is returned as it is.
    static std::optional<ImageSize> readSize(std::span<const std::uint8_t> data,
                                             std::string* error = nullptr);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    // Whether the source format carried an alpha channel (PNG with alpha or tRNS, WebP with
    // alpha). A JPEG never has one.
    bool hasAlpha() const { return hasAlpha_; }

    const std::uint32_t* data() const { return pixels_.data(); }
    std::span<const std::uint32_t> pixels() const { return pixels_; }
    // Hands the pixel buffer over (for a texture that adopts it); the image becomes empty.
    std::vector<std::uint32_t> takePixels();

    // Premultiplied ARGB of pixel (x, y), y counted from the top row; 0 outside the image.
    std::uint32_t pixel(int x, int y) const;

    // The rectangle of `width` x `height` pixels whose top-left pixel is (x, y); null unless the
    // rectangle is non-empty and lies inside the image.
    std::optional<Image> cropped(int x, int y, int width, int height) const;
    // The largest square centred in the image (the whole image when it is square).
    Image centredSquare() const;
    // Resampled to `width` x `height` with smooth filtering; null for an empty image or a size
    // outside 1..kMaxSide.
    std::optional<Image> scaled(int width, int height) const;

    // JPEG has no alpha: the picture is flattened onto black, which for premultiplied pixels
    // means writing the colour channels as they are. Quality is clamped to 1..100.
    std::vector<std::uint8_t> encodeJpeg(int quality, std::string* error = nullptr) const;
    std::vector<std::uint8_t> encodePng(std::string* error = nullptr) const;

    // Writes the encoded picture next to `path` and renames it into place, so a reader never
    // sees a half-written file. False (with a reason) when encoding or writing fails.
    bool saveJpeg(const std::string& path, int quality, std::string* error = nullptr) const;
    bool savePng(const std::string& path, std::string* error = nullptr) const;
    // PNG for a name ending in ".png", JPEG (quality 90) for ".jpg" or ".jpeg", any letter case;
    // any other name is an error.
    bool saveToFile(const std::string& path, std::string* error = nullptr) const;

  private:
    int width_ = 0;
    int height_ = 0;
    bool hasAlpha_ = false;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace engine
