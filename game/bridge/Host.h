#pragma once

// The host application behind the bridge: what only the platform can do (store kind, device
// language, native dialogs, photos, downloads, game service, analytics, notifications, login).
//
// One method per host operation. The two operations with a result answer "nothing" when the host
// lacks them; the bridge's PC... functions turn that into their defaults. Answers that come later
// (dialogs, photos, downloads, login) arrive through the handle... functions on the main thread.
// Three implementations: the JNI host (a phone's Java class), the desktop host and, for tests,
// a recording host.

#include <memory>
#include <optional>
#include <string>

class Host {
  public:
    virtual ~Host() = default;

    virtual std::optional<int> getOS() = 0;
    virtual std::optional<std::string> getLocalLanguage() = 0;
    virtual void setPushEnabled(bool enabled) = 0;
    virtual void scheduleWeeklyPuzzleAvailableAlarm() = 0;
    virtual void completeAchievement(int number) = 0;
    virtual void updateLeaderBoardScore(int score) = 0;
    virtual void showLeaderBoard() = 0;
    virtual void showGameCircle() = 0;
    virtual void showFullscreenAd() = 0;
    virtual void moreApps() = 0;
    virtual void shareEmail() = 0;
    virtual void onRateApp() = 0;
    virtual void shareFB() = 0;
    virtual void tweet() = 0;
    virtual void showConfirmDialog(const std::string& title, const std::string& message,
                                   const std::string& yes, const std::string& no) = 0;
    virtual void takePhotoFromGallery(const std::string& path) = 0;
    virtual void takePhotoFromCamera(const std::string& path) = 0;
    virtual void createYourOwnPuzzleImage(const std::string& path) = 0;
    // Downloads the picture pack of a category and unpacks it into dir; every progress report
    // names the category (handleDownloadProgress). A second request for a category whose job
    // is still running joins that job rather than starting another.
    virtual void downloadAndUnZip(const std::string& url, const std::string& dir,
                                  const std::string& categoryId) = 0;
    // Stops the category's download, if one runs; it reports nothing more.
    virtual void cancelDownload(const std::string& categoryId) = 0;
    virtual void trackPuzzleStartedEvent(const std::string& name, int index, int pieces,
                                         const std::string& rotation) = 0;
    virtual void trackPuzzleCompletedEvent(const std::string& name, int index, int pieces,
                                           const std::string& rotation) = 0;
    virtual void startFBLogin() = 0;
};

// The active host. Until one is installed, the JNI host serves (on a phone the VM is there; on a
// desktop without a VM every method is "missing").
Host& activeHost();
// Installs a host (the desktop's, or a test's); null restores the JNI host.
void setActiveHost(std::unique_ptr<Host> host);
