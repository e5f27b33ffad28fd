// Property-list reader: pugixml builds the XML tree, and the tree is converted into a Value with
// every element checked. Nothing in here trusts the document.

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

#include "engine/io/FileUtils.h"
#include "engine/io/PropertyList.h"

namespace engine {

namespace {

// Turns property-list XML into a Value tree. PropertyList::parse checks the size, lets pugixml
// build the node tree and hands it to one Converter, where root finds the single value element and
// convert descends through convertArray and convertDict. The first failure stores its text in
// error_ and comes back as nullopt, which the enclosing calls pass up unchanged. A Converter
// therefore serves one document: fail appends to error_, which nothing resets.
// PropertyList::readFile only fetches the text through FileUtils and then takes the same path.
class Converter {
  public:
    explicit Converter(std::string_view document) : document_(document) {}

    // pugixml accepts several top-level elements, so uniqueness is checked here. A root other than
    // <plist> is converted as the value itself; both forms start at depth 0.
    std::optional<Value> root(const pugi::xml_document& doc) {
        pugi::xml_node top;
        for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element) continue;
            if (top) return fail(n, "more than one root element");
            top = n;
        }
        if (!top) return fail(doc, "no root element");
        if (std::strcmp(top.name(), "plist") != 0) return convert(top, 0);

        pugi::xml_node value;
        for (pugi::xml_node n = top.first_child(); n; n = n.next_sibling()) {
            if (!isElement(n)) {
                if (isBlankText(n)) continue;
                return fail(n, "text directly inside <plist>");
            }
            if (value) return fail(n, "<plist> holds more than one value");
            value = n;
        }
        if (!value) return fail(top, "<plist> holds no value");
        return convert(value, 0);
    }

    const std::string& error() const { return error_; }

  private:
    static bool isElement(pugi::xml_node n) { return n.type() == pugi::node_element; }

    // Parsing keeps whitespace that is an element's only content, so "<array> </array>" has one
    // blank text child that has to be skipped. CDATA never counts as blank, even when it holds
    // only spaces.
    static bool isBlankText(pugi::xml_node n) {
        if (n.type() != pugi::node_pcdata) return false;
        const char* s = n.value();
        return s[std::strspn(s, " \t\r\n")] == '\0';
    }

    std::nullopt_t fail(pugi::xml_node at, std::string_view what) {
        const std::ptrdiff_t offset = at.offset_debug();
        // The offset is negative when pugixml has none, and it refers to the buffer pugixml
        // parsed, which can be longer than document_ after an encoding conversion. Without this
        // check the newline count could run past the end; the message then goes out without a line
        // number.
        if (offset >= 0 && static_cast<std::size_t>(offset) <= document_.size()) {
            const auto line = 1 + std::count(document_.begin(), document_.begin() + offset, '\n');
            error_ = "line " + std::to_string(line) + ": ";
        }
        error_ += what;
        return std::nullopt;
    }

