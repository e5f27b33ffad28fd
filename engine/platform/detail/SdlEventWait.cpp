#include "engine/platform/detail/SdlEventWait.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace engine::detail {

namespace {

bool driverHasNoEventSource() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

// Whole milliseconds, rounded up so that a wait never ends just before its deadline and turns
// into a string of zero-length waits.
int toMilliseconds(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    return static_cast<int>(std::min(std::ceil(seconds * 1000), 24.0 * 3600 * 1000));
}

}  // namespace

SdlEventWait::SdlEventWait() : eventless_(driverHasNoEventSource()) {
    if (eventless_) SDL_AddEventWatch(&SdlEventWait::onEvent, this);
}

SdlEventWait::~SdlEventWait() {
    if (eventless_) SDL_DelEventWatch(&SdlEventWait::onEvent, this);
}

int SdlEventWait::onEvent(void* self, SDL_Event* event) {
    // Every poll queues a sentinel of its own; it is not news.
    if (event->type == SDL_POLLSENTINEL) return 0;
    auto* wait = static_cast<SdlEventWait*>(self);
    {
        std::lock_guard lock(wait->mutex_);
        wait->signalled_ = true;
    }
    wait->pushed_.notify_all();
    return 0;
}

std::optional<SDL_Event> SdlEventWait::wait(std::optional<double> seconds) {
    SDL_Event event;
    if (!eventless_) {
        const int got = seconds ? SDL_WaitEventTimeout(&event, toMilliseconds(*seconds))
                                : SDL_WaitEvent(&event);
        if (got) return event;
        return std::nullopt;
    }
    {
        // Signals of events that are already queued are spent by this poll.
        std::lock_guard lock(mutex_);
        signalled_ = false;
    }
    if (SDL_PollEvent(&event)) return event;
    {
        std::unique_lock lock(mutex_);
        const auto signalled = [this] { return signalled_; };
        if (seconds)
            pushed_.wait_for(lock, std::chrono::milliseconds(toMilliseconds(*seconds)), signalled);
        else
            pushed_.wait(lock, signalled);
        signalled_ = false;
    }
    if (SDL_PollEvent(&event)) return event;
    return std::nullopt;
}

}  // namespace engine::detail
