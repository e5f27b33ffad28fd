/*
 * Declares the Host implementation whose overrides end in Java calls. No JNI type appears here, so
 * code that creates a JniHost does not need the JNI headers through this one.
 */
#pragma once

// The phone host: static methods of the host application's Java class, called through JNI.

#include "game/bridge/Host.h"

// Has no data members: every call finds its Java method through kHostClass, so one instance is as
// good as another.
class JniHost final : public Host {
  public:
    // In the slash form that JNI expects. The exported Java_org_gamehost_cpp_JNIHelper_ functions
    // spell the same package and class, so a rename has to change both.
    static constexpr const char* kHostClass = "org/gamehost/cpp/JNIHelper";

    // nullopt means that the host gave no answer; the defaults belong to HostCalls.cpp.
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
};
