/*
 * Turns the host's answers into custom events sent through the Director's dispatcher. Small codes
 * travel as the user-data pointer's own value, while a download report travels as the address of a
 * local variable, so a listener must copy whatever it keeps.
 */
#include "game/bridge/HostAnswers.h"

#include <algorithm>
#include <cstdint>

#include "engine/scene/Director.h"
#include "game/app/MivoGame.h"

namespace {

void post(const char* eventName, std::intptr_t payload = 0) {
    engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(
        eventName, reinterpret_cast<void*>(payload));
}

}  // namespace

const DownloadProgress* downloadProgressOf(const engine::EventCustom* event) {
    // The name is checked before the cast because other events carry a plain number in that
    // pointer.
    if (!event || event->getEventName() != DOWNLOAD_PROGRESS_NOTIFICATION) return nullptr;
    return static_cast<const DownloadProgress*>(event->getUserData());
}

void handleDownloadProgress(const std::string& categoryId, int percent,
                            std::int64_t bytesReceived) {
    DownloadProgress report;
    // An id over the limit is not cut short; the report keeps its default categoryId.
    if (categoryId.size() <= DownloadProgress::kMaxCategoryIdBytes) report.categoryId = categoryId;
    report.percent = percent;
    report.bytesReceived = std::max(bytesReceived, DownloadProgress::kBytesUnknown);
    engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(
        DOWNLOAD_PROGRESS_NOTIFICATION, &report);
}

void handleDialogAction(bool confirmed) {
    post(CONFIRM_DIALOG_NOTIFICATION, confirmed ? 1 : 0);
}

void handleCYOImageCreated(int code) {
    post(CYO_IMAGE_CREATED_NOTIFICATION, code);
}

void handleCYOPhotoOffered() {
    post(CYO_PHOTO_OFFERED_NOTIFICATION);
}

void handleFBLoginSuccess() {
    MivoGame* game = MivoGame::sharedGame();
    // A repeated success posts no second event.
    if (game->isFBLogginedUser()) return;
    game->setFBLoginSuccess();
    post(FB_LOGINED_NOTIFICATION);
}
