// Feeds arbitrary bytes to the reader of --touches and --replay files. A script it accepts keeps
// to the format's bounds (frames never decreasing, fingers in range, finite points and steps,
// the event cap) and reads back the same when written out again; one it refuses says why.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/desktop/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result =
        parseInputScript(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!result.script) {
        if (result.error.empty()) std::abort();
        return 0;
    }
    const InputScript& script = *result.script;
    if (script.events.size() > kMaxScriptedInputs) std::abort();
    long frame = 0;
    std::string written = script.frame ? sizeLine(*script.frame) : std::string();
    for (const ScriptedInput& input : script.events) {
        if (input.frame < frame || input.frame > kMaxScriptFrame || input.finger < 0 ||
            input.finger > kMaxScriptFinger || !std::isfinite(input.point.x) ||
            !std::isfinite(input.point.y) || !std::isfinite(input.seconds))
            std::abort();
        frame = input.frame;
        written += inputLine(input);
    }
    const auto again = parseInputScript(written);
    if (!again.script || again.script->events.size() != script.events.size()) std::abort();
    for (std::size_t i = 0; i < script.events.size(); ++i) {
        const ScriptedInput& a = script.events[i];
        const ScriptedInput& b = again.script->events[i];
        if (a.frame != b.frame || a.kind != b.kind) std::abort();
    }
    return 0;
}
