#pragma once

// The host on a Linux desktop: does there what the phone's host does. Store kind from a
// setting, language from the locale (or the command line), two-button dialogs in the window, photos
// from picture files, picture packs downloaded and unpacked on a worker thread, and a local
// record of achievements, leaderboard, analytics and of everything that would open another app.
//
// Every answer reaches the game on the main thread through the bridge's handle... functions,
// posted to the main task queue (so it arrives in the next frame, as a phone's answer would).
// In a headless run (no window dialogs) dialogs answer with the configured answer, the file
// chooser is not offered, and the summaries go to the engine's message box (recorded there).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/bridge/Host.h"
#include "host/desktop/PackDownloader.h"

class LocalRecords;
class WindowDialogs;

struct DesktopHostConfig {
    // --lang: overrides the locale.
    std::optional<std::string> language;
    // --photo: the picture that photo picking and the camera hand over.
    std::optional<std::string> photo;
    // What dialogs answer when no window shows them (headless).
    bool fallbackConfirm = false;
    // Window runs: the dialogs drawn in the window (not owned; it outlives the host).
    WindowDialogs* dialogs = nullptr;
    // Window runs: the desktop's file chooser.
    bool nativeDialogs = false;
    PackDownloadLimits downloads;
};

// Settings key of the store kind the host reports (the catalogue picks its document by it).
inline constexpr char kStoreKindKey[] = "desktop_store_kind";
// The host's default: the kind that the bridge maps to the store with "store_gplay.json".
inline constexpr int kDefaultStoreKind = 2;

// The language of a locale setting, from LC_ALL, LC_MESSAGES and LANG in that order (the first
// one set decides): its first two letters, lower case; null for "C", "POSIX" or anything that
// does not start with two letters.
std::optional<std::string> languageFromLocale(const char* lcAll, const char* lcMessages,
                                              const char* lang);

class DesktopHost final : public Host {
  public:
    explicit DesktopHost(DesktopHostConfig config = {});
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    std::optional<int> getOS() override;
    std::optional<std::string> getLocalLanguage() override;
    void setPushEnabled(bool enabled) override;
    void scheduleWeeklyPuzzleAvailableAlarm() override;
    void completeAchievement(int number) override;
    void updateLeaderBoardScore(int score) override;
    void showLeaderBoard() override;
    void showGameCircle() override;
    void showFullscreenAd() override;
    void moreApps() override;
    void shareEmail() override;
    void onRateApp() override;
    void shareFB() override;
    void tweet() override;
    void showConfirmDialog(const std::string& title, const std::string& message,
                           const std::string& yes, const std::string& no) override;
    void takePhotoFromGallery(const std::string& path) override;
    // A picture file dropped onto the window: an open create-your-own dialog takes it as its
    // gallery photo; otherwise nothing happens.
    void photoDropped(const std::string& file);
    void takePhotoFromCamera(const std::string& path) override;
    void createYourOwnPuzzleImage(const std::string& path) override;
    void downloadAndUnZip(const std::string& url, const std::string& dir,
                          const std::string& categoryId) override;
    void cancelDownload(const std::string& categoryId) override;
    void trackPuzzleStartedEvent(const std::string& name, int index, int pieces,
                                 const std::string& rotation) override;
    void trackPuzzleCompletedEvent(const std::string& name, int index, int pieces,
                                   const std::string& rotation) override;
    void startFBLogin() override;

    // The record in the writable path, opened on first use.
    LocalRecords& records();
    // Downloads still running.
    std::size_t downloadsRunning() const;

    // Codes of "CYO_IMAGE_CREATED_NOTIFICATION" that this host sends.
    static constexpr int kPhotoStored = 1;
    static constexpr int kPuzzlePictureMade = 2;
    static constexpr int kPhotoCancelled = 0;

  private:
    // The answer comes later, on the main thread, once.
    void askPlayer(const std::string& title, const std::string& message, const std::string& yes,
                   const std::string& no, std::function<void(bool)> answer);
    void storePhoto(const std::string& source, const std::string& path);
    void showSummary(const std::string& title, const std::string& text);

    DesktopHostConfig config_;
    std::unique_ptr<LocalRecords> records_;
    std::unique_ptr<PackDownloader> downloader_;
    // The picture the last stored photo was made from; the puzzle picture is made from it too,
    // at full size rather than from the small photo.
    std::optional<std::string> lastPhotoSource_;
    // Set only while the game is asked to take a dropped file.
    std::optional<std::string> droppedPhoto_;
};
