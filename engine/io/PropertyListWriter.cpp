// Property-list writer: the XML is built as text, with tabs for indentation as the usual tools
// write it.

#include "engine/io/FileUtils.h"
#include "engine/io/PropertyList.h"

namespace engine {

namespace {

// Renders a Value tree as property-list XML. PropertyList::write puts this header first, lets one
// Writer append the tree recursively to its out string, and adds the closing </plist> that the
// header leaves open. On failure the partial text is dropped and only the reason is returned.
// PropertyList::writeFile builds the complete text in memory before touching the disk, so a tree
// that cannot be written leaves an existing file as it was.
constexpr char kHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// For element content only: quotes stay as they are, which would not do inside an attribute. Each
// input character is handled once, so the "&" of an inserted entity is not escaped again.
void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            // A raw CR would be folded into a line break when read back.
            case '\r':
                out += "&#13;";
                break;
            default:
                out += c;
        }
    }
}

std::string base64(const Value::Bytes& bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for every started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for fewer than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int shift : {18, 12, 6, 0})
            out += kAlphabet[(v >> shift) & 63];
    }
    // One byte left: 65 becomes 65 << 16, whose top two 6-bit groups are 16 and 16, so the result
    // is "QQ==".
    if (i + 1 == bytes.size()) {
        const std::uint32_t v = bytes[i] << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Holds the output and error of a single run. Text is appended to out and never cleared, so each
// document needs a new Writer.
class Writer {
  public:
    bool write(const Value& v, int depth) {
        // Depth is counted as in the reader, with the root at 0 and each child one deeper, so
        // nesting accepted here is also accepted when read back. It doubles as the number of
        // indenting tabs.
        if (depth > PropertyList::kMaxDepth) return fail("nesting too deep");
        const std::string indent(static_cast<std::size_t>(depth), '\t');
        switch (v.type()) {
            case Value::Type::Null:
                return fail("a null value has no property-list form");
            case Value::Type::Bool:
                // Each accessor is dereferenced only under its matching type.
                out += indent + (*v.boolean() ? "<true/>\n" : "<false/>\n");
                return true;
            case Value::Type::Integer:
                leaf(indent, "integer", std::to_string(*v.integer()));
                return true;
            case Value::Type::Real:
                leaf(indent, "real", valuetext::formatReal(*v.real()));
                return true;
            case Value::Type::String:
                leaf(indent, "string", *v.string());
                return true;
            case Value::Type::Date:
                leaf(indent, "date", valuetext::formatDate(*v.date()));
                return true;
            case Value::Type::Data:
                leaf(indent, "data", base64(*v.bytes()));
                return true;
            case Value::Type::Array:
                if (v.array()->empty()) {
                    out += indent + "<array/>\n";
                    return true;
                }
                out += indent + "<array>\n";
                for (const Value& item : *v.array())
                    if (!write(item, depth + 1)) return false;
                out += indent + "</array>\n";
                return true;
            case Value::Type::Dict:
                if (v.dict()->empty()) {
                    out += indent + "<dict/>\n";
                    return true;
                }
                out += indent + "<dict>\n";
                for (const auto& [key, item] : *v.dict()) {
                    // A key is indented one level deeper than its <dict>, in line with the value
                    // that follows it.
                    leaf(indent + '\t', "key", key);
                    if (!write(item, depth + 1)) return false;
                }
                out += indent + "</dict>\n";
                return true;
        }
        return fail("unknown value kind");
    }

    std::string out;
    std::string error;

  private:
    // The tag is written unescaped and must be a plain element name. Nothing is put between the
    // tags and the text, because the reader would keep added whitespace as part of a string or
    // key.
    void leaf(const std::string& indent, std::string_view tag, std::string_view text) {
        out += indent;
        out += '<';
        out += tag;
        out += '>';
        appendEscaped(out, text);
        out += "</";
        out += tag;
        out += ">\n";
    }

    bool fail(std::string why) {
        error = std::move(why);
        return false;
    }
};

}  // namespace

std::optional<std::string> PropertyList::write(const Value& root, std::string* error) {
    Writer w;
    w.out = kHeader;
    if (!w.write(root, 0)) {
        if (error) *error = w.error;
        return std::nullopt;
    }
    w.out += "</plist>\n";
    // The move is spelled out because returning a member of a local object would otherwise copy
    // the whole text.
    return std::move(w.out);
}

// A relative path goes under the writable path here, while readFile looks in the search paths, so
// the same relative name need not reach the same file. The error text comes from whichever step
// failed.
bool PropertyList::writeFile(const std::string& path, const Value& root, std::string* error) {
    std::optional<std::string> text = write(root, error);
    return text && FileUtils::shared().writeFileAtomically(path, *text, error);
}

}  // namespace engine
