// Feeds arbitrary bytes to the saved puzzle state's reader, for a puzzle size and rotation taken
// from the first byte. Whatever it accepts must make a whole puzzle, and must survive a round
// trip: the document written for it reads back to the same pieces, and writing those again gives
// the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/play/SavedPuzzleState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static constexpr int kModes[] = {4, 6, 8, 9, 10, 3, 0};
    const int gameMode = kModes[(data[0] & 0x7f) % std::size(kModes)];
    const bool rotation = (data[0] & 0x80) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const auto pieces = saved_state::parseDocument(text, gameMode, rotation);
    if (!pieces) return 0;
    if (!saved_state::isOfferedGameMode(gameMode) ||
        pieces->size() != static_cast<std::size_t>(gameMode * gameMode))
        std::abort();
    int placed = 0;
    for (const auto& piece : *pieces) {
        if (!rotation && piece.angle != 0) std::abort();
        placed += piece.placed ? 1 : 0;
    }
    const int percent = saved_state::percentagePlaced(placed, gameMode);
    if (percent < 0 || percent > 100) std::abort();

    const std::string written = saved_state::buildDocument(*pieces, rotation);
    const auto again = saved_state::parseDocument(written, gameMode, rotation);
    if (!again || *again != *pieces) std::abort();
    if (saved_state::buildDocument(*again, rotation) != written) std::abort();
    return 0;
}
