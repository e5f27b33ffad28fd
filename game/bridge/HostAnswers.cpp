#include "game/bridge/HostAnswers.h"

#include <cstdint>

#include "engine/scene/Director.h"
#include "game/app/MivoGame.h"

namespace {

void post(const char* eventName, std::intptr_t payload = 0) {
    engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(
        eventName, reinterpret_cast<void*>(payload));
}

}  // namespace

void handleDownloadProgress(const std::string& /*text*/, int percent) {
    post(DOWNLOAD_PROGRESS_NOTIFICATION, percent);
}

void handleDialogAction(bool confirmed) {
    post(CONFIRM_DIALOG_NOTIFICATION, confirmed ? 1 : 0);
}

void handleCYOImageCreated(int code) {
    post(CYO_IMAGE_CREATED_NOTIFICATION, code);
}

void handleFBLoginSuccess() {
    MivoGame* game = MivoGame::sharedGame();
    if (game->isFBLogginedUser()) return;
    game->setFBLoginSuccess();
    post(FB_LOGINED_NOTIFICATION);
}
