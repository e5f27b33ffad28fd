#pragma once

// Readers for the generated art: decoded pictures.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace arttest {

std::string resources();

struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> px;  // straight RGBA
};

std::optional<Rgba> decodeWebp(const std::string& path);
std::optional<Rgba> decodePng(const std::string& path);

// Density directories that this build generated (w640 alone in a quick build).
std::vector<std::string> densityDirs();

}  // namespace arttest
