/*
 * Connects native code to a Java VM: it finds static Java methods and converts strings both ways.
 * Everything starts from the VM pointer given to setJavaVM, from which currentEnv obtains the
 * calling thread's JNIEnv. StaticMethod and LocalString each own a JNI local reference and delete
 * it through the env they were made with, so they must stay on that thread. Failed lookups and
 * string creation clear the pending Java exception and show up as an empty optional or a null
 * string.
 */
#include "engine/platform/Jni.h"

#include <utility>

namespace engine::jni {

namespace {
// Read and written without a lock, so it has to be set before other threads ask for an env.
JavaVM* g_vm = nullptr;

// Modified UTF-8 (what NewStringUTF expects) differs from UTF-8 for NUL and for characters
// outside the basic plane; build the string from UTF-16 instead so any text survives.
std::u16string utf8ToUtf16(std::string_view s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c >> 5) == 0x6) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c >> 4) == 0xE) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c >> 3) == 0x1E) {
            cp = c & 0x07;
            len = 4;
        } else {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // A sequence running past the end becomes one U+FFFD and ends the conversion, so the loop
        // below cannot read beyond s.
        if (i + len > s.size()) {
            out.push_back(u'\uFFFD');
            break;
        }
        bool ok = true;
        // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
        // 0x20AC.
        for (size_t k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // After a bad continuation byte only the lead byte is skipped, so the next one is decoded
        // afresh: C3 41 42 gives U+FFFD, 'A', 'B'.
        i += ok ? len : 1;
        if (!ok || cp > 0x10FFFF) {
            out.push_back(u'\uFFFD');
        } else if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and lower ten bits 0x200
            // give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// Expects a code point up to 0x10FFFF that is not a surrogate; toUtf8 sees to both before calling.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
}  // namespace

void setJavaVM(JavaVM* vm) {
    g_vm = vm;
}
JavaVM* javaVM() {
    return g_vm;
}

JNIEnv* currentEnv() {
    if (!g_vm) return nullptr;
    void* env = nullptr;
    const jint status = g_vm->GetEnv(&env, JNI_VERSION_1_6);
    // A thread the VM does not know yet is attached here and remains attached after the return.
    if (status == JNI_EDETACHED) {
        if (g_vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
    } else if (status != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

std::optional<StaticMethod> StaticMethod::find(std::string_view className, std::string_view name,
                                               std::string_view signature) {
    JNIEnv* env = currentEnv();
    if (!env) return std::nullopt;
    // Views need not end in NUL, but JNI takes C strings, hence the copies.
    const std::string c(className), n(name), s(signature);
    jclass cls = env->FindClass(c.c_str());
    if (!cls) {
        // A failed lookup leaves a Java exception pending, and most JNI calls are not allowed
        // until it is cleared.
        if (env->ExceptionCheck()) env->ExceptionClear();
        return std::nullopt;
    }
    jmethodID id = env->GetStaticMethodID(cls, n.c_str(), s.c_str());
    if (!id) {
        if (env->ExceptionCheck()) env->ExceptionClear();
        env->DeleteLocalRef(cls);
        return std::nullopt;
    }
    return StaticMethod(env, cls, id);
}

// Emptying the source's cls_ leaves a single owner, so the reference is not deleted twice when
// find's temporary is destroyed.
StaticMethod::StaticMethod(StaticMethod&& o) noexcept
    : env_(o.env_), cls_(std::exchange(o.cls_, nullptr)), id_(o.id_) {}

StaticMethod::~StaticMethod() {
    if (cls_) env_->DeleteLocalRef(cls_);
}

bool StaticMethod::clearException() const {
    if (!env_->ExceptionCheck()) return false;
    env_->ExceptionClear();
    return true;
}

LocalString::LocalString(JNIEnv* env, std::string_view utf8) : env_(env) {
    const std::u16string u = utf8ToUtf16(utf8);
    // The length is passed explicitly, so NUL characters inside the text survive.
    str_ = env_->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
    if (!str_ && env_->ExceptionCheck()) env_->ExceptionClear();
}

LocalString::~LocalString() {
    if (str_) env_->DeleteLocalRef(str_);
}

std::string toUtf8(JNIEnv* env, jstring str) {
    if (!env || !str) return {};
    const jsize len = env->GetStringLength(str);
    const jchar* chars = env->GetStringChars(str, nullptr);
    if (!chars) return {};
    std::string out;
    for (jsize i = 0; i < len; ++i) {
        char32_t cp = chars[i];
        // A high half counts only with a low half right after it: D83D DE00 gives 0x10000 + 0xF400
        // + 0x200 = 0x1F600, and the extra increment consumes the second unit. A half without its
        // partner becomes U+FFFD below.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < len && chars[i + 1] >= 0xDC00 &&
            chars[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }
    // GetStringChars may pin or copy the characters, so they must be handed back once read.
    env->ReleaseStringChars(str, chars);
    return out;
}

}  // namespace engine::jni
