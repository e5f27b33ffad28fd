/*
 * Spreads a counted loop over threads that each draw the next index from one shared atomic
 * counter, so a slow item does not hold up the rest; the caller blocks until all are joined.
 */
#pragma once

// Runs fn(0..count-1) on a few worker threads; the first exception is rethrown on the caller.

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace assets {

template <typename Fn>
void parallelFor(size_t count, Fn fn, unsigned workers = 4) {
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    // The workers share one fn object, so it must tolerate concurrent calls. An exception does not
    // stop the loop: the remaining indexes still run.
    auto work = [&] {
        for (size_t i = next++; i < count; i = next++) {
            try {
                fn(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(failureLock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> threads;
    // A count of 0 still starts one thread, which finds no index and ends.
    const unsigned n = std::max(1u, std::min<unsigned>(workers, static_cast<unsigned>(count)));
    for (unsigned i = 0; i < n; ++i)
        threads.emplace_back(work);
    for (auto& t : threads)
        t.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace assets
