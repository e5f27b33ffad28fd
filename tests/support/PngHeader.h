#pragma once

// The first bytes of a PNG file, up to and including its header chunk, for any size: what a
// reader of the header sees of a picture far too large to build in a test.

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> pngHeaderOnly(std::uint32_t width, std::uint32_t height);
