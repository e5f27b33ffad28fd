/*
 * Stands in for the phone: the Host methods turn their arguments into text and pass them to
 * record(), which appends to `calls` and then tells the test's callback. Nothing is carried out,
 * and the two questions are answered from fields the test sets. Traffic the other way, from host
 * to game, is limited to download progress.
 */
#include "tests/support/RecordingHost.h"

#include <memory>

#include "game/bridge/HostAnswers.h"

void RecordingHost::record(std::string method, std::vector<std::string> args) {
    calls.push_back({std::move(method), std::move(args)});
    // The call is stored first, so the callback finds it last in `calls`. The reference points
    // into that vector; a callback that calls the host again must copy what it needs beforehand,
    // as growth may move the elements.
    if (onCall) onCall(calls.back());
}

std::vector<HostCall> RecordingHost::callsTo(const std::string& method) const {
    std::vector<HostCall> out;
    for (const auto& c : calls)
        if (c.method == method) out.push_back(c);
    return out;
}

std::vector<int> RecordingHost::achievements() const {
    std::vector<int> out;
    // Turns the recorded text back into numbers, so completing 3 and then 12 gives {3, 12};
    // repeats are kept.
    for (const auto& c : callsTo("completeAchievement"))
        out.push_back(std::stoi(c.args.at(0)));
    return out;
}

std::optional<int> RecordingHost::getOS() {
    // The question is recorded even when the answer is nullopt.
    record("getOS");
    return os;
}
std::optional<std::string> RecordingHost::getLocalLanguage() {
    record("getLocalLanguage");
    return language;
}
void RecordingHost::setPushEnabled(bool enabled) {
    record("setPushEnabled", {enabled ? "true" : "false"});
}
void RecordingHost::scheduleWeeklyPuzzleAvailableAlarm() {
    record("scheduleWeeklyPuzzleAvailableAlarm");
}
void RecordingHost::completeAchievement(int number) {
    record("completeAchievement", {std::to_string(number)});
}
void RecordingHost::updateLeaderBoardScore(int score) {
    record("updateLeaderBoardScore", {std::to_string(score)});
}
void RecordingHost::showLeaderBoard() {
    record("showLeaderBoard");
}
void RecordingHost::showGameCircle() {
    record("showGameCircle");
}
void RecordingHost::showFullscreenAd() {
    record("showFullscreenAd");
}
void RecordingHost::moreApps() {
    record("moreApps");
}
void RecordingHost::shareEmail() {
    record("shareEmail");
}
void RecordingHost::onRateApp() {
    record("onRateApp");
}
void RecordingHost::shareFB() {
    record("shareFB");
}
void RecordingHost::tweet() {
    record("tweet");
}
void RecordingHost::showConfirmDialog(const std::string& title, const std::string& message,
                                      const std::string& yes, const std::string& no) {
    // Tests compare by position: title, message, then the yes and no labels.
    record("showConfirmDialog", {title, message, yes, no});
}
void RecordingHost::takePhotoFromGallery(const std::string& path) {
    record("takePhotoFromGallery", {path});
}
void RecordingHost::takePhotoFromCamera(const std::string& path) {
    record("takePhotoFromCamera", {path});
}
void RecordingHost::createYourOwnPuzzleImage(const std::string& path) {
    record("createYourOwnPuzzleImage", {path});
}
void RecordingHost::downloadAndUnZip(const std::string& url, const std::string& dir,
                                     const std::string& categoryId) {
    record("downloadAndUnZip", {url, dir, categoryId});
    // Set after record(), so progress reported from inside onCall still goes to the download
    // before this one.
    lastDownload_ = categoryId;
}
void RecordingHost::cancelDownload(const std::string& categoryId) {
    // Leaves the last category in place, so a test can still report progress that arrives after a
    // cancel.
    record("cancelDownload", {categoryId});
}
void RecordingHost::reportDownloadProgress(int percent, std::int64_t bytesReceived) {
    // Goes straight to the game's handler and leaves no entry in `calls`. Before the first
    // download the category is empty.
    handleDownloadProgress(lastDownload_, percent, bytesReceived);
}
void RecordingHost::trackPuzzleStartedEvent(const std::string& name, int index, int pieces,
                                            const std::string& rotation) {
    // The arguments keep the parameter order, numbers in decimal: index 1 with 4 pieces is stored
    // as "1", "4".
    record("trackPuzzleStartedEvent",
           {name, std::to_string(index), std::to_string(pieces), rotation});
}
void RecordingHost::trackPuzzleCompletedEvent(const std::string& name, int index, int pieces,
                                              const std::string& rotation) {
    record("trackPuzzleCompletedEvent",
           {name, std::to_string(index), std::to_string(pieces), rotation});
}
void RecordingHost::startFBLogin() {
    record("startFBLogin");
}

RecordingHost& installRecordingHost() {
    auto host = std::make_unique<RecordingHost>();
    // Taken before the move, which hands over ownership but leaves the object where it is. The
    // reference is good for as long as the bridge keeps this host.
    RecordingHost& ref = *host;
    setActiveHost(std::move(host));
    return ref;
}
