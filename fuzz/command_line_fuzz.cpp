// Feeds arbitrary arguments (the input split at NUL bytes) to the desktop command line's parser.
// A command line it accepts keeps every value within the bounds the game relies on; one it
// refuses says why.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/desktop/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(data[i]));
    }
    if (size == 0) args.clear();

    const CommandLineResult result = parseCommandLine(args);
    if (!result.options) {
        if (result.error.empty()) std::abort();
        return 0;
    }
    const DesktopOptions& o = *result.options;
    if (o.frameSize.width < 1 || o.frameSize.height < 1 || o.frameSize.width > kMaxFrameSide ||
        o.frameSize.height > kMaxFrameSide)
        std::abort();
    if (o.frames && (*o.frames < 0 || *o.frames > kMaxFrames)) std::abort();
    if (o.seed && (*o.seed < 0 || *o.seed > kMaxSeed)) std::abort();
    if (o.pieces && *o.pieces != 4 && *o.pieces != 6 && *o.pieces != 8 && *o.pieces != 9 &&
        *o.pieces != 10)
        std::abort();
    if (o.puzzle && (o.puzzle->category.empty() || o.puzzle->index < 0)) std::abort();
    return 0;
}
