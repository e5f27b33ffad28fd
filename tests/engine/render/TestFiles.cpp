/*
 * Builds the inputs for the render tests: unique directories on disk and picture files made
 * straight from raw RGBA bytes. A test takes an Rgba from sampleRgba or solid, passes it to one of
 * the encoders and hands the resulting bytes to the decoder, often after ScratchDir::write has put
 * them in a file. The encoders throw when the library reports failure, so a broken fixture doesn't
 * look like a decoder fault.
 */
#include "TestFiles.h"

#include <png.h>
#include <webp/encode.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <unistd.h>

namespace testfiles {

ScratchDir::ScratchDir() {
    static std::atomic<int> counter{0};
    // The process id keeps test processes running side by side apart, and the atomic counter
    // separates several directories within one process, as in "4711-0" and "4711-1".
    root_ = std::filesystem::path(MIVO_TESTS_BINARY_DIR) / "render-scratch" /
            (std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a directory left by a run that was killed could have this name;
    // clearing it first guarantees an empty start.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing a filesystem_error, which would end
    // the program if it left a destructor.
    std::filesystem::remove_all(root_, ignored);
}

std::string ScratchDir::write(const std::string& name,
                              const std::vector<std::uint8_t>& bytes) const {
    const std::string p = path(name);
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return p;
}

Rgba sampleRgba() {
    return {2, 2, {255, 0, 0, 255, 200, 100, 50, 128, 0, 0, 255, 255, 10, 20, 30, 0}};
}

Rgba solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Rgba out{width, height, {}};
    out.bytes.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int i = 0; i < width * height; ++i)
        out.bytes.insert(out.bytes.end(), {r, g, b, 255});
    return out;
}

std::vector<std::uint8_t> encodePngWithLibpng(const Rgba& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(rgba.width);
    image.height = static_cast<png_uint_32>(rgba.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out the size needed; the second call below fills a
    // buffer of that size.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.bytes.data(), 0, nullptr);
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.bytes.data(), 0, nullptr))
        throw std::runtime_error("png fixture");
    out.resize(size);
    return out;
}

namespace {
std::vector<std::uint8_t> takeWebp(std::uint8_t* data, std::size_t size) {
    if (!size) throw std::runtime_error("webp fixture");
    std::vector<std::uint8_t> out(data, data + size);
    WebPFree(data);
    return out;
}
}  // namespace

std::vector<std::uint8_t> encodeLosslessWebp(const Rgba& rgba) {
    std::uint8_t* data = nullptr;
    const std::size_t size =
        WebPEncodeLosslessRGBA(rgba.bytes.data(), rgba.width, rgba.height, rgba.width * 4, &data);
    return takeWebp(data, size);
}

std::vector<std::uint8_t> encodeLossyWebp(const Rgba& rgba) {
    std::uint8_t* data = nullptr;
    const std::size_t size =
        WebPEncodeRGBA(rgba.bytes.data(), rgba.width, rgba.height, rgba.width * 4, 90, &data);
    return takeWebp(data, size);
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testfiles
