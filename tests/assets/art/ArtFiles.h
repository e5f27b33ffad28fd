#pragma once

// Readers for the generated art: sheet frames as alpha planes, and decoded pictures.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace arttest {

std::string resources();

// An 8-bit plane (alpha, or one colour channel), row-major.
struct Plane {
    int width = 0, height = 0;
    std::vector<uint8_t> v;
    uint8_t at(int x, int y) const { return v[static_cast<size_t>(y) * width + x]; }
};

struct FrameRect {
    int x, y, w, h;
    int sheet;
};

// Frames of the sheets "<base>1" .. "<base>4" (e.g. "common/pieces"), by name.
std::map<std::string, FrameRect> readSheets(const std::string& base);

// The alpha of one frame, cut out of its sheet's PNG.
Plane frameAlpha(const std::string& base, const FrameRect& rect);

struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> px;  // straight RGBA
};

std::optional<Rgba> decodeWebp(const std::string& path);
std::optional<Rgba> decodePng(const std::string& path);

// Density directories that this build generated (w640 alone in a quick build).
std::vector<std::string> densityDirs();

}  // namespace arttest
