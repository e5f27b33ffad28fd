/*
 * Turns JSON text into checked values, with parseDocument() guarding size, syntax and root type
 * for both documents. The two differ in how they treat a bad element: parseCatalogue() drops it
 * and counts it, while parseWeeklyList() must keep positions and so either blanks the entry or
 * refuses the whole list. Texts are copied out, so results outlive the JSON document.
 */
#include "game/catalogue/CatalogueParser.h"

#include <rapidjson/document.h>

#include <cstring>
#include <unordered_set>

#include "game/catalogue/CategoryId.h"

namespace {

// Iterative, so deep nesting cannot exhaust the stack; invalid UTF-8 is refused because titles
// end up in labels.
constexpr unsigned kParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

// The size is checked before any parsing. The length is passed along, so the text needs no
// terminating NUL.
bool parseDocument(std::string_view text, rapidjson::Document& doc) {
    if (text.size() > kMaxCatalogueBytes) return false;
    doc.Parse<kParseFlags>(text.data(), text.size());
    return !doc.HasParseError() && doc.IsArray();
}

// A required text member: present, a string, bounded, no NUL inside.
bool readText(const rapidjson::Value& object, const char* key, std::string& out) {
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsString()) return false;
    const std::size_t length = it->value.GetStringLength();
    // Counted in bytes of UTF-8, not characters: 1024 pass, 1025 do not.
    if (length > kMaxCatalogueTextBytes) return false;
    const char* text = it->value.GetString();
    // A JSON escape can put a NUL inside a string, and code using c_str() would then see only the
    // part before it. An empty text passes.
    if (std::memchr(text, '\0', length) != nullptr) return false;
    out.assign(text, length);
    return true;
}

// A missing member or one of another type, such as 1 or "true", counts as false and does not cost
// the element its place.
bool isTrue(const rapidjson::Value& object, const char* key) {
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsTrue();
}

// The first check that fails drops the whole element, so a returned category is never half filled.
std::optional<CatalogueCategory> readCategory(const rapidjson::Value& element,
                                              const std::vector<std::string>& languageCodes,
                                              const BaseUrlResolver& resolveBaseUrl) {
    if (!element.IsObject()) return std::nullopt;
    CatalogueCategory c;
    if (!readText(element, "id", c.id) || !isCatalogueCategoryId(c.id)) return std::nullopt;
    if (!readText(element, "short_name", c.shortName) || !readText(element, "name", c.name))
        return std::nullopt;
    // Sized up front so that title i belongs to language code i.
    c.localizedTitles.resize(languageCodes.size());
    for (std::size_t i = 0; i < languageCodes.size(); ++i) {
        // The code "de", for example, makes "short_name_de" a required member.
        const std::string key = "short_name_" + languageCodes[i];
        if (!readText(element, key.c_str(), c.localizedTitles[i])) return std::nullopt;
    }
    std::string base;
    std::string base2;
    if (!readText(element, "base_url", base) || !readText(element, "base_url2", base2))
        return std::nullopt;
    auto resolved = resolveBaseUrl(base);
    auto resolved2 = resolveBaseUrl(base2);
    if (!resolved || !resolved2) return std::nullopt;
    c.baseUrl = std::move(*resolved);
    c.baseUrl2 = std::move(*resolved2);

    // Optional: when absent the version stays 0, but a value that is no int, such as 1.5 or "2",
    // drops the element.
    if (const auto it = element.FindMember("thumbnail_version"); it != element.MemberEnd()) {
        if (!it->value.IsInt()) return std::nullopt;
        c.thumbnailVersion = it->value.GetInt();
    }
    if (const auto it = element.FindMember("category"); it != element.MemberEnd()) {
        if (!it->value.IsObject()) return std::nullopt;
        c.carousel = isTrue(it->value, "carousel");
        c.isNew = isTrue(it->value, "new");
    }
    return c;
}

}  // namespace

CatalogueParseResult parseCatalogue(std::string_view text,
                                    const std::vector<std::string>& languageCodes,
                                    const BaseUrlResolver& resolveBaseUrl) {
    CatalogueParseResult result;
    rapidjson::Document doc;
    if (!parseDocument(text, doc)) return result;
    result.parsed = true;
    result.categories.reserve(doc.Size());
    // Holds the ids of accepted categories only. The first usable element with an id wins: a, b, a
    // gives two categories and one skipped, but a broken first a leaves the id free for a later
    // one.
    std::unordered_set<std::string> seen;
    for (const auto& element : doc.GetArray()) {
        auto category = readCategory(element, languageCodes, resolveBaseUrl);
        // A repeated id would show twice and be counted twice against the thumbnail downloads.
        if (!category || !seen.insert(category->id).second) {
            ++result.skipped;
            continue;
        }
        result.categories.push_back(std::move(*category));
    }
    return result;
}

std::optional<std::vector<std::string>> parseWeeklyList(std::string_view text) {
    rapidjson::Document doc;
    if (!parseDocument(text, doc)) return std::nullopt;
    // Both an empty list and one of 1001 entries are refused.
    if (doc.Empty() || doc.Size() > kMaxWeeklyPuzzles) return std::nullopt;
    std::vector<std::string> ids;
    ids.reserve(doc.Size());
    for (const auto& element : doc.GetArray()) {
        // A non-string refuses the whole list, unlike a string that is merely no valid id.
        if (!element.IsString()) return std::nullopt;
        std::string id(element.GetString(), element.GetStringLength());
        // ["free_pack", "a b"] becomes "free_pack" and "", so later puzzles keep their index.
        // Reserved ids are accepted here.
        ids.push_back(isValidCategoryId(id) ? std::move(id) : std::string());
    }
    return ids;
}
