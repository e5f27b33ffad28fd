/*
 * Turns two lobby checks, offline and withdrawn category, into native message boxes. Each function
 * returns false before looking up any text when there is nothing to tell.
 */
#include "game/ui/NoInternetMessage.h"

#include "engine/platform/MessageBox.h"
#include "game/app/MivoGame.h"
#include "game/catalogue/Lobby.h"

namespace {

void showLocalizedMessage(const char* messageKey, const char* titleKey) {
    const MivoGame* game = MivoGame::sharedGame();
    engine::showMessageBox(game->getLocalizedString(messageKey),
                           game->getLocalizedString(titleKey));
}

}  // namespace

bool showNoInternetMessageIfOffline(const std::string& messageKey) {
    if (Lobby::sharedLobby()->getInternetAvailable()) return false;
    showLocalizedMessage(messageKey.c_str(), "no_internet");
    return true;
}

bool showWithdrawnMessageIfUnlisted(const std::string& categoryId) {
    if (!Lobby::sharedLobby()->isCategoryWithdrawn(categoryId)) return false;
    // The box's texts are fixed; `categoryId` only decides whether it appears.
    showLocalizedMessage("category_withdrawn_msg", "category_withdrawn");
    return true;
}
