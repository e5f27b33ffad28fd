/*
 * Turns the generated art on disk into plain pixel buffers that tests can inspect. A caller builds
 * a path under resources(), often below a directory named by densityDirs(), and passes it to the
 * decoder for its format. Both decoders give nullopt for a file they cannot open or decode, so a
 * missing picture is an ordinary value to test for.
 */
#include "ArtFiles.h"

#include <cairo.h>
#include <webp/decode.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace arttest {

std::string resources() {
    return MIVO_RESOURCES_DIR;
}

std::optional<Rgba> decodeWebp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Rgba out;
    uint8_t* px = WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                 &out.width, &out.height);
    if (!px) return std::nullopt;
    // Copied so that WebP's own buffer can be released at once.
    out.px.assign(px, px + static_cast<size_t>(out.width) * out.height * 4);
    WebPFree(px);
    return out;
}

std::optional<Rgba> decodePng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports failure through an error surface, not a null pointer, and that surface is
    // destroyed too.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return std::nullopt;
    }
    Rgba out;
    out.width = cairo_image_surface_get_width(s);
    out.height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < out.width; ++x) {
            // A native-endian word with alpha on top: 0x80102030 becomes the bytes 10 20 30 80.
            const uint32_t p = row[x];
            out.px.insert(out.px.end(),
                          {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                           static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)});
        }
    }
    cairo_surface_destroy(s);
    return out;
}

std::vector<std::string> densityDirs() {
    std::vector<std::string> out;
    for (const char* d : {"w1440", "w960", "w640", "w480", "w320"})
        if (std::filesystem::is_directory(resources() + "/" + d + "/bg")) out.push_back(d);
    return out;
}

}  // namespace arttest
