#pragma once

// Reading the two JSON documents of the catalogue: the store document from the content server
// (or its cached copy) and the weekly list shipped with the game. Both are untrusted: whatever
// their content, parsing returns a result and never throws or recurses without bound.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One category of the store document, validated.
struct CatalogueCategory {
    std::string id;
    std::string shortName;                     // the English title
    std::vector<std::string> localizedTitles;  // parallel to the language codes asked for
    std::string name;
    std::string baseUrl;   // resolved to an address the HTTP client can fetch
    std::string baseUrl2;  // likewise
    int thumbnailVersion = 0;
    bool carousel = false;
    bool isNew = false;
};

struct CatalogueParseResult {
    // False when the document as a whole is unusable (not JSON, root not an array, too big).
    bool parsed = false;
    std::vector<CatalogueCategory> categories;  // in document order
    // Elements left out: not an object, a bad, reserved or repeated id, a required member missing,
    // a member of the wrong type or too long, a base address that cannot be used.
    int skipped = 0;
};

// Catalogue documents above this are refused, from the server and from the cache alike.
inline constexpr std::size_t kMaxCatalogueBytes = 4u * 1024u * 1024u;
// Any text member above this makes its element unusable.
inline constexpr std::size_t kMaxCatalogueTextBytes = 1024;

// Turns a document's base address into one the client can fetch; nullopt refuses it.
using BaseUrlResolver = std::function<std::optional<std::string>(const std::string&)>;

// languageCodes: the codes whose "short_name_<code>" members are required (every language but
// English), in the order localizedTitles is filled.
CatalogueParseResult parseCatalogue(std::string_view text,
                                    const std::vector<std::string>& languageCodes,
                                    const BaseUrlResolver& resolveBaseUrl);

// Longest weekly list accepted.
inline constexpr std::size_t kMaxWeeklyPuzzles = 1000;

// The weekly list: a non-empty array of strings, one category id per weekly puzzle. An element
// that is not a valid id keeps its place as an empty id (the puzzle links to no category).
// nullopt when the file is not such an array.
std::optional<std::vector<std::string>> parseWeeklyList(std::string_view text);
