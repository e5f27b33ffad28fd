// Image: format detection, file input and output, and the pixel helpers (crop, centred square,
// smooth scaling). The codecs themselves live in detail/*Codec.cpp.

#include "engine/render/Image.h"

#include <cairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/render/detail/ImageCodecs.h"

namespace engine {

namespace {

// Callers may pass a null error pointer; the text is then dropped, so failure paths can report
// without testing for it.
void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Leaves the file's bytes in `out`, or a reason that already names the path. An empty regular file
// succeeds with an empty `out`; fromMemory then rejects it as "no image data".
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    // Checking the open handle rather than the path means that the file examined is the one read.
    // Directories, pipes and devices are turned away because their st_size does not give a byte
    // count to read.
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "not a regular file: " + path;
        return false;
    }
    // Must come before the resize, which would otherwise allocate whatever size the file reports.
    if (static_cast<unsigned long long>(info.st_size) > Image::kMaxFileBytes) {
        error = "file too large: " + path;
        return false;
    }
    out.resize(static_cast<std::size_t>(info.st_size));
    // A file that shrinks after fstat gives a short read, which counts as a failure rather than
    // leaving zero bytes at the end.
    if (!out.empty() && std::fread(out.data(), 1, out.size(), file.get()) != out.size()) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

// Writes through a temporary file renamed over `path`, so an interrupted save never leaves a
// truncated picture where the game expects a whole one.
bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string& error) {
    // The temporary file sits in the same directory as `path`, since rename cannot move a file
    // across file systems.
    const std::string temp = path + ".tmp";
    {
        File file(std::fopen(temp.c_str(), "wb"));
        if (!file) {
            error = "cannot create " + temp;
            return false;
        }
        // fwrite may only fill the stdio buffer, so a full disk can first show up in the flush;
        // both results are needed.
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
        const bool flushed = std::fflush(file.get()) == 0;
        // release() hands the handle to an explicit fclose because the deleter would discard its
        // result. If the write or the flush failed, the handle is still owned by `file` and closes
        // at the end of the block.
        if (!written || !flushed || std::fclose(file.release()) != 0) {
            std::remove(temp.c_str());
            error = "cannot write " + path;
            return false;
        }
    }
    // Runs after the block above has closed the file, so the complete contents are what takes the
    // name `path`.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "cannot replace " + path;
        return false;
    }
    return true;
}

// Saves what an encoder produced; an empty result means the encoder failed with `reason`.
bool writeEncoded(const std::string& path, const std::vector<std::uint8_t>& bytes,
                  std::string reason, std::string* error) {
    // `reason` arrives holding the encoder's message and is overwritten only if writing fails, so
    // one variable serves both failures.
    if (bytes.empty() || !writeFileAtomically(path, bytes, reason)) {
        setError(error, std::move(reason));
        return false;
    }
    return true;
}

// Only the characters of `s` are lowered, so `suffix` must be given in lower case. The cast to
// unsigned char is needed because tolower is undefined for negative char values.
bool endsWithNoCase(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    return std::equal(
        s.end() - static_cast<std::ptrdiff_t>(n), s.end(), suffix,
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// A cairo view of pixels it does not own; cairo only reads from a source surface.
cairo_surface_t* wrapPixels(const std::uint32_t* pixels, int width, int height) {
    // The stride is width * 4 bytes because rows carry no padding. The pixel buffer must outlive
    // the surface.
    return cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels)), CAIRO_FORMAT_ARGB32,
        width, height, width * 4);
}

}  // namespace

namespace detail {

// Takes long long so that a size too big for int can be compared before it is narrowed. A size
// that passes has at most 8192 * 8192 = 67108864 pixels, so its pixel count fits an int.
bool checkImageSize(long long width, long long height, const char* format, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = std::string("empty ") + format + " image";
        return false;
    }
    if (width > Image::kMaxSide || height > Image::kMaxSide) {
        error = std::string(format) + " image too large: " + std::to_string(width) + " x " +
                std::to_string(height);
        return false;
    }
    return true;
}

// Reads each pixel as the bytes R, G, B, A and writes it back as one ARGB word in the same four
// bytes. This works in place because all four bytes are read before the word is stored.
void premultiplyRgbaInPlace(std::uint32_t* pixels, std::size_t count) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(pixels);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = bytes + i * 4;
        // Most pixels of photos and art are opaque: those only change their byte order.
        if (p[3] == 255)
            pixels[i] = 0xFF000000u | (unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2];
        else
            pixels[i] = packPremultiplied(p[0], p[1], p[2], p[3]);
    }
}

