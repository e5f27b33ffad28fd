#pragma once

// A host that records every call, for tests of the game logic. Answers are set by the test.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/bridge/Host.h"

struct HostCall {
    std::string method;
    std::vector<std::string> args;  // every argument as text, in order
    bool operator==(const HostCall&) const = default;
};

class RecordingHost final : public Host {
  public:
    // What the two calls with a result answer; nullopt acts as a host that lacks the method.
    std::optional<int> os = 1;
    std::optional<std::string> language = std::string("en");

    std::vector<HostCall> calls;
    // Called with each call as it is recorded (to see what else had happened by then).
    std::function<void(const HostCall&)> onCall;

    // Calls of one method, in order.
    std::vector<HostCall> callsTo(const std::string& method) const;
    std::vector<int> achievements() const;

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

    // Reports progress of the last requested download as a phone host would: under its
    // category, at once on the calling (main) thread.
    void reportDownloadProgress(int percent, std::int64_t bytesReceived = -1);

  private:
    void record(std::string method, std::vector<std::string> args = {});
    std::string lastDownload_;
};

// Installs a fresh RecordingHost as the active host and returns it (owned by the bridge).
RecordingHost& installRecordingHost();
