#pragma once

// The host's answers, turned into custom events on the Director's dispatcher so that scenes
// subscribe by name and never see the host. Each handler dispatches at once on the calling
// thread (the main thread: the native entry points must be called there). An integer payload is
// the user-data value itself (EventCustom::getUserInt()); listeners copy what they need during
// the dispatch.

#include <cstddef>
#include <cstdint>
#include <string>

// Payload: a DownloadProgress (downloadProgressOf), valid during the dispatch only.
inline constexpr char DOWNLOAD_PROGRESS_NOTIFICATION[] = "DOWNLOAD_PROGRESS_NOTIFICATION";
// Payload: 1 when the player confirmed the last dialog, else 0.
inline constexpr char CONFIRM_DIALOG_NOTIFICATION[] = "CONFIRM_DIALOG_NOTIFICATION";
// Payload: 1 photo stored, 2 puzzle picture produced, anything else cancelled or failed.
inline constexpr char CYO_IMAGE_CREATED_NOTIFICATION[] = "CYO_IMAGE_CREATED_NOTIFICATION";
// No payload: the first successful Facebook login.
// No payload: the player handed the host a picture of their own accord (dropped it on the
// window); an open create-your-own dialog asks for it as its gallery photo.
inline constexpr char CYO_PHOTO_OFFERED_NOTIFICATION[] = "CYO_PHOTO_OFFERED_NOTIFICATION";
inline constexpr char FB_LOGINED_NOTIFICATION[] = "FB_LOGINED_NOTIFICATION";

// One report of a picture-pack download. Several downloads may report in turn (one that was
// given up may still be winding down), so each report names its category.
struct DownloadProgress {
    static constexpr std::int64_t kBytesUnknown = -1;
    // Longer names are no category id; such a report is kept with an empty one.
    static constexpr std::size_t kMaxCategoryIdBytes = 64;
    // As the host sent it; listeners act only on a report naming their own category.
    std::string categoryId;
    // 0 to 100 (above 99: finished and unpacked), -1 when the download failed.
    int percent = 0;
    // Bytes of the archive received so far; reported also while the total is unknown.
    std::int64_t bytesReceived = kBytesUnknown;
};

namespace engine {
class EventCustom;
}
// The report a DOWNLOAD_PROGRESS_NOTIFICATION carries; null for any other event.
const DownloadProgress* downloadProgressOf(const engine::EventCustom* event);

// The text names the category whose download reports.
void handleDownloadProgress(const std::string& categoryId, int percent,
                            std::int64_t bytesReceived = DownloadProgress::kBytesUnknown);
void handleDialogAction(bool confirmed);
void handleCYOImageCreated(int code);
void handleCYOPhotoOffered();
// Records the login and posts its event, once: a repeated success changes nothing.
void handleFBLoginSuccess();