    // The character data of an element that must not hold other elements.
    bool textOf(pugi::xml_node element, std::string& out) {
        out.clear();
        for (pugi::xml_node n = element.first_child(); n; n = n.next_sibling()) {
            if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
                // Text can arrive in pieces: a skipped comment or a CDATA section splits it into
                // several nodes, so "ab<!-- x -->cd" is joined to "abcd".
                out += n.value();
            } else if (isElement(n)) {
                fail(n, std::string("<") + n.name() + "> inside <" + element.name() + ">");
                return false;
            }
        }
        return true;
    }

    // The result is a view into the argument, so the text must outlive it. For "  12 " the first
    // kept index is 2 and the last is 3, giving length 2.
    static std::string_view trimmed(std::string_view s) {
        const auto first = s.find_first_not_of(" \t\r\n");
        if (first == std::string_view::npos) return {};
        return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
    }

    std::optional<Value> convert(pugi::xml_node node, int depth) {
        // Checked before descending, which bounds the recursion: depth 64 is still converted,
        // depth 65 is refused.
        if (depth > PropertyList::kMaxDepth) return fail(node, "nesting too deep");
        const std::string_view name = node.name();
        if (name == "dict") return convertDict(node, depth);
        if (name == "array") return convertArray(node, depth);
        if (name == "true" || name == "false") {
            for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling())
                if (!isBlankText(n)) return fail(node, "<" + std::string(name) + "> is not empty");
            return Value(name == "true");
        }

        std::string text;
        // Everything from here on is treated as text, including <key> and unknown names. An
        // unknown element with a child element is thus reported for that child, not for its own
        // name.
        if (!textOf(node, text)) return std::nullopt;
        // Strings keep their surrounding whitespace; numbers and dates are trimmed before parsing.
        if (name == "string") return Value(std::move(text));
        if (name == "integer") {
            std::int64_t i = 0;
            if (!valuetext::parseInteger(trimmed(text), i))
                return fail(node, "bad <integer> \"" + clip(text) + "\"");
            return Value(static_cast<long long>(i));
        }
        if (name == "real") {
            double d = 0;
            if (!valuetext::parseReal(trimmed(text), d))
                return fail(node, "bad <real> \"" + clip(text) + "\"");
            return Value(d);
        }
        if (name == "date") {
            Value::Date date;
            if (!valuetext::parseDate(trimmed(text), date))
                return fail(node, "bad <date> \"" + clip(text) + "\"");
            return Value(date);
        }
        if (name == "data") {
            Value::Bytes bytes;
            if (!decodeBase64(text, bytes)) return fail(node, "bad base64 in <data>");
            return Value(std::move(bytes));
        }
        if (name == "key") return fail(node, "<key> outside a <dict>");
        return fail(node, "unknown element <" + clip(std::string(name)) + ">");
    }

    std::optional<Value> convertArray(pugi::xml_node node, int depth) {
        Value::Array items;
        for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
            if (!isElement(n)) {
                if (isBlankText(n)) continue;
                return fail(n, "text directly inside <array>");
            }
            std::optional<Value> item = convert(n, depth + 1);
            // The failing call has already set error_; calling fail again would append a second
            // message.
            if (!item) return std::nullopt;
            items.push_back(std::move(*item));
        }
        return Value(std::move(items));
    }

    // Each pass consumes a key and the value element after it. The key text is used untrimmed.
    std::optional<Value> convertDict(pugi::xml_node node, int depth) {
        Value::Dict dict;
        for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
            if (!isElement(n)) {
                if (isBlankText(n)) continue;
                return fail(n, "text directly inside <dict>");
            }
            if (std::strcmp(n.name(), "key") != 0)
                return fail(n, std::string("<") + n.name() + "> in <dict> without a <key>");
            std::string key;
            if (!textOf(n, key)) return std::nullopt;

            pugi::xml_node valueNode = n.next_sibling();
            while (valueNode && !isElement(valueNode)) {
                if (!isBlankText(valueNode)) return fail(valueNode, "text directly inside <dict>");
                valueNode = valueNode.next_sibling();
            }
            if (!valueNode) return fail(n, "<key> \"" + clip(key) + "\" has no value");
            // For "<key>a</key><key>b</key>" the error names "a" but gives the position of the
            // second key, where a value was expected.
            if (std::strcmp(valueNode.name(), "key") == 0)
                return fail(valueNode, "<key> \"" + clip(key) + "\" has no value");
            // The value is converted before the insert, so a malformed value is refused even under
            // a repeated key.
            std::optional<Value> value = convert(valueNode, depth + 1);
            if (!value) return std::nullopt;
            dict.insert(std::move(key), std::move(*value));
            // The loop's own step then moves past the value to the next key.
            n = valueNode;
        }
        return Value(std::move(dict));
    }

    // Standard alphabet; whitespace is skipped, padding is optional but nothing may follow it.
    static bool decodeBase64(std::string_view text, Value::Bytes& out) {
        out.clear();
        out.reserve(text.size() / 4 * 3);
        // Collects 6 bits per character; four characters make 24 bits, written out as three bytes
        // from the top down.
        std::uint32_t bits = 0;
        int count = 0;
        int padding = 0;
        for (char c : text) {
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
            if (c == '=') {
                ++padding;
                continue;
            }
            int v;
            if (c >= 'A' && c <= 'Z')
                v = c - 'A';
            else if (c >= 'a' && c <= 'z')
                v = c - 'a' + 26;
            else if (c >= '0' && c <= '9')
                v = c - '0' + 52;
            else if (c == '+')
                v = 62;
            else if (c == '/')
                v = 63;
            else
                return false;
            // A data character after "=" is refused.
            if (padding) return false;
            bits = (bits << 6) | std::uint32_t(v);
            if (++count == 4) {
                out.push_back(std::uint8_t(bits >> 16));
                out.push_back(std::uint8_t(bits >> 8));
                out.push_back(std::uint8_t(bits));
                bits = 0;
                count = 0;
            }
        }
        // A single leftover character carries 6 bits, too few for a byte.
        if (count == 1 || padding > 2) return false;
        // Padding, when present, must complete the group of four: "QQ==" has 2 + 2 and passes,
        // "QQ=" has 2 + 1 and fails, as does "=" after a full group.
        if (padding && (count == 0 || count + padding != 4)) return false;
        // Two characters hold 12 bits, of which the low 4 are dropped: "QQ" is 16 and 16, so bits
        // is 1040 and 1040 >> 4 is 65.
        if (count == 2) out.push_back(std::uint8_t(bits >> 4));
        // Three characters hold 18 bits, giving two bytes with the low 2 bits dropped: "QUI"
        // yields 65 and 66.
        if (count == 3) {
            out.push_back(std::uint8_t(bits >> 10));
            out.push_back(std::uint8_t(bits >> 2));
        }
        return true;
    }

    // Quoted pieces of the document stay short in error texts.
    static std::string clip(const std::string& s) {
        return s.size() <= 40 ? s : s.substr(0, 40) + "...";
    }

    // A view, not a copy: the caller's text must stay alive as long as the Converter, because fail
    // counts newlines in it.
    std::string_view document_;
    std::string error_;
};

}  // namespace

