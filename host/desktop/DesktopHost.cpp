#include "host/desktop/DesktopHost.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "engine/base/TaskQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/MessageBox.h"
#include "game/bridge/HostAnswers.h"
#include "game/catalogue/CategoryId.h"
#include "host/desktop/LocalRecords.h"
#include "host/desktop/PackDownloader.h"
#include "host/desktop/PhotoPicker.h"
#include "host/desktop/PortalFileChooser.h"
#include "host/desktop/WindowDialogs.h"

namespace {

constexpr char kChooserTitle[] = "Choose a photo";

// Answers reach the game in a later frame on the main thread, as a phone's would.
void answerPhoto(int code) {
    engine::TaskQueue::main().post([code] { handleCYOImageCreated(code); });
}

// The game names the files and directories it wants written; still, nothing is written outside
// the writable path, whatever the name says (the path itself, or anything that climbs out).
bool isInsideWritablePath(const std::string& path) {
    namespace fs = std::filesystem;
    const auto withoutSlash = [](std::string p) {
        while (p.size() > 1 && p.back() == '/')
            p.pop_back();
        return fs::path(p).lexically_normal();
    };
    const fs::path root = withoutSlash(engine::FileUtils::shared().writablePath());
    const fs::path target = withoutSlash(path);
    if (!target.is_absolute()) return false;
    const auto rel = target.lexically_relative(root);
    return !rel.empty() && *rel.begin() != ".." && *rel.begin() != ".";
}

}  // namespace

std::optional<std::string> languageFromLocale(const char* lcAll, const char* lcMessages,
                                              const char* lang) {
    const char* value = nullptr;
    for (const char* candidate : {lcAll, lcMessages, lang})
        if (!value && candidate && *candidate) value = candidate;
    if (!value) return std::nullopt;
    const std::string text = value;
    if (text == "C" || text.rfind("C.", 0) == 0 || text == "POSIX") return std::nullopt;
    if (text.size() < 2 || !std::isalpha(static_cast<unsigned char>(text[0])) ||
        !std::isalpha(static_cast<unsigned char>(text[1])))
        return std::nullopt;
    // "en_GB.UTF-8" and "en" are fine; "english" is not a code.
    if (text.size() > 2 && std::isalpha(static_cast<unsigned char>(text[2]))) return std::nullopt;
    std::string code = text.substr(0, 2);
    for (auto& c : code)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code;
}

DesktopHost::DesktopHost(DesktopHostConfig config)
    : config_(std::move(config)),
      downloader_(std::make_unique<PackDownloader>(config_.downloads)) {}

DesktopHost::~DesktopHost() = default;

LocalRecords& DesktopHost::records() {
    if (!records_)
        records_ = std::make_unique<LocalRecords>(engine::FileUtils::shared().writablePath());
    return *records_;
}

std::size_t DesktopHost::downloadsRunning() const {
    return downloader_->running();
}

// ---- what the game asks about the platform

std::optional<int> DesktopHost::getOS() {
    // The game services ask while they are being created, so read the store directly.
    return engine::SettingsStore::shared().getIntegerForKey(kStoreKindKey, kDefaultStoreKind);
}

std::optional<std::string> DesktopHost::getLocalLanguage() {
    if (config_.language) return config_.language;
    return languageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                              std::getenv("LANG"))
        .value_or("en");
}

// ---- game service, notifications, sharing: recorded

void DesktopHost::setPushEnabled(bool enabled) {
    records().setPushEnabled(enabled);
}
void DesktopHost::scheduleWeeklyPuzzleAvailableAlarm() {
    records().countCall("scheduleWeeklyPuzzleAvailableAlarm");
}
void DesktopHost::completeAchievement(int number) {
    records().completeAchievement(number);
}
void DesktopHost::updateLeaderBoardScore(int score) {
    records().updateLeaderBoardScore(score);
}
void DesktopHost::showLeaderBoard() {
    showSummary("Leaderboard", records().leaderBoardSummary());
}
void DesktopHost::showGameCircle() {
    showSummary("Achievements", records().achievementsSummary());
}
void DesktopHost::showFullscreenAd() {
    records().countCall("showFullscreenAd");
}
void DesktopHost::moreApps() {
    records().countCall("moreApps");
}
void DesktopHost::shareEmail() {
    records().countCall("shareEmail");
}
void DesktopHost::onRateApp() {
    records().countCall("onRateApp");
}
void DesktopHost::shareFB() {
    records().countCall("shareFB");
}
void DesktopHost::tweet() {
    records().countCall("tweet");
}

void DesktopHost::trackPuzzleStartedEvent(const std::string& name, int index, int pieces,
                                          const std::string& rotation) {
    records().addEvent({"puzzle_started", name, index, pieces, rotation, 0});
}