// Divides the alpha back out, with a / 2 added to round to nearest: alpha 128 and channel 64 give
// (16320 + 64) / 128 = 128. A channel larger than its alpha would exceed 255, hence the min; zero
// alpha has no colour to recover and gives 0.
void unpremultiply(std::uint32_t argb, std::uint8_t rgba[4]) {
    const unsigned a = argb >> 24;
    const auto channel = [&](int shift) -> std::uint8_t {
        if (a == 0) return 0;
        const unsigned c = (argb >> shift) & 0xff;
        return static_cast<std::uint8_t>(std::min(255u, (c * 255 + a / 2) / a));
    };
    rgba[0] = channel(16);
    rgba[1] = channel(8);
    rgba[2] = channel(0);
    rgba[3] = static_cast<std::uint8_t>(a);
}

}  // namespace detail

std::optional<Image> Image::fromPixels(int width, int height,
                                       std::vector<std::uint32_t> premultipliedArgb, bool hasAlpha,
                                       std::string* error) {
    std::string reason;
    if (!detail::checkImageSize(width, height, "pixel", reason)) {
        setError(error, reason);
        return std::nullopt;
    }
    // Relies on the size check above: a negative side would turn into a huge size_t in this
    // product.
    if (premultipliedArgb.size() != static_cast<std::size_t>(width) * height) {
        setError(error, "pixel count does not match the size");
        return std::nullopt;
    }
    Image image;
    image.width_ = width;
    image.height_ = height;
    image.hasAlpha_ = hasAlpha;
    image.pixels_ = std::move(premultipliedArgb);
    return image;
}

ImageFormat Image::detectFormat(std::span<const std::uint8_t> d) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (d.size() >= sizeof kPng && std::equal(std::begin(kPng), std::end(kPng), d.begin()))
        return ImageFormat::Png;
    if (d.size() >= 3 && d[0] == 0xff && d[1] == 0xd8 && d[2] == 0xff) return ImageFormat::Jpeg;
    // Bytes 4 to 7 lie between the two tags and hold the RIFF chunk length, so they are not
    // compared. Other RIFF files fail on the second tag.
    if (d.size() >= 12 && std::memcmp(d.data(), "RIFF", 4) == 0 &&
        std::memcmp(d.data() + 8, "WEBP", 4) == 0)
        return ImageFormat::Webp;
    return ImageFormat::Unknown;
}

std::optional<ImageSize> Image::readSize(std::span<const std::uint8_t> data, std::string* error) {
    std::string reason;
    std::optional<ImageSize> size;
    switch (detectFormat(data)) {
        case ImageFormat::Png:
            size = detail::readPngSize(data, reason);
            break;
        case ImageFormat::Jpeg:
            size = detail::readJpegSize(data, reason);
            break;
        case ImageFormat::Webp:
            size = detail::readWebpSize(data, reason);
            break;
        case ImageFormat::Unknown:
            reason = data.empty() ? "no image data" : "unknown image format";
            break;
    }
    // `error` is written only on failure, with a general text if the codec gave no reason.
    if (!size) setError(error, reason.empty() ? "cannot read the image header" : reason);
    return size;
}

// Picks the codec from the leading bytes alone. Each codec writes to a local reason, so the
// caller's string stays untouched on success.
std::optional<Image> Image::fromMemory(std::span<const std::uint8_t> data, std::string* error) {
    std::string reason;
    std::optional<Image> image;
    switch (detectFormat(data)) {
        case ImageFormat::Png:
            image = detail::decodePng(data, reason);
            break;
        case ImageFormat::Jpeg:
            image = detail::decodeJpeg(data, reason);
            break;
        case ImageFormat::Webp:
            image = detail::decodeWebp(data, reason);
            break;
        case ImageFormat::Unknown:
            reason = data.empty() ? "no image data" : "unknown image format";
            break;
    }
    if (!image) setError(error, reason.empty() ? "cannot decode image" : reason);
    return image;
}

std::optional<Image> Image::fromFile(const std::string& path, std::string* error) {
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!readWholeFile(path, bytes, reason)) {
        setError(error, reason);
        return std::nullopt;
    }
    auto image = fromMemory(bytes, &reason);
    // Decoder reasons do not know the file, so the path is added here; readWholeFile's reasons
    // already contain it.
    if (!image) setError(error, reason + ": " + path);
    return image;
}

