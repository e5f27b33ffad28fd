#include "game/ui/NoInternetMessage.h"

#include "engine/platform/MessageBox.h"
#include "game/app/MivoGame.h"
#include "game/catalogue/Lobby.h"

bool showNoInternetMessageIfOffline(const std::string& messageKey) {
    if (Lobby::sharedLobby()->getInternetAvailable()) return false;
    const MivoGame* game = MivoGame::sharedGame();
    engine::showMessageBox(game->getLocalizedString(messageKey),
                           game->getLocalizedString("no_internet"));
    return true;
}