std::optional<Value> PropertyList::parse(std::string_view document, std::string* error,
                                         std::size_t maxBytes) {
    auto refuse = [&](std::string why) -> std::optional<Value> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Refused before pugixml allocates anything for the document.
    if (document.size() > maxBytes)
        return refuse("property list too large: " + std::to_string(document.size()) +
                      " bytes (limit " + std::to_string(maxBytes) + ")");

    pugi::xml_document doc;
    // Whitespace-only text is kept when it is an element's only content, so <string> </string>
    // keeps its space. DOCTYPE, comments and processing instructions are skipped; entities
    // other than the five predefined ones and character references are never expanded.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    // load_buffer works on its own copy and leaves the document unchanged, so newlines can still
    // be counted in it afterwards.
    pugi::xml_parse_result parsed =
        doc.load_buffer(document.data(), document.size(), options, pugi::encoding_auto);
    if (!parsed) {
        // Clamped for the same reason as in Converter::fail: after an encoding conversion the
        // offset may lie beyond the original text.
        const auto offset =
            std::min<std::size_t>(static_cast<std::size_t>(parsed.offset), document.size());
        const auto line = 1 + std::count(document.begin(), document.begin() + offset, '\n');
        return refuse("line " + std::to_string(line) + ": malformed XML (" + parsed.description() +
                      ")");
    }
    Converter converter(document);
    std::optional<Value> value = converter.root(doc);
    if (!value) return refuse(converter.error());
    return value;
}

// The cap applies to the file read and again in parse. A read error is passed on as it is, while a
// parse error gets the file name in front, since parse knows only the text.
std::optional<Value> PropertyList::readFile(const std::string& filename, std::string* error,
                                            std::size_t maxBytes) {
    std::string readError;
    std::optional<std::string> text =
        FileUtils::shared().getStringFromFile(filename, &readError, maxBytes);
    if (!text) {
        if (error) *error = readError;
        return std::nullopt;
    }
    std::optional<Value> value = parse(*text, error, maxBytes);
    if (!value && error) *error = filename + ": " + *error;
    return value;
}

}  // namespace engine
