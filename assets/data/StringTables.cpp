/*
 * Turns one JSON file of translated texts into a property list per language, refusing the file at
 * the first rule it breaks. readStringSource checks the entries and builds a map, which
 * writeStringTables then walks once for each language. Both go by kLanguageCodes, so that list
 * decides which languages are required and which files come out. Thanks to the checks, the
 * writer's at() lookups find every text.
 */
#include "assets/data/StringTables.h"

#include <rapidjson/document.h>

#include <stdexcept>

#include "assets/common/AssetIO.h"
#include "assets/common/PlistText.h"
#include "assets/data/Languages.h"
#include "assets/data/ReadFile.h"

namespace assets::data {

namespace {

// Reads the sequence length from the lead byte, then checks the bytes after it. For 0xC3 0xA9,
// 0xC3 >> 5 is 6, so one more byte is due, and 0xA9 >> 6 is 2, which marks a continuation.
bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        if (c >= 0x80) {
            if ((c >> 5) == 6)
                extra = 1;
            else if ((c >> 4) == 14)
                extra = 2;
            else if ((c >> 3) == 30)
                extra = 3;
            else
                return false;
        }
        // A text cut off in the middle of a character fails here, before the loop below could
        // index past its end.
        if (i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

bool formatSpecifiers(const std::string& text, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        // The length test comes first because a final '%' has no next character. "%%" and "%5d"
        // are refused too.
        if (i + 1 >= text.size() || (text[i + 1] != 's' && text[i + 1] != 'd')) return false;
        *out += text.substr(i, 2);
        ++i;
    }
    return true;
}

StringSource readStringSource(const std::string& path) {
    rapidjson::Document doc;
    const std::string text = readWholeFile(path);
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject())
        throw std::runtime_error(path + ": not a JSON object");
    StringSource source;
    for (const auto& entry : doc.GetObject()) {
        const std::string key = entry.name.GetString();
        if (key.rfind('_', 0) == 0) continue;  // "_comment" and the like
        auto fail = [&](const std::string& why) {
            throw std::runtime_error(path + ": key '" + key + "': " + why);
        };
        // fail always throws, so the code after each check can rely on what was checked.
        if (!entry.value.IsObject()) fail("not an object of languages");
        std::string expected;
        bool first = true;
        for (std::string_view code : kLanguageCodes) {
            // The length goes along because a string_view need not end in a NUL.
            const auto it = entry.value.FindMember(rapidjson::StringRef(code.data(), code.size()));
            if (it == entry.value.MemberEnd() || !it->value.IsString())
                fail("no text for '" + std::string(code) + "'");
            const std::string value(it->value.GetString(), it->value.GetStringLength());
            if (value.empty() || !validUtf8(value)) fail("empty or invalid text");
            std::string specifiers;
            if (!formatSpecifiers(value, &specifiers)) fail("stray '%' in " + std::string(code));
            // The first language sets the pattern for the rest. Order counts: "%s%d" and "%d%s" do
            // not match.
            if (first) expected = specifiers;
            if (specifiers != expected)
                fail("'" + std::string(code) + "' takes " + specifiers + " but 'en' " + expected);
            first = false;
            source[key][std::string(code)] = value;
        }
        // Every listed code was found above, so a different count means an extra member.
        if (entry.value.MemberCount() != kLanguageCodes.size()) fail("unknown language code");
    }
    return source;
}

std::string propertyList(const std::map<std::string, std::string>& entries) {
    std::string out = std::string(kPlistPrologue) + "<dict>\n";
    for (const auto& [key, value] : entries)
        out += "    <key>" + xmlEscape(key) + "</key>\n    <string>" + xmlEscape(value) +
               "</string>\n";
    out += "</dict>\n</plist>\n";
    return out;
}

void writeStringTables(const StringSource& source, const std::string& outDir) {
    for (std::string_view code : kLanguageCodes) {
        std::map<std::string, std::string> entries;
        for (const auto& [key, texts] : source)
            entries[key] = texts.at(std::string(code));
        writeFile(outDir + "/strings-" + std::string(code) + ".plist", propertyList(entries));
    }
}

}  // namespace assets::data
