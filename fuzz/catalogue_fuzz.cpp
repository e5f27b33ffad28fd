// Feeds arbitrary bytes to the store catalogue's reader. Whatever it keeps must hold to what the
// reader promises the lobby: unique ids, every localized title present, no text member above the
// cap, base addresses only as the resolver gave them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue/CatalogueParser.h"

namespace {

const std::string kResolvedPrefix = "http://127.0.0.1/";

// Accepts plain relative names only, as the real resolver turns them into server addresses.
std::optional<std::string> resolve(const std::string& base) {
    if (base.empty() || base.find(':') != std::string::npos) return std::nullopt;
    return kResolvedPrefix + base;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::string> languages = {"fr", "de", "it", "pt", "ru", "es", "sv"};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const CatalogueParseResult result = parseCatalogue(text, languages, resolve);
    if (!result.parsed) {
        if (!result.categories.empty()) std::abort();
        return 0;
    }
    if (result.skipped < 0) std::abort();
    std::set<std::string> ids;
    for (const auto& c : result.categories) {
        if (c.id.empty() || !ids.insert(c.id).second) std::abort();
        if (c.localizedTitles.size() != languages.size()) std::abort();
        for (const std::string* member : {&c.id, &c.shortName, &c.name})
            if (member->size() > kMaxCatalogueTextBytes) std::abort();
        for (const auto& title : c.localizedTitles)
            if (title.size() > kMaxCatalogueTextBytes) std::abort();
        if (!startsWith(c.baseUrl, kResolvedPrefix) || !startsWith(c.baseUrl2, kResolvedPrefix))
            std::abort();
    }
    return 0;
}
