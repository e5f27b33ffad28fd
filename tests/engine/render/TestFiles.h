#pragma once

// Helpers shared by the render tests: a scratch directory per test and small picture files
// written with the codec libraries themselves, independent of the engine's encoders.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testfiles {

// A fresh directory under the test binary tree, removed when the object goes.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string path(const std::string& name) const { return (root_ / name).string(); }
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

  private:
    std::filesystem::path root_;
};

// Straight-alpha RGBA bytes, rows top first.
struct Rgba {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;
};

// A 2 x 2 picture: opaque red, half-transparent (200, 100, 50, 128), opaque blue, transparent.
Rgba sampleRgba();

std::vector<std::uint8_t> encodePngWithLibpng(const Rgba& rgba);
std::vector<std::uint8_t> encodeLosslessWebp(const Rgba& rgba);
std::vector<std::uint8_t> encodeLossyWebp(const Rgba& rgba);
// An opaque picture of the given size, one colour.
Rgba solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b);

std::vector<std::uint8_t> readFile(const std::string& path);

// Packs one premultiplied ARGB32 word, for expected values.
constexpr std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace testfiles
