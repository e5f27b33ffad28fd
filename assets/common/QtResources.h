#pragma once

// Reads one file out of a Qt resource bundle (.rcc), the format some Debian packages ship their
// pictures in. The layout, all numbers big-endian:
//   header   "qres", version (1 to 3), offsets of the tree, the data and the names; version 3
//            adds a 32-bit flags word
//   tree     fixed-size nodes (14 bytes, 22 from version 2 with a modification time): name
//            offset (32), flags (16: 1 zlib, 2 directory, 4 zstd), then for a directory the child
//            count and the index of its first child (32 each), for a file the locale (16 + 16)
//            and its data offset (32); node 0 is the root directory
//   names    length in UTF-16 units (16), hash (32), the UTF-16 characters
//   data     length (32) then the bytes; a zlib entry starts with its unpacked length (32)
// Every offset and length is checked against the bundle's size.

#include <string>

namespace assets {

// The bytes of `path` ("/dir/file.webp", from the bundle's root) inside the bundle `bundle`
// (its whole contents). Throws std::runtime_error naming what is wrong: not a bundle, a damaged
// bundle, no such file, a compression it cannot read.
std::string qtResourceFile(const std::string& bundle, const std::string& path);

}  // namespace assets
