/*
 * Gives fuzz targets a scratch directory, made on first use and then reused, and a cursor over the
 * input bytes. ByteReader moves data_ and size_ together, so each read starts where the last one
 * ended and stops at the end.
 */
#include "fuzz/FuzzSupport.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fuzz {

namespace {

std::string& scratchPath() {
    static std::string path;
    return path;
}

void removeScratch() {
    std::error_code error;
    if (!scratchPath().empty()) std::filesystem::remove_all(scratchPath(), error);
}

}  // namespace

const std::string& scratchDirectory() {
    std::string& path = scratchPath();
    if (path.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/mivo-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern + "/";
        // Registered after the static path is constructed, so the cleanup runs before that string
        // is destroyed.
        std::atexit(removeScratch);
    }
    return path;
}

void resetDirectory(const std::string& path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    std::filesystem::create_directories(path, error);
    if (error) std::abort();
}

std::uint8_t ByteReader::byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
}

std::uint16_t ByteReader::u16() {
    // A statement of its own, because the operands of | have no fixed order; bytes 1, 2 give 258.
    const auto high = byte();
    return static_cast<std::uint16_t>(high << 8 | byte());
}

std::string_view ByteReader::text(std::size_t max) {
    // Braces evaluate left to right, so size_ is read after u16() has consumed the length.
    const std::size_t n = std::min<std::size_t>({u16(), max, size_});
    const std::string_view out(reinterpret_cast<const char*>(data_), n);
    data_ += n;
    size_ -= n;
    return out;
}

std::string_view ByteReader::rest() {
    const std::string_view out(reinterpret_cast<const char*>(data_), size_);
    data_ += size_;
    size_ = 0;
    return out;
}

}  // namespace fuzz
