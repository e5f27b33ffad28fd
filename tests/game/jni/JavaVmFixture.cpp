/*
 * Runs a Java virtual machine inside the test process, lets a Java host class load the game
 * library, and gives the tests access to that class's fields and recorded calls. A global
 * GoogleTest environment creates the machine before the first test and stores its pointers in two
 * globals. The helpers work through these, so they need that set-up to have run. A broken set-up
 * ends the process, while an exception thrown by an answer from Java only fails the current test.
 */
#include "tests/game/jni/JavaVmFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace jvmtest {

namespace {

// Set once during set-up and kept until the process ends. A JNIEnv is valid only on its own
// thread, here the one that created the VM, so other threads must get theirs through the VM.
JavaVM* g_vm = nullptr;
JNIEnv* g_env = nullptr;

// Aborts because no test could run without the VM or the host class. The environment pointer is
// tested first, since creating the VM may itself be what failed.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "JNI test set-up: %s\n", what);
    if (g_env && g_env->ExceptionCheck()) g_env->ExceptionDescribe();
    std::abort();
}

// Returns a local reference that the caller must delete. This thread never returns into Java, so
// nothing else would release it while the tests run.
jclass hostClass() {
    jclass cls = g_env->FindClass(kHostClass);
    if (!cls) fail("host class not found");
    return cls;
}

class JavaVmEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // The option below only points into this string, so it has to live until the VM has been
        // created.
        std::string classPath = std::string("-Djava.class.path=") + MIVO_JNI_CLASS_PATH;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            // Misuse of JNI by the game (a call with an exception pending, a bad reference) is
            // fatal under the checker.
            {const_cast<char*>("-Xcheck:jni"), nullptr},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        // An option that the VM does not know makes its creation fail instead of being skipped
        // silently.
        args.ignoreUnrecognized = JNI_FALSE;
        void* env = nullptr;
        if (JNI_CreateJavaVM(&g_vm, &env, &args) != JNI_OK) fail("JNI_CreateJavaVM failed");
        g_env = static_cast<JNIEnv*>(env);

        // Load the game as a phone host does; JNI_OnLoad must hand the VM over.
        jclass cls = hostClass();
        jmethodID load = g_env->GetStaticMethodID(cls, "load", "(Ljava/lang/String;)V");
        if (!load) fail("JNIHelper.load missing");
        jstring path = g_env->NewStringUTF(MIVO_GAME_LIBRARY);
        if (!path) fail("no memory for a Java string");
        g_env->CallStaticVoidMethod(cls, load, path);
        if (g_env->ExceptionCheck()) fail("System.load of the game failed");
        g_env->DeleteLocalRef(path);
        g_env->DeleteLocalRef(cls);
        if (engine::jni::javaVM() != g_vm) fail("JNI_OnLoad did not hand the VM to the game");
    }
    // The VM stays up to the end of the process: HotSpot cannot be started twice.
};

// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// object.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new JavaVmEnvironment);

}  // namespace

JavaVM* vm() {
    return g_vm;
}
JNIEnv* env() {
    return g_env;
}

// Returns the calls recorded by the host class, or an empty list if Java returns null. The bridge
// fixture also uses it before each test to discard old calls.
std::vector<std::string> takeCalls() {
    std::vector<std::string> out;
    jclass cls = hostClass();
    jmethodID take = g_env->GetStaticMethodID(cls, "takeCalls", "()[Ljava/lang/String;");
    if (!take) fail("JNIHelper.takeCalls missing");
    auto array = static_cast<jobjectArray>(g_env->CallStaticObjectMethod(cls, take));
    if (g_env->ExceptionCheck()) fail("JNIHelper.takeCalls threw");
    const jsize n = array ? g_env->GetArrayLength(array) : 0;
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(g_env->GetObjectArrayElement(array, i));
        out.push_back(engine::jni::toUtf8(g_env, s));
        // Released inside the loop so that a long record does not pile up local references.
        g_env->DeleteLocalRef(s);
    }
    if (array) g_env->DeleteLocalRef(array);
    g_env->DeleteLocalRef(cls);
    return out;
}

void setIntField(const char* name, int value) {
    jclass cls = hostClass();
    jfieldID field = g_env->GetStaticFieldID(cls, name, "I");
    if (!field) fail("int field missing");
    g_env->SetStaticIntField(cls, field, value);
    g_env->DeleteLocalRef(cls);
}

void setBooleanField(const char* name, bool value) {
    jclass cls = hostClass();
    jfieldID field = g_env->GetStaticFieldID(cls, name, "Z");
    if (!field) fail("boolean field missing");
    g_env->SetStaticBooleanField(cls, field, value ? JNI_TRUE : JNI_FALSE);
    g_env->DeleteLocalRef(cls);
}

// A null value stores a Java null in the field, which differs from storing an empty string.
void setStringField(const char* name, const char* value) {
    jclass cls = hostClass();
    jfieldID field = g_env->GetStaticFieldID(cls, name, "Ljava/lang/String;");
    if (!field) fail("string field missing");
    jstring s = value ? g_env->NewStringUTF(value) : nullptr;
    if (value && !s) fail("no memory for a Java string");
    g_env->SetStaticObjectField(cls, field, s);
    if (s) g_env->DeleteLocalRef(s);
    g_env->DeleteLocalRef(cls);
}

void answerFromJava(const char* kind, int value) {
    jclass cls = hostClass();
    jmethodID answer = g_env->GetStaticMethodID(cls, "answer", "(Ljava/lang/String;I)V");
    if (!answer) fail("JNIHelper.answer missing");
    jstring k = g_env->NewStringUTF(kind);
    if (!k) fail("no memory for a Java string");
    g_env->CallStaticVoidMethod(cls, answer, k, static_cast<jint>(value));
    // The exception is printed and cleared before going on, because most JNI calls are not allowed
    // while one is pending.
    if (g_env->ExceptionCheck()) {
        g_env->ExceptionDescribe();
        g_env->ExceptionClear();
        ADD_FAILURE() << "JNIHelper.answer(" << kind << ") threw";
    }
    g_env->DeleteLocalRef(k);
    g_env->DeleteLocalRef(cls);
}

// Only looks and does not clear, so a pending exception is still there afterwards.
bool exceptionPending() {
    return g_env->ExceptionCheck();
}

}  // namespace jvmtest
