#pragma once

// Work that must happen before the desktop game ends, however it ends (the window closed, the
// game asked to quit, the frame count of --frames reached): a running puzzle saving its state,
// for instance. Hooks run once, newest first, on the main thread. Main thread only.

#include <functional>

namespace quit_hooks {

using Hook = std::function<void()>;

void add(Hook hook);
// Runs every hook once and forgets them.
void runAll();
void clear();

}  // namespace quit_hooks
