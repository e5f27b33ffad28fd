/*
 * Encodes a cairo surface as lossy WebP in memory and, through writeOpaqueWebp, saves the bytes to
 * a path; failures in libwebp become exceptions.
 */
#include "assets/art/OpaqueWebp.h"

#include <webp/encode.h>

#include <bit>
#include <stdexcept>

#include "assets/common/AssetIO.h"

namespace assets {

namespace {

// The encoder calls this with successive pieces of the output, so it appends; returning 0 would
// abort the encoding.
int appendToString(const uint8_t* data, size_t size, const WebPPicture* picture) {
    static_cast<std::string*>(picture->custom_ptr)
        ->append(reinterpret_cast<const char*>(data), size);
    return 1;
}

}  // namespace

std::string encodeOpaqueWebp(cairo_surface_t* surface, float quality, int method) {
    // cairo stores pixels as native-endian 32-bit words: B, G, R, X bytes on little-endian hosts,
    // which WebP imports directly without a conversion pass.
    static_assert(std::endian::native == std::endian::little);
    cairo_surface_flush(surface);
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture))
        throw std::runtime_error("libwebp version mismatch");
    config.quality = quality;
    config.method = method;
    // Makes the import convert to YUV, the form lossy encoding works on, so it has to be set
    // before the import.
    picture.use_argb = 0;
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    // The BGRX import ignores the fourth byte, which cairo leaves undefined in RGB24 surfaces.
    if (!WebPPictureImportBGRX(&picture, cairo_image_surface_get_data(surface),
                               cairo_image_surface_get_stride(surface)))
        throw std::runtime_error("cannot import picture for WebP");
    std::string bytes;
    picture.writer = appendToString;
    picture.custom_ptr = &bytes;
    const bool ok = WebPEncode(&config, &picture) != 0;
    // The result is saved first so that the picture is freed on success and on failure.
    WebPPictureFree(&picture);
    if (!ok) throw std::runtime_error("WebP encoding failed");
    return bytes;
}

void writeOpaqueWebp(cairo_surface_t* surface, const std::string& path, float quality, int method) {
    // Encoding finishes before the file is touched, so a failed encode leaves an existing file as
    // it was.
    writeFile(path, encodeOpaqueWebp(surface, quality, method));
}

}  // namespace assets
