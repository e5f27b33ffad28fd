#pragma once

// The main thread's task queue. Worker threads (image decoding, HTTP transfers, downloads) post
// their results here; the main loop runs them once per frame, on the main thread, in the order
// they were posted. post() is the only member that may be called from another thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class TaskQueue {
  public:
    using Task = std::function<void()>;

    // The queue the main loop drains.
    static TaskQueue& main();

    // Thread-safe. Wakes the main loop if it sleeps.
    void post(Task task);

    // Runs the tasks posted before this call; tasks they post wait for the next drain.
    // Returns how many ran.
    std::size_t drain();

    // Blocks until a task is queued or the timeout passes; true when a task is waiting.
    bool waitForTask(std::chrono::milliseconds timeout);

    std::size_t pending() const;

    // Called after every post (from the posting thread), e.g. to wake an event loop.
    void setWakeHandler(std::function<void()> handler);

  private:
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Task> tasks_;
    std::function<void()> wake_;
};

}  // namespace engine
