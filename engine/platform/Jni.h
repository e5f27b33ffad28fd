#pragma once

// The JNI utility: the one place that talks to a Java VM. On a phone the host application's VM
// loads the game's shared library (JNI_OnLoad hands us the VM); on the desktop there is no VM
// and every lookup fails, which callers treat as "the host lacks this method".
//
// Game code includes this header rather than jni.h, and uses it on the main thread only.

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

namespace engine::jni {

void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// The JNI environment of the calling thread, attaching the thread if needed; null without a VM.
JNIEnv* currentEnv();

// A static method of a class, resolved by name and signature. Owns the local class reference and
// releases it when destroyed.
class StaticMethod {
  public:
    // Empty when there is no VM, the class is missing or the method is missing (the pending Java
    // exception of a failed lookup is cleared).
    static std::optional<StaticMethod> find(std::string_view className, std::string_view name,
                                            std::string_view signature);

    StaticMethod(StaticMethod&& other) noexcept;
    StaticMethod& operator=(StaticMethod&&) = delete;
    StaticMethod(const StaticMethod&) = delete;
    ~StaticMethod();

    JNIEnv* env() const { return env_; }
    jclass cls() const { return cls_; }
    jmethodID id() const { return id_; }

    // Calls that clear any Java exception the method throws (the game never sees Java errors).
    template <class... Args>
    void callVoid(Args... args) const {
        env_->CallStaticVoidMethod(cls_, id_, args...);
        clearException();
    }
    template <class... Args>
    jint callInt(Args... args) const {
        const jint r = env_->CallStaticIntMethod(cls_, id_, args...);
        return clearException() ? 0 : r;
    }
    template <class... Args>
    jobject callObject(Args... args) const {
        jobject r = env_->CallStaticObjectMethod(cls_, id_, args...);
        return clearException() ? nullptr : r;
    }

  private:
    StaticMethod(JNIEnv* env, jclass cls, jmethodID id) : env_(env), cls_(cls), id_(id) {}
    bool clearException() const;

    JNIEnv* env_;
    jclass cls_;
    jmethodID id_;
};

// A new Java string from UTF-8 text, released when the holder goes away.
class LocalString {
  public:
    LocalString(JNIEnv* env, std::string_view utf8);
    ~LocalString();
    LocalString(const LocalString&) = delete;
    LocalString& operator=(const LocalString&) = delete;
    jstring get() const { return str_; }

  private:
    JNIEnv* env_;
    jstring str_;
};

// The UTF-8 text of a Java string; empty for null.
std::string toUtf8(JNIEnv* env, jstring str);

}  // namespace engine::jni
