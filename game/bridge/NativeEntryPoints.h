#pragma once

// The native entry points that the phone host's Java class calls (its static native methods),
// declared for native callers such as tests. Defined in NativeEntryPoints.cpp and exported from
// the game's shared library.

#include "engine/platform/Jni.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
JNIEXPORT void JNICALL Java_org_gamehost_cpp_JNIHelper_invokeHandleDownloadProgress(JNIEnv* env,
                                                                                    jclass cls,
                                                                                    jstring text,
                                                                                    jint percent);
JNIEXPORT void JNICALL Java_org_gamehost_cpp_JNIHelper_invokeDialogAction(JNIEnv* env, jclass cls,
                                                                          jboolean confirmed);
JNIEXPORT void JNICALL Java_org_gamehost_cpp_JNIHelper_invokeCYOImageCreated(JNIEnv* env,
                                                                             jclass cls, jint code);
JNIEXPORT void JNICALL Java_org_gamehost_cpp_JNIHelper_invokeFBLoginSuccess(JNIEnv* env,
                                                                            jclass cls);
}
