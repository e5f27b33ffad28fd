// Feeds arbitrary bytes to the reader of --touches files. A script it accepts keeps to the
// format's bounds (frames never decreasing, fingers 0 to 9, finite points, the touch cap); one
// it refuses says why.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/desktop/TouchScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result =
        parseTouchScript(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!result.touches) {
        if (result.error.empty()) std::abort();
        return 0;
    }
    if (result.touches->size() > kMaxScriptedTouches) std::abort();
    long frame = 0;
    for (const auto& touch : *result.touches) {
        if (touch.frame < frame || touch.finger < 0 || touch.finger > 9 ||
            !std::isfinite(touch.point.x) || !std::isfinite(touch.point.y))
            std::abort();
        frame = touch.frame;
    }
    return 0;
}
