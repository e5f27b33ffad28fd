/*
 * Passes closures from posting threads to the draining thread through a deque guarded by one
 * mutex; tasks and the wake handler run with that mutex released.
 */
#include "engine/base/TaskQueue.h"

namespace engine {

TaskQueue& TaskQueue::main() {
    static TaskQueue queue;
    return queue;
}

void TaskQueue::post(Task task) {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        // Copied so that it can be called after unlocking, even if setWakeHandler replaces it
        // meanwhile.
        wake = wake_;
    }
    ready_.notify_all();
    if (wake) wake();
}

std::size_t TaskQueue::drain() {
    std::deque<Task> batch;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole batch under the lock lets a running task call post without deadlock.
        batch.swap(tasks_);
    }
    for (auto& t : batch)
        t();
    return batch.size();
}

bool TaskQueue::waitForTask(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return ready_.wait_for(lock, timeout, [this] { return !tasks_.empty(); });
}

std::size_t TaskQueue::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

void TaskQueue::setWakeHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(handler);
}

}  // namespace engine
