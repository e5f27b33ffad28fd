/*
 * Looks up one path in an in-memory resource bundle and returns that entry's bytes, unpacked when
 * it is zlib-compressed. The header gives the positions of three tables; the lookup starts at node
 * 0, matches one path component at a time against the children's names, and then follows the final
 * node to its data. Numbers are read from the bundle through bounds-checked helpers, so an offset
 * past the end becomes an exception. The reader only borrows the bundle, whose bytes must outlive
 * it.
 */
#include "assets/common/QtResources.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

namespace assets {

namespace {

constexpr uint16_t kCompressed = 1, kDirectory = 2, kZstd = 4;
constexpr uint32_t kMaxUnpacked = 64u << 20;  // no picture is bigger; a larger claim is damage
constexpr int kMaxDepth = 32;

class Bundle {
  public:
    explicit Bundle(const std::string& bytes) : b_(bytes) {
        // 20 bytes cover the magic, the version and the three offsets read below.
        if (b_.size() < 20 || b_.compare(0, 4, "qres") != 0)
            throw std::runtime_error("not a Qt resource bundle");
        const uint32_t version = u32(4);
        if (version < 1 || version > 3)
            throw std::runtime_error("unknown bundle version " + std::to_string(version));
        tree_ = u32(8);
        data_ = u32(12);
        names_ = u32(16);
        node_ = version == 1 ? 14 : 22;
    }

    std::string file(const std::string& path) const {
        uint32_t node = 0;
        size_t at = 0;
        // Slashes are skipped, so leading, trailing and doubled ones make no difference, and "/"
        // ends at the root, which is rejected as a directory. A slash takes a round of this loop
        // just as a name does, so both count towards kMaxDepth.
        for (int depth = 0; at < path.size(); ++depth) {
            if (depth > kMaxDepth) throw std::runtime_error("path too deep");
            if (path[at] == '/') {
                ++at;
                continue;
            }
            const size_t end = path.find('/', at);
            const std::string part = path.substr(at, end == std::string::npos ? end : end - at);
            node = child(node, part);
            at = end == std::string::npos ? path.size() : end;
        }
        const size_t p = nodeAt(node);
        const uint16_t flags = u16(p + 4);
        if (flags & kDirectory) throw std::runtime_error(path + " is a directory");
        // In a file node the data offset follows 4 bytes of name offset, 2 of flags and 4 of
        // locale, hence 10.
        const uint32_t offset = u32(p + 10);
        const size_t start = static_cast<size_t>(data_) + offset;
        const uint32_t length = u32(start);
        if (start + 4 + length > b_.size()) throw std::runtime_error(path + ": data out of range");
        std::string stored = b_.substr(start + 4, length);
        if (flags & kZstd) throw std::runtime_error(path + ": zstd entries are not supported");
        if (flags & kCompressed) return inflate(stored, path);
        return stored;
    }

  private:
    uint32_t u32(size_t at) const {
        if (at + 4 > b_.size()) throw std::runtime_error("damaged bundle");
        const auto* p = reinterpret_cast<const unsigned char*>(b_.data() + at);
        return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    }
    uint16_t u16(size_t at) const {
        if (at + 2 > b_.size()) throw std::runtime_error("damaged bundle");
        const auto* p = reinterpret_cast<const unsigned char*>(b_.data() + at);
        return static_cast<uint16_t>((p[0] << 8) | p[1]);
    }
    // Checks that the whole node fits, not just its start, before callers read fields from it.
    // With 22-byte nodes, index 3 begins 66 bytes into the tree.
    size_t nodeAt(uint32_t index) const {
        const size_t p = static_cast<size_t>(tree_) + static_cast<size_t>(index) * node_;
        if (p + node_ > b_.size()) throw std::runtime_error("damaged bundle: node out of range");
        return p;
    }

    // The name of a node, as UTF-8 (names in bundles are ASCII in practice; others are kept
    // as UTF-8 from their UTF-16 units, pairs included).
    std::string name(uint32_t index) const {
        const size_t at = static_cast<size_t>(names_) + u32(nodeAt(index));
        const uint16_t units = u16(at);
        std::string out;
        for (size_t i = 0; i < units; ++i) {
            // The 6 skipped bytes are the 16-bit length and the 32-bit hash.
            uint32_t c = u16(at + 6 + 2 * i);
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
                const uint32_t low = u16(at + 6 + 2 * (i + 1));
                if (low >= 0xDC00 && low < 0xE000) {
                    // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                    // 0x1F600, written below as F0 9F 98 80.
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | (c >> 18));
                out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }

    // Children are sorted by name hash, not by name, so a plain scan is the simple safe lookup.
    uint32_t child(uint32_t dir, const std::string& part) const {
        const size_t p = nodeAt(dir);
        if (!(u16(p + 4) & kDirectory)) throw std::runtime_error("no such file");
        // A directory's children occupy consecutive nodes, so a count and a first index describe
        // them all. If several share a name, as locale variants may, the first one wins.
        const uint32_t count = u32(p + 6), first = u32(p + 10);
        for (uint32_t i = 0; i < count; ++i)
            if (name(first + i) == part) return first + i;
        throw std::runtime_error("no such file");
    }

    static std::string inflate(const std::string& stored, const std::string& path) {
        if (stored.size() < 4) throw std::runtime_error(path + ": damaged entry");
        const auto* p = reinterpret_cast<const unsigned char*>(stored.data());
        const uint32_t length =
            (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
        // The claimed length is tested before the buffer is allocated, so a damaged entry cannot
        // ask for up to 4 GB.
        if (length > kMaxUnpacked) throw std::runtime_error(path + ": entry too large");
        std::string out(length, '\0');
        // uncompress takes the capacity in outLength and puts the real size there; a mismatch with
        // the stored length is treated as damage.
        uLongf outLength = length;
        if (uncompress(reinterpret_cast<Bytef*>(out.data()), &outLength, p + 4,
                       static_cast<uLong>(stored.size() - 4)) != Z_OK ||
            outLength != length)
            throw std::runtime_error(path + ": damaged compressed entry");
        return out;
    }

    const std::string& b_;
    uint32_t tree_ = 0, data_ = 0, names_ = 0;
    size_t node_ = 14;
};

}  // namespace

std::string qtResourceFile(const std::string& bundle, const std::string& path) {
    try {
        return Bundle(bundle).file(path);
    } catch (const std::runtime_error& e) {
        // The path is appended because messages from the lookup, such as "no such file", do not
        // name it.
        throw std::runtime_error(std::string(e.what()) + " (" + path + ")");
    }
}

}  // namespace assets
