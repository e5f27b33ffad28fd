/*
 * Turns the environment into SDL's list of video drivers, and a --puzzle choice into nothing or a
 * sentence on why it cannot be played. A puzzle counts as present when its picture resolves to a
 * file; otherwise the possible reasons are tried in order and the first that fits is reported. The
 * driver hint is read when SDL's video starts, so it has to be set before that.
 */
#include "host/desktop/StartChecks.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/io/FileUtils.h"
#include "game/catalogue/CatalogueParser.h"
#include "game/catalogue/CategoryId.h"
#include "game/catalogue/Lobby.h"
#include "game/play/GameHelper.h"

namespace {

// A variable set to an empty text counts as unset.
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool hasPicture(const std::string& category, int index) {
    const std::string path = GameHelper::puzzleImagePath(category, index);
    return !path.empty() && !engine::FileUtils::shared().fullPathForFilename(path).empty();
}

// Puzzles 1 to the result have pictures.
int puzzleCount(const std::string& category) {
    // Stops at the first gap: with pictures 1, 2 and 4 the result is 2.
    int count = 0;
    while (count < kMaxPuzzleIndex && hasPicture(category, count + 1))
        ++count;
    return count;
}

// Whether the catalogue last fetched lists the category (its titles are not needed here).
bool isInCachedCatalogue(const std::string& category) {
    auto& files = engine::FileUtils::shared();
    const auto text = files.getStringFromFile(files.writablePath() + Lobby::kStoreCacheFile,
                                              nullptr, kMaxCatalogueBytes);
    if (!text) return false;
    const auto parsed = parseCatalogue(*text, {}, [](const std::string& base) { return base; });
    return std::any_of(parsed.categories.begin(), parsed.categories.end(),
                       [&](const CatalogueCategory& c) { return c.id == category; });
}

std::string ownCategoryNames() {
    std::string names;
    for (std::string_view id : kReservedCategoryIds)
        names += (names.empty() ? "" : ", ") + std::string(id);
    return names;
}

}  // namespace

std::string chooseVideoDrivers() {
    if (isSet("SDL_VIDEODRIVER")) return {};
    std::string drivers;
    if (isSet("DISPLAY")) drivers = "x11";
    // With both set the hint is "x11,wayland"; SDL tries the names in that order.
    if (isSet("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    if (drivers.empty()) return "no display: set DISPLAY or use --headless";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    return {};
}

std::string puzzleChoiceProblem(const PuzzleChoice& choice) {
    const std::string& id = choice.category;
    // A playable choice ends here, before the pictures are counted or the cached catalogue is
    // read.
    if (hasPicture(id, choice.index)) return {};
    const std::string asked = "--puzzle " + id + "/" + std::to_string(choice.index) + ": ";
    if (const int count = puzzleCount(id); count > 0)
        return asked + id + " has puzzles 1 to " + std::to_string(count);
    // From here on puzzle 1 has no picture, so the texts explain an empty category and not a wrong
    // index.
    if (id == category::kCreateYourOwn)
        return asked + "no photo puzzles yet (make one in the game first)";
    if (isReservedCategoryId(id)) return asked + "the game's pictures of " + id + " are missing";
    if (isInCachedCatalogue(id))
        return asked + "the catalogue category " + id +
               " is not downloaded (open it in the game once to download its pictures)";
    return asked + "unknown category " + id + " (the game's own are " + ownCategoryNames() +
           "; a catalogue category can be played once it is downloaded)";
}
