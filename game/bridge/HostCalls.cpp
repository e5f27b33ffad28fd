/*
 * Free functions through which game code reaches the platform. Each one asks activeHost() anew, so
 * nothing here holds on to a host. The two queries get optionals back and replace a missing answer
 * with a default; the other calls return nothing, and outcomes such as a dialog's answer arrive
 * separately through the handlers in HostAnswers.h.
 */
#include "game/bridge/HostCalls.h"

#include "game/app/MivoGame.h"
#include "game/bridge/Host.h"

namespace {
constexpr int kAchievementShareFacebook = 25;
constexpr int kAchievementShareTwitter = 26;
constexpr int kAchievementCameraPhoto = 32;
constexpr int kAchievementGalleryPhoto = 33;
}  // namespace

// Only a host answer of exactly 2 gives 1; any other number, or no answer at all, gives 2.
int PCGetOS() {
    const auto os = activeHost().getOS();
    return os && *os == 2 ? 1 : 2;
}

// Only a missing answer becomes "en"; an empty text from the host is passed on as it is.
std::string PCGetLocalLanguage() {
    return activeHost().getLocalLanguage().value_or("en");
}

void PCSetPushEnabled(bool enabled) {
    activeHost().setPushEnabled(enabled);
}

// The setting is read at the moment of the call, and a disabled setting only skips the scheduling:
// nothing is cancelled here.
void PCScheduleWeeklyPuzzleAvailableAlarm() {
    if (!MivoGame::sharedGame()->isPushNotificationsEnabled()) return;
    activeHost().scheduleWeeklyPuzzleAvailableAlarm();
}

void PCCompleteAchievement(int number) {
    activeHost().completeAchievement(number);
}
void PCUpdateLeaderBoardScore(int score) {
    activeHost().updateLeaderBoardScore(score);
}
void PCShowLeaderBoard() {
    activeHost().showLeaderBoard();
}
void PCShowGameCircle() {
    activeHost().showGameCircle();
}
void PCShowFullscreenAd() {
    activeHost().showFullscreenAd();
}
void PCMoreApps() {
    activeHost().moreApps();
}
void PCShare() {
    activeHost().shareEmail();
}
void PCRateApp() {
    activeHost().onRateApp();
}

// The achievement is sent as soon as shareFB() returns; no result is waited for.
void PCFBShare() {
    activeHost().shareFB();
    PCCompleteAchievement(kAchievementShareFacebook);
}

void PCTwitterShare() {
    activeHost().tweet();
    PCCompleteAchievement(kAchievementShareTwitter);
}

void PCShowConfirmDialog(const std::string& title, const std::string& message,
                         const std::string& yes, const std::string& no) {
    activeHost().showConfirmDialog(title, message, yes, no);
}

// The achievement goes out before the host is asked for the photo, so it does not depend on the
// player choosing one.
void PCTakePhotoFromGallery(const std::string& path) {
    PCCompleteAchievement(kAchievementGalleryPhoto);
    activeHost().takePhotoFromGallery(path);
}

void PCTakePhotoFromCamera(const std::string& path) {
    PCCompleteAchievement(kAchievementCameraPhoto);
    activeHost().takePhotoFromCamera(path);
}

void PCCreateYourOwnPuzzleImage(const std::string& path) {
    activeHost().createYourOwnPuzzleImage(path);
}

// The id is what PCCancelDownload takes to name this download later.
void PCDownloadAndUnZip(const std::string& url, const std::string& dir, const std::string& id) {
    activeHost().downloadAndUnZip(url, dir, id);
}

void PCCancelDownload(const std::string& id) {
    activeHost().cancelDownload(id);
}

void PCTrackPuzzleStartedEvent(const std::string& name, int index, int pieces,
                               const std::string& rotation) {
    activeHost().trackPuzzleStartedEvent(name, index, pieces, rotation);
}

void PCTrackPuzzleCompletedEvent(const std::string& name, int index, int pieces,
                                 const std::string& rotation) {
    activeHost().trackPuzzleCompletedEvent(name, index, pieces, rotation);
}

void PCStartFBLogin() {
    activeHost().startFBLogin();
}
