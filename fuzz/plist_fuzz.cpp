// Feeds arbitrary bytes to the property-list reader. Whatever parses must be writable, the written
// text must parse again, and writing that second tree must give the same text: this catches
// reader/writer disagreements as well as crashes. (Trees are compared through their text because
// a NaN never equals itself.)

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<engine::Value> value = engine::PropertyList::parse(text);
    if (!value) return 0;
    std::optional<std::string> written = engine::PropertyList::write(*value);
    // The reader never produces nulls, so everything it returns must be writable.
    if (!written) std::abort();
    std::optional<engine::Value> again = engine::PropertyList::parse(*written);
    if (!again) std::abort();
    if (engine::PropertyList::write(*again) != written) std::abort();
    return 0;
}
