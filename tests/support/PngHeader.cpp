/*
 * Builds the signature and a complete IHDR chunk, 33 bytes in all, with no picture data after
 * them.
 */
#include "tests/support/PngHeader.h"

namespace {

// The CRC of PNG chunks (ISO 3309), bit by bit: a few bytes only.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

std::vector<std::uint8_t> pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    // The length counts the chunk's data alone: 4 + 4 + 5 = 13 bytes. The CRC covers the type as
    // well, so it runs over 17 bytes from `chunk`.
    putBigEndian(out, 13);
    const std::size_t chunk = out.size();
    out.insert(out.end(), {'I', 'H', 'D', 'R'});
    putBigEndian(out, width);
    putBigEndian(out, height);
    out.insert(out.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    putBigEndian(out, crc32(out.data() + chunk, out.size() - chunk));
    return out;
}
