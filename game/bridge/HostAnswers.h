#pragma once

// The host's answers, turned into custom events on the Director's dispatcher so that scenes
// subscribe by name and never see the host. Each handler dispatches at once on the calling
// thread (the main thread: the native entry points must be called there). An integer payload is
// the user-data value itself (EventCustom::getUserInt()); listeners copy what they need during
// the dispatch.

#include <string>

// Payload: percent 0 to 100 (above 99: finished and unpacked), -1 when the download failed.
inline constexpr char DOWNLOAD_PROGRESS_NOTIFICATION[] = "DOWNLOAD_PROGRESS_NOTIFICATION";
// Payload: 1 when the player confirmed the last dialog, else 0.
inline constexpr char CONFIRM_DIALOG_NOTIFICATION[] = "CONFIRM_DIALOG_NOTIFICATION";
// Payload: 1 photo stored, 2 puzzle picture produced, anything else cancelled or failed.
inline constexpr char CYO_IMAGE_CREATED_NOTIFICATION[] = "CYO_IMAGE_CREATED_NOTIFICATION";
// No payload: the first successful Facebook login.
inline constexpr char FB_LOGINED_NOTIFICATION[] = "FB_LOGINED_NOTIFICATION";

// The text is the host's own; the game ignores it.
void handleDownloadProgress(const std::string& text, int percent);
void handleDialogAction(bool confirmed);
void handleCYOImageCreated(int code);
// Records the login and posts its event, once: a repeated success changes nothing.
void handleFBLoginSuccess();
