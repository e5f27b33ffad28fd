#include "game/play/PlayCatalogue.h"

#include "game/catalogue/Lobby.h"

namespace play {

bool isCategoryBundled(const std::string& id) {
    return id == "free_pack" || id == "social_pack";
}

std::string currentBackgroundUrl() { return Lobby::sharedLobby()->getCurrentBgUrl(); }

}  // namespace play