void DesktopHost::trackPuzzleCompletedEvent(const std::string& name, int index, int pieces,
                                            const std::string& rotation) {
    records().addEvent({"puzzle_completed", name, index, pieces, rotation, 0});
}

void DesktopHost::showSummary(const std::string& title, const std::string& text) {
    engine::showMessageBox(text, title);
}

// ---- dialogs

void DesktopHost::askPlayer(const std::string& title, const std::string& message,
                            const std::string& yes, const std::string& no,
                            std::function<void(bool)> answer) {
    if (!config_.dialogs) {
        engine::TaskQueue::main().post(
            [answer = std::move(answer), confirmed = config_.fallbackConfirm] {
                answer(confirmed);
            });
        return;
    }
    // The dialog answers during a frame's input; the game hears it in the next frame, as it
    // would hear a phone's dialog.
    config_.dialogs->confirm(title, message, yes, no, [answer = std::move(answer)](bool confirmed) {
        engine::TaskQueue::main().post([answer, confirmed] { answer(confirmed); });
    });
}

void DesktopHost::showConfirmDialog(const std::string& title, const std::string& message,
                                    const std::string& yes, const std::string& no) {
    askPlayer(title, message, yes, no, [](bool confirmed) { handleDialogAction(confirmed); });
}

void DesktopHost::startFBLogin() {
    records().countCall("startFBLogin");
    askPlayer("Facebook", "Log in to Facebook as this player?", "Log in", "Cancel",
              [](bool confirmed) {
                  if (confirmed) handleFBLoginSuccess();
              });
}

// ---- photos

void DesktopHost::photoDropped(const std::string& file) {
    droppedPhoto_ = file;
    // The game asks for the photo (or not) before this returns.
    handleCYOPhotoOffered();
    droppedPhoto_.reset();
}

void DesktopHost::takePhotoFromGallery(const std::string& path) {
    std::optional<std::string> source = droppedPhoto_ ? droppedPhoto_ : config_.photo;
    if (!source && config_.nativeDialogs) {
        // The desktop's portal first; a player who cancels there is not asked again elsewhere.
        const PortalChoice portal = choosePictureWithPortal(kChooserTitle);
        if (portal.outcome == PortalChoice::Outcome::Chosen)
            source = portal.path;
        else if (portal.outcome == PortalChoice::Outcome::Unavailable && hasImageChooser())
            source = chooseImageFile();
        else if (portal.outcome == PortalChoice::Outcome::Unavailable)
            engine::showMessageBox(kNoImageChooserMessage, "Browse photos");
    }
    if (!source) {
        answerPhoto(kPhotoCancelled);
        return;
    }
    storePhoto(*source, path);
}

void DesktopHost::takePhotoFromCamera(const std::string& path) {
    // No camera on the desktop: only a photo file given on the command line stands in for one.
    if (!config_.photo) {
        answerPhoto(kPhotoCancelled);
        return;
    }
    storePhoto(*config_.photo, path);
}

void DesktopHost::storePhoto(const std::string& source, const std::string& path) {
    if (!isInsideWritablePath(path) || !writeSquarePhoto(source, path, kPhotoSide)) {
        answerPhoto(kPhotoCancelled);
        return;
    }
    lastPhotoSource_ = source;
    answerPhoto(kPhotoStored);
}

void DesktopHost::createYourOwnPuzzleImage(const std::string& path) {
    if (!lastPhotoSource_ || !isInsideWritablePath(path) ||
        !writeSquarePhoto(*lastPhotoSource_, path, kPuzzlePictureSide)) {
        answerPhoto(kPhotoCancelled);
        return;
    }
    answerPhoto(kPuzzlePictureMade);
}

// ---- picture packs

void DesktopHost::downloadAndUnZip(const std::string& url, const std::string& dir,
                                   const std::string& categoryId) {
    // Every report names its category, so a late one is never taken for another's.
    auto report = [categoryId](int percent, std::int64_t bytesReceived) {
        engine::TaskQueue::main().post([categoryId, percent, bytesReceived] {
            handleDownloadProgress(categoryId, percent, bytesReceived);
        });
    };
    // Only a catalogue category's own directory is ever filled: never the player's photos or
    // the folders of the categories the game brings.
    if (!isCatalogueCategoryId(categoryId) || !isInsideWritablePath(dir)) {
        report(-1, DownloadProgress::kBytesUnknown);
        return;
    }
    downloader_->start(categoryId, url, dir, std::move(report));
}

void DesktopHost::cancelDownload(const std::string& categoryId) {
    downloader_->cancel(categoryId);
}
