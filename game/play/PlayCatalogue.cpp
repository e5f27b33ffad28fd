/*
 * Forwards the play code's catalogue questions to the shared Lobby with their arguments unchanged,
 * so it keeps no state of its own; the bundled test alone is answered here.
 */
#include "game/play/PlayCatalogue.h"

#include "game/catalogue/Lobby.h"

namespace play {

// Compares ids only, so it needs no Lobby.
bool isCategoryBundled(const std::string& id) {
    return id == category::kFreePack || id == category::kSocialPack;
}

std::string categoryShortName(const std::string& id) {
    return Lobby::sharedLobby()->getCategoryInfo(id, "short_name_en");
}

void checkPuzzleCompletedAchievements(const std::string& id, int index, int gameMode,
                                      bool rotationEnabled) {
    Lobby::sharedLobby()->checkPuzzleCompletedAchievements(id, index, gameMode, rotationEnabled);
}

void setPuzzleStartedTime(const std::string& id, int index) {
    Lobby::sharedLobby()->setPuzzleStartedTime(id, index);
}

std::string currentBackgroundUrl() {
    return Lobby::sharedLobby()->getCurrentBgUrl();
}

}  // namespace play
