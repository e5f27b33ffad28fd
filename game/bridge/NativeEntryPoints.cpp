// The functions the phone host's Java class calls: its static native methods, resolved by their
// JNI names in the game's shared library. Each converts its arguments and hands them to its
// handle... function. JNI_OnLoad keeps the VM so that the host calls can reach Java.

#include "game/bridge/NativeEntryPoints.h"

#include "engine/platform/Jni.h"
#include "game/bridge/HostAnswers.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::jni::setJavaVM(vm);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_org_gamehost_cpp_JNIHelper_invokeHandleDownloadProgress(JNIEnv* env,
                                                                                    jclass /*cls*/,
                                                                                    jstring text,
                                                                                    jint percent) {
    // The text names the category whose download reports.
    handleDownloadProgress(engine::jni::toUtf8(env, text), static_cast<int>(percent));
}

JNIEXPORT void JNICALL Java_org_gamehost_cpp_JNIHelper_invokeDialogAction(JNIEnv* /*env*/,
                                                                          jclass /*cls*/,
                                                                          jboolean confirmed) {
    // Any non-zero byte is a confirmation, whatever a native caller put there.
    handleDialogAction(confirmed != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_org_gamehost_cpp_JNIHelper_invokeCYOImageCreated(JNIEnv* /*env*/,
                                                                             jclass /*cls*/,
                                                                             jint code) {
    handleCYOImageCreated(static_cast<int>(code));
}

JNIEXPORT void JNICALL Java_org_gamehost_cpp_JNIHelper_invokeFBLoginSuccess(JNIEnv* /*env*/,
                                                                            jclass /*cls*/) {
    handleFBLoginSuccess();
}

}  // extern "C"
