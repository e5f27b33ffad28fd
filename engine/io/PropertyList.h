#pragma once

// XML property lists: the sprite-sheet, particle and string-table files of the game.
//
// The reader accepts <plist> documents (or a bare value as the root element) made of dict, array,
// key, string, integer, real, true, false, date and data (base64). Every document is treated as
// untrusted: one larger than the size cap, nested deeper than kMaxDepth, or malformed in any way
// (bad XML, unknown element, a number that does not parse or overflows, bad base64, a key without
// a value or a value without a key) is refused with an error text that names the line. A key that
// appears twice in one dict keeps its first value.
//
// The writer produces the same format, with dictionaries in insertion order. Null values have no
// property-list form and make writing fail.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/Value.h"

namespace engine {

class PropertyList {
  public:
    static constexpr std::size_t kDefaultMaxBytes = 4u * 1024u * 1024u;
    static constexpr int kMaxDepth = 64;

    // Parses a document held in memory.
    static std::optional<Value> parse(std::string_view document, std::string* error = nullptr,
                                      std::size_t maxBytes = kDefaultMaxBytes);
    // Reads a file, resolving a relative name through FileUtils' search paths.
    static std::optional<Value> readFile(const std::string& filename, std::string* error = nullptr,
                                         std::size_t maxBytes = kDefaultMaxBytes);

    // The document text of `root`; null (with a reason) when the tree holds a null value or is
    // nested deeper than kMaxDepth.
    static std::optional<std::string> write(const Value& root, std::string* error = nullptr);
    // Writes the document atomically (see FileUtils::writeFileAtomically).
    static bool writeFile(const std::string& path, const Value& root, std::string* error = nullptr);

    PropertyList() = delete;
};

}  // namespace engine
