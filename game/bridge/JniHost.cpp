/*
 * Carries each Host call over to a static Java method of the same name. lookup() finds the method
 * by name and JNI signature, and callVoid() converts the arguments with the toJava overloads and
 * makes the call; the two queries do their own lookup because they need the result. The signature
 * string has to agree with both the Java declaration and the C++ argument list, and the compiler
 * checks neither.
 */
#include "game/bridge/JniHost.h"

#include <deque>

#include "engine/platform/Jni.h"

using engine::jni::LocalString;
using engine::jni::StaticMethod;

namespace {

// Argument conversion: texts become Java strings that live until the call returns.
using Strings = std::deque<LocalString>;
// The LocalString stays in keep and only its handle is returned. A deque does not move its
// elements when it grows at the end, so the wrappers of earlier arguments stay put while later
// ones are added.
jstring toJava(JNIEnv* env, Strings& keep, const std::string& s) {
    return keep.emplace_back(env, s).get();
}
jint toJava(JNIEnv*, Strings&, int v) {
    return v;
}
// Without this overload a bool would promote to int and go out as a jint. Pass texts as
// std::string: a literal would land here, because pointer to bool is a standard conversion and
// beats the one to std::string.
jboolean toJava(JNIEnv*, Strings&, bool v) {
    return v ? JNI_TRUE : JNI_FALSE;
}

std::optional<StaticMethod> lookup(const char* name, const char* signature) {
    return StaticMethod::find(JniHost::kHostClass, name, signature);
}

// A call without result: nothing happens when the host lacks the method.
template <class... Args>
void callVoid(const char* name, const char* signature, const Args&... args) {
    auto method = lookup(name, signature);
    if (!method) return;
    Strings keep;
    // C++ leaves the order of these conversions open, which is harmless because each returns its
    // own handle. keep is destroyed only after the Java call has returned.
    method->callVoid(toJava(method->env(), keep, args)...);
}

}  // namespace

// Empty only when the method is not found; PCGetOS then picks the default.
std::optional<int> JniHost::getOS() {
    auto method = lookup("getOS", "()I");
    if (!method) return std::nullopt;
    return method->callInt();
}

std::optional<std::string> JniHost::getLocalLanguage() {
    auto method = lookup("getLocalLanguage", "()Ljava/lang/String;");
    if (!method) return std::nullopt;
    // The cast relies on the signature above, which promises a java.lang.String.
    auto str = static_cast<jstring>(method->callObject());
    // A host that throws or answers null has no language to offer: the caller's default applies.
    if (!str) return std::nullopt;
    // The text is copied into C++ memory before the reference is released. JNI would otherwise
    // hold the local reference until control returns to Java, so repeated calls from a
    // long-running native thread would pile them up.
    std::string text = engine::jni::toUtf8(method->env(), str);
    method->env()->DeleteLocalRef(str);
    return text;
}

void JniHost::setPushEnabled(bool enabled) {
    callVoid("setPushEnabled", "(Z)V", enabled);
}
void JniHost::scheduleWeeklyPuzzleAvailableAlarm() {
    callVoid("scheduleWeeklyPuzzleAvailableAlarm", "()V");
}
void JniHost::completeAchievement(int number) {
    callVoid("completeAchievement", "(I)V", number);
}
void JniHost::updateLeaderBoardScore(int score) {
    callVoid("updateLeaderBoardScore", "(I)V", score);
}
void JniHost::showLeaderBoard() {
    callVoid("showLeaderBoard", "()V");
}
void JniHost::showGameCircle() {
    callVoid("showGameCircle", "()V");
}
void JniHost::showFullscreenAd() {
    callVoid("showFullscreenAd", "()V");
}
void JniHost::moreApps() {
    callVoid("moreApps", "()V");
}
void JniHost::shareEmail() {
    callVoid("shareEmail", "()V");
}
void JniHost::onRateApp() {
    callVoid("onRateApp", "()V");
}
void JniHost::shareFB() {
    callVoid("shareFB", "()V");
}
void JniHost::tweet() {
    callVoid("tweet", "()V");
}

// The four strings in the signature stand for title, message, yes and no, in that order. The
// player's choice comes back later through invokeDialogAction.
void JniHost::showConfirmDialog(const std::string& title, const std::string& message,
                                const std::string& yes, const std::string& no) {
    callVoid("showConfirmDialog",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", title,
             message, yes, no);
}
void JniHost::takePhotoFromGallery(const std::string& path) {
    callVoid("takePhotoFromGallery", "(Ljava/lang/String;)V", path);
}
void JniHost::takePhotoFromCamera(const std::string& path) {
    callVoid("takePhotoFromCamera", "(Ljava/lang/String;)V", path);
}
void JniHost::createYourOwnPuzzleImage(const std::string& path) {
    callVoid("createYourOwnPuzzleImage", "(Ljava/lang/String;)V", path);
}
// Progress comes back through invokeHandleDownloadProgress, which passes no byte count, so those
// reports carry kBytesUnknown.
void JniHost::downloadAndUnZip(const std::string& url, const std::string& dir,
                               const std::string& categoryId) {
    callVoid("downloadAndUnZip", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", url,
             dir, categoryId);
}
void JniHost::cancelDownload(const std::string& categoryId) {
    callVoid("cancelDownload", "(Ljava/lang/String;)V", categoryId);
}
void JniHost::trackPuzzleStartedEvent(const std::string& name, int index, int pieces,
                                      const std::string& rotation) {
    callVoid("trackPuzzleStartedEvent", "(Ljava/lang/String;IILjava/lang/String;)V", name, index,
             pieces, rotation);
}
void JniHost::trackPuzzleCompletedEvent(const std::string& name, int index, int pieces,
                                        const std::string& rotation) {
    callVoid("trackPuzzleCompletedEvent", "(Ljava/lang/String;IILjava/lang/String;)V", name, index,
             pieces, rotation);
}
void JniHost::startFBLogin() {
    callVoid("startFBLogin", "()V");
}
