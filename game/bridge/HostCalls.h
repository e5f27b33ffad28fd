#pragma once

// Calls from the game into the host. Each forwards to the active host (see Host.h); the side
// steps that belong to the calls themselves (achievements sent around sharing and photo taking,
// the notifications check before scheduling the weekly alarm) and the defaults of the two calls
// with a result live here, whatever host is installed.

#include <string>

int PCGetOS();
std::string PCGetLocalLanguage();
void PCSetPushEnabled(bool enabled);
void PCScheduleWeeklyPuzzleAvailableAlarm();
void PCCompleteAchievement(int number);
void PCUpdateLeaderBoardScore(int score);
void PCShowLeaderBoard();
void PCShowGameCircle();
void PCShowFullscreenAd();
void PCMoreApps();
void PCShare();
void PCRateApp();
void PCFBShare();
void PCTwitterShare();
void PCShowConfirmDialog(const std::string& title, const std::string& message,
                         const std::string& yes, const std::string& no);
void PCTakePhotoFromGallery(const std::string& path);
void PCTakePhotoFromCamera(const std::string& path);
void PCCreateYourOwnPuzzleImage(const std::string& path);
void PCDownloadAndUnZip(const std::string& url, const std::string& dir, const std::string& id);
void PCCancelDownload(const std::string& id);
void PCTrackPuzzleStartedEvent(const std::string& name, int index, int pieces,
                               const std::string& rotation);
void PCTrackPuzzleCompletedEvent(const std::string& name, int index, int pieces,
                                 const std::string& rotation);
void PCStartFBLogin();
