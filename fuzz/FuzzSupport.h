#pragma once

// What several fuzz targets share: a scratch directory of the process's own, and a reader that
// splits the fuzzer's bytes into the values a target needs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// A fresh directory under $TMPDIR (or /tmp) for this process, ending with "/", removed at exit.
const std::string& scratchDirectory();

// Empties a directory below the scratch directory (creating it when missing).
void resetDirectory(const std::string& path);

// Takes values off the front of the input; an exhausted input yields zeros and empty strings.
class ByteReader {
  public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte();
    std::uint16_t u16();
    // Up to `max` bytes, the length taken from the input first.
    std::string_view text(std::size_t max);
    std::string_view rest();
    bool empty() const { return size_ == 0; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace fuzz
