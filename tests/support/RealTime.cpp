/*
 * Steps frames against a real-time limit. `done` is tested before the clock, so a condition met by
 * the last frame counts even when the limit has passed.
 */
#include "tests/support/RealTime.h"

#include "engine/base/TaskQueue.h"

bool stepUntil(engine::HeadlessRuntime& runtime, const std::function<bool()>& done,
               std::chrono::milliseconds limit, const std::function<void()>& each) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        engine::TaskQueue::main().waitForTask(std::chrono::milliseconds(5));
        runtime.step();
        if (each) each();
    }
    return true;
}
