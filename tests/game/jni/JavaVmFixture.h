#pragma once

// One Java VM for the test program, started before the first test with the host class of this
// program's variant on its class path. The host class then System.loads the game's shared
// library, whose JNI_OnLoad hands the VM to the game: from there on the bridge's calls reach
// Java, and Java's calls of the native methods reach the game.

#include <string>
#include <vector>

#include "engine/platform/Jni.h"

namespace jvmtest {

inline constexpr char kHostClass[] = "org/gamehost/cpp/JNIHelper";

JavaVM* vm();
JNIEnv* env();

// The host class's record of calls since the last take, one "method(arg,arg)" text each.
std::vector<std::string> takeCalls();
// Sets a static field of the host class (the answers of getOS and getLocalLanguage).
void setIntField(const char* name, int value);
void setBooleanField(const char* name, bool value);
void setStringField(const char* name, const char* value);  // null sets null
// Calls JNIHelper.answer(kind, value), which calls the matching native method from Java.
void answerFromJava(const char* kind, int value);
// Whether a Java exception is pending on this thread (there should never be one).
bool exceptionPending();

}  // namespace jvmtest