// The size is reset along with the buffer so that pixel() keeps returning 0 instead of indexing an
// empty vector.
std::vector<std::uint32_t> Image::takePixels() {
    width_ = height_ = 0;
    hasAlpha_ = false;
    return std::exchange(pixels_, {});
}

std::uint32_t Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

std::optional<Image> Image::cropped(int x, int y, int width, int height) const {
    // Written as x > width_ - width because x + width could overflow an int. With width_ 100 and
    // width 30, x may be 0 to 70.
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x > width_ - width || y > height_ - height)
        return std::nullopt;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        const auto* src = pixels_.data() + static_cast<std::size_t>(y + row) * width_ + x;
        std::copy(src, src + width, out.begin() + static_cast<std::ptrdiff_t>(row) * width);
    }
    return fromPixels(width, height, std::move(out), hasAlpha_);
}

// The crop always lies inside the image, so the optional can be dereferenced. For 101 x 40, side
// is 40 and x is 61 / 2 = 30, which leaves 30 columns on the left and 31 on the right.
Image Image::centredSquare() const {
    const int side = std::min(width_, height_);
    if (side == 0) return {};
    return *cropped((width_ - side) / 2, (height_ - side) / 2, side, side);
}

std::optional<Image> Image::scaled(int width, int height) const {
    std::string ignored;
    if (empty() || !detail::checkImageSize(width, height, "scaled", ignored)) return std::nullopt;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
    cairo_surface_t* src = wrapPixels(pixels_.data(), width_, height_);
    cairo_surface_t* dst = wrapPixels(out.data(), width, height);
    cairo_t* cr = cairo_create(dst);
    // Maps source pixels to target pixels: 200 wide to 50 gives 0.25. It must precede setting the
    // source, because cairo fixes a pattern to the transform in force at that moment.
    cairo_scale(cr, static_cast<double>(width) / width_, static_cast<double>(height) / height_);
    cairo_set_source_surface(cr, src, 0, 0);
    // Borrowed from `cr`, so it is not destroyed here.
    cairo_pattern_t* pattern = cairo_get_source(cr);
    // GOOD averages the covered pixels when shrinking; PAD keeps the borders from fading to
    // transparent.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    // SOURCE writes colour and alpha straight into the target instead of blending over it.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    // A cairo context keeps its first error and ignores later drawing, so this one check covers
    // the calls above. It has to be read before the context is destroyed.
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    // Flushing completes any pending drawing into `out`, and both surfaces are gone before that
    // buffer is moved away.
    cairo_surface_flush(dst);
    cairo_surface_destroy(dst);
    cairo_surface_destroy(src);
    if (!ok) return std::nullopt;
    return fromPixels(width, height, std::move(out), hasAlpha_);
}

std::vector<std::uint8_t> Image::encodeJpeg(int quality, std::string* error) const {
    std::vector<std::uint8_t> out;
    std::string reason;
    if (!detail::encodeJpeg(*this, std::clamp(quality, 1, 100), out, reason)) {
        setError(error, reason);
        // Drops partial output, since writeEncoded takes an empty result as the sign of failure.
        out.clear();
    }
    return out;
}

std::vector<std::uint8_t> Image::encodePng(std::string* error) const {
    std::vector<std::uint8_t> out;
    std::string reason;
    if (!detail::encodePng(*this, out, reason)) {
        setError(error, reason);
        out.clear();
    }
    return out;
}

bool Image::saveJpeg(const std::string& path, int quality, std::string* error) const {
    std::string reason;
    const auto bytes = encodeJpeg(quality, &reason);
    return writeEncoded(path, bytes, reason, error);
}

// A failed encode needs no test here: it yields empty bytes, which writeEncoded reports with
// `reason`.
bool Image::savePng(const std::string& path, std::string* error) const {
    std::string reason;
    const auto bytes = encodePng(&reason);
    return writeEncoded(path, bytes, reason, error);
}

bool Image::saveToFile(const std::string& path, std::string* error) const {
    if (endsWithNoCase(path, ".png")) return savePng(path, error);
    if (endsWithNoCase(path, ".jpg") || endsWithNoCase(path, ".jpeg"))
        return saveJpeg(path, 90, error);
    setError(error, "unsupported file type: " + path);
    return false;
}

}  // namespace engine
