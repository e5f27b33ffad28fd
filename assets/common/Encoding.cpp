/*
 * Compresses bytes to gzip and turns bytes into base64 text, each working on input held wholly in
 * memory.
 */
#include "assets/common/Encoding.h"

#include <zlib.h>

#include <stdexcept>

namespace assets {

std::string gzip(std::string_view bytes) {
    z_stream z{};
    // windowBits 15 + 16 writes a gzip wrapper; zlib leaves its time stamp 0, so output is stable.
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // The buffer starts at zlib's worst-case size, so a single deflate call with Z_FINISH can
    // reach Z_STREAM_END; any other result counts as failure.
    std::string out(deflateBound(&z, bytes.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("gzip failed");
    out.resize(z.total_out);
    return out;
}

std::string base64(std::string_view bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (unsigned char c : bytes) {
        bits = (bits << 8) | c;
        count += 8;
        while (count >= 6) {
            count -= 6;
            out += table[(bits >> count) & 63];
        }
    }
    // Leftover bits, 2 or 4 of them, are padded with zeros on the right: "M" (77) gives T from 77
    // >> 2 = 19, then Q from its last two bits 01 shifted to 16, and "TQ==" after padding.
    if (count > 0) out += table[(bits << (6 - count)) & 63];
    while (out.size() % 4)
        out += '=';
    return out;
}

}  // namespace assets
