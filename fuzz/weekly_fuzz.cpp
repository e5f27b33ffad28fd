// Feeds arbitrary bytes to the weekly list's reader: a list it accepts is never empty and never
// longer than the cap.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/catalogue/CatalogueParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto list = parseWeeklyList(text);
    if (!list) return 0;
    if (list->empty() || list->size() > kMaxWeeklyPuzzles) std::abort();
    return 0;
}
