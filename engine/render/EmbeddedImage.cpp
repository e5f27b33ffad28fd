// EmbeddedImage: base64 through the property-list reader's own decoder, capped inflation with
// zlib, then the image decoders.

#include "engine/render/EmbeddedImage.h"

#include <zlib.h>

#include <algorithm>

#include "engine/io/PropertyList.h"

namespace engine {

namespace {

bool fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/' || c == '=' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isCompressed(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2) return false;
    if (bytes[0] == 0x1f && bytes[1] == 0x8b) return true;  // gzip
    // zlib: deflate method, and the header checksum that the format requires.
    return (bytes[0] & 0x0f) == 8 && ((bytes[0] << 8) | bytes[1]) % 31 == 0;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text, std::string* error) {
    // The text is wrapped in a <data> element for the reader, so nothing but the base64 alphabet
    // may reach it.
    if (!std::all_of(text.begin(), text.end(), isBase64Char)) {
        fail(error, "bad base64");
        return std::nullopt;
    }
    std::string document;
    document.reserve(text.size() + 13);
    document.append("<data>").append(text).append("</data>");
    std::optional<Value> value =
        PropertyList::parse(document, nullptr, document.size() + PropertyList::kDefaultMaxBytes);
    if (!value || !value->bytes()) {
        fail(error, "bad base64");
        return std::nullopt;
    }
    return *value->bytes();
}

std::optional<std::vector<std::uint8_t>> inflateCapped(std::span<const std::uint8_t> compressed,
                                                       std::size_t maxBytes, std::string* error) {
    z_stream z{};
    // 15 + 32: a gzip or a zlib header, whichever is there.
    if (inflateInit2(&z, 15 + 32) != Z_OK) {
        fail(error, "cannot start inflating");
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    std::uint8_t chunk[16384];
    z.next_in = const_cast<Bytef*>(compressed.data());
    z.avail_in = static_cast<uInt>(std::min<std::size_t>(compressed.size(), 0xFFFFFFFFu));
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        const std::size_t produced = sizeof chunk - z.avail_out;
        if (out.size() + produced > maxBytes) {
            fail(error, "compressed data inflates past " + std::to_string(maxBytes) + " bytes");
            inflateEnd(&z);
            return std::nullopt;
        }
        out.insert(out.end(), chunk, chunk + produced);
        // No input left and no output made: the stream ends early.
        if (rc == Z_OK && z.avail_in == 0 && produced == 0) break;
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) {
        fail(error, "broken or truncated compressed data");
        return std::nullopt;
    }
    return out;
}

std::optional<Image> decodeEmbeddedImage(std::string_view base64Text, std::size_t maxBytes,
                                         std::string* error) {
    std::optional<std::vector<std::uint8_t>> bytes = decodeBase64(base64Text, error);
    if (!bytes) return std::nullopt;
    if (isCompressed(*bytes)) {
        bytes = inflateCapped(*bytes, maxBytes, error);
        if (!bytes) return std::nullopt;
    } else if (bytes->size() > maxBytes) {
        fail(error, "embedded picture larger than " + std::to_string(maxBytes) + " bytes");
        return std::nullopt;
    }
    return Image::fromMemory(*bytes, error);
}

}  // namespace engine
