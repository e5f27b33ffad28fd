#pragma once

// Sleeping until the next SDL event or a timeout, without spinning.
//
// Drivers that talk to a display server block in SDL_WaitEventTimeout on the server's socket.
// Drivers without one (dummy, offscreen) have no such socket: SDL would poll them every
// millisecond, so for them the wait is a condition variable that an SDL event watch signals
// whenever an event is pushed (from any thread).
// Backend-only: included by the SDL window's sources, never by the game.

#include <SDL.h>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace engine::detail {

class SdlEventWait {
  public:
    // After SDL's video subsystem is up.
    SdlEventWait();
    ~SdlEventWait();
    SdlEventWait(const SdlEventWait&) = delete;
    SdlEventWait& operator=(const SdlEventWait&) = delete;

    // Waits up to `seconds` (nothing: until an event) and returns the first event, if one came.
    // The caller then polls for the rest.
    std::optional<SDL_Event> wait(std::optional<double> seconds);

  private:
    static int onEvent(void* self, SDL_Event* event);

    bool eventless_ = false;
    std::mutex mutex_;
    std::condition_variable pushed_;
    bool signalled_ = false;
};

}  // namespace engine::detail
