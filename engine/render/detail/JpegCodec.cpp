// JPEG through libjpeg-turbo. libjpeg reports fatal errors by calling error_exit, which must not
// return; ours longjmps back to the decode or encode function, which then cleans up and returns
// the message. Only plain C data lives between setjmp and the libjpeg calls, so the jump skips no
// destructors.

// jpeglib.h uses FILE and size_t without including their headers.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <bit>
#include <csetjmp>
#include <cstdlib>

#include "engine/render/detail/ImageCodecs.h"

namespace engine::detail {

namespace {

// A progressive file can hold thousands of tiny scans, each costing a pass over the whole
// picture; real files have a few dozen.
constexpr int kMaxScans = 500;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onFatalError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// libjpeg treats a file that ends early as a warning and pads the picture with grey; for us a
// truncated download is a failure. Other warnings (stray bytes some cameras write) are ignored.
void onMessage(j_common_ptr cinfo, int level) {
    if (level == -1 && cinfo->err->msg_code == JWRN_JPEG_EOF) onFatalError(cinfo);
}

void onProgress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
        auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message, "too many scans");
        std::longjmp(err->jump, 1);
    }
}

void installErrorManager(ErrorManager& err) {
    jpeg_std_error(&err.base);
    err.base.error_exit = onFatalError;
    err.base.emit_message = onMessage;
    err.message[0] = '\0';
}

// Adobe CMYK files store inverted ink values, so the product of a channel and K is the colour.
void cmykToRgbaInPlace(std::uint8_t* bytes, std::size_t count, bool inverted) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* p = bytes + i * 4;
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        p[0] = multiplyAlpha(c, k);
        p[1] = multiplyAlpha(m, k);
        p[2] = multiplyAlpha(y, k);
        p[3] = 255;
    }
}

// Decodes into `pixels` (resized here); returns false with `err.message` set on failure. Kept free
// of C++ objects with destructors between setjmp and the libjpeg calls.
bool runDecode(std::span<const std::uint8_t> data, std::vector<std::uint32_t>& pixels, int& width,
               int& height, std::string& error) {
    jpeg_decompress_struct cinfo{};
    ErrorManager err;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = onProgress;
    installErrorManager(err);
    cinfo.err = &err.base;
    std::vector<std::uint32_t>* out = &pixels;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        error = std::string("JPEG: ") + err.message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (!checkImageSize(cinfo.image_width, cinfo.image_height, "JPEG", error)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    width = static_cast<int>(cinfo.output_width);
    height = static_cast<int>(cinfo.output_height);
    out->resize(static_cast<std::size_t>(width) * height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            out->data() + static_cast<std::size_t>(cinfo.output_scanline) * cinfo.output_width);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    if (cmyk)
        cmykToRgbaInPlace(reinterpret_cast<std::uint8_t*>(out->data()), out->size(),
                          cinfo.saw_Adobe_marker);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// The header only; the same care about setjmp as runDecode.
bool runReadHeader(std::span<const std::uint8_t> data, unsigned& width, unsigned& height,
                   std::string& error) {
    jpeg_decompress_struct cinfo{};
    ErrorManager err;
    installErrorManager(err);
    cinfo.err = &err.base;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        error = std::string("JPEG: ") + err.message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    width = cinfo.image_width;
    height = cinfo.image_height;
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

std::optional<ImageSize> readJpegSize(std::span<const std::uint8_t> data, std::string& error) {
    unsigned width = 0, height = 0;
    if (!runReadHeader(data, width, height, error)) return std::nullopt;
    return ImageSize{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<Image> decodeJpeg(std::span<const std::uint8_t> data, std::string& error) {
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    if (!runDecode(data, pixels, width, height, error)) return std::nullopt;
    // Opaque pixels need no multiplication; only the byte order changes.
    premultiplyRgbaInPlace(pixels.data(), pixels.size());
    return Image::fromPixels(width, height, std::move(pixels), false, &error);
}

bool encodeJpeg(const Image& image, int quality, std::vector<std::uint8_t>& out,
                std::string& error) {
    if (image.empty()) {
        error = "empty image";
        return false;
    }
    jpeg_compress_struct cinfo{};
    ErrorManager err;
    installErrorManager(err);
    cinfo.err = &err.base;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        error = std::string("JPEG: ") + err.message;
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width());
    cinfo.image_height = static_cast<JDIMENSION>(image.height());
    cinfo.input_components = 4;
    // Premultiplied colour channels written as they are = the picture composited onto black.
    cinfo.in_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(
            image.data() + static_cast<std::size_t>(cinfo.next_scanline) * cinfo.image_width));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    out.assign(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return true;
}

}  // namespace engine::detail
