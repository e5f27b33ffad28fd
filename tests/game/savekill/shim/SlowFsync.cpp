// Preloaded into a test's child process: every sync waits first, as on slow phone storage, so a
// kill at a random moment often lands while a commit is still under way.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace {

useconds_t delayMicros() {
    static const useconds_t delay = [] {
        const char* text = std::getenv("MIVO_SYNC_DELAY_US");
        return static_cast<useconds_t>(text ? std::strtoul(text, nullptr, 10) : 2000);
    }();
    return delay;
}

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    ::usleep(delayMicros());
    return real(fd);
}

extern "C" int fdatasync(int fd) {
    static const auto real = next<int (*)(int)>("fdatasync");
    ::usleep(delayMicros());
    return real(fd);
}
