/*
 * Turns finished cairo drawings into files on disk and parses which output sizes to produce. An
 * image is first encoded wholly in memory, PNG through a cairo stream callback and WebP after
 * conversion to straight RGBA, and the bytes then go through writeFile, so a failed encode leaves
 * the target file as it was. selectDensities reports a bad name through its return value, while
 * the image and file helpers throw.
 */
#include "assets/common/AssetIO.h"

#include <webp/encode.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace assets {

const std::vector<Density>& allDensities() {
    // Each scale is the number in the name divided by 640, so w1440 gives 1440 / 640 = 2.25.
    static const std::vector<Density> table = {
        {"w1440", 2.25}, {"w960", 1.5}, {"w640", 1.0}, {"w480", 0.75}, {"w320", 0.5}};
    return table;
}

bool selectDensities(const std::string& list, std::vector<Density>* out, std::string* error) {
    out->clear();
    if (list == "all" || list.empty()) {
        *out = allDensities();
        return true;
    }
    std::stringstream in(list);
    std::string name;
    // A repeated name is added twice, and an empty item, as in "w640,,w320", is looked up like any
    // other name and rejected. After a failure *out still holds the names matched so far.
    while (std::getline(in, name, ',')) {
        bool found = false;
        for (const auto& d : allDensities()) {
            if (d.dir == name) {
                out->push_back(d);
                found = true;
            }
        }
        if (!found) {
            *error = "unknown density directory '" + name + "'";
            return false;
        }
    }
    return true;
}

void makeDirs(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw std::runtime_error("cannot create " + dir + ": " + ec.message());
}

void writeFile(const std::string& path, const std::string& bytes) {
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) makeDirs(parent.string());
    // The temporary file sits beside the target, so the rename stays within one directory and
    // replaces an older file; the inner block closes the stream first.
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!f) throw std::runtime_error("cannot write " + tmp);
    }
    std::filesystem::rename(tmp, path);
}

cairo_surface_t* newSurface(int width, int height) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // cairo reports a failed creation through the status of the surface it returns, not by a null
    // pointer.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a " + std::to_string(width) + "x" +
                                 std::to_string(height) + " surface");
    return s;
}

static cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int len) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), len);
    return CAIRO_STATUS_SUCCESS;
}

void writePng(cairo_surface_t* surface, const std::string& path) {
    cairo_surface_flush(surface);
    std::string bytes;
    if (cairo_surface_write_to_png_stream(surface, appendToString, &bytes) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot encode " + path);
    writeFile(path, bytes);
}

std::string encodeWebp(cairo_surface_t* surface, float quality) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const bool hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    const unsigned char* src = cairo_image_surface_get_data(surface);
    // cairo keeps premultiplied native-endian ARGB; WebP wants straight RGBA bytes.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by the stride, which may exceed w * 4.
        const auto* row = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            // RGB24 leaves the top byte undefined, so such pixels count as opaque.
            unsigned a = hasAlpha ? (p >> 24) : 255u;
            unsigned r = (p >> 16) & 255u, g = (p >> 8) & 255u, b = p & 255u;
            // Undoes the premultiplication with rounding: a stored 64 at alpha 128 becomes (64 *
            // 255 + 64) / 128 = 128. Alpha 0 would divide by zero and 255 needs no change.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            uint8_t* d = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            d[0] = static_cast<uint8_t>(r > 255 ? 255 : r);
            d[1] = static_cast<uint8_t>(g > 255 ? 255 : g);
            d[2] = static_cast<uint8_t>(b > 255 ? 255 : b);
            d[3] = static_cast<uint8_t>(a);
        }
    }
    uint8_t* out = nullptr;
    size_t size = quality < 0 ? WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &out)
                              : WebPEncodeRGBA(rgba.data(), w, h, w * 4, quality, &out);
    // The encoder signals failure with size 0; on success its buffer belongs to the caller, hence
    // the copy and WebPFree.
    if (size == 0) throw std::runtime_error("cannot encode a WebP image");
    std::string bytes(reinterpret_cast<const char*>(out), size);
    WebPFree(out);
    return bytes;
}

void writeWebp(cairo_surface_t* surface, const std::string& path, float quality) {
    writeFile(path, encodeWebp(surface, quality));
}

}  // namespace assets
