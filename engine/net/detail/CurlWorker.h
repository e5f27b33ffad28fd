#pragma once

// The HttpClient's transfer thread: a libcurl multi handle driven by one worker thread. It knows
// nothing of callbacks; every finished transfer is handed to `Deliver` (on the worker thread) by
// the id it was submitted with.

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/net/HttpResponse.h"

namespace engine::detail {

struct TransferJob {
    std::uint64_t id = 0;
    // Jobs older than the worker's minimum epoch are dropped without delivery (cancelAll).
    std::uint64_t epoch = 0;
    std::string url;
    std::string tag;
    // Scheme and authority ("http://host:port"), for the per-host connection limit.
    std::string origin;
    bool isFile = false;
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds readTimeout{0};
    // Zero: none.
    std::chrono::milliseconds totalTimeout{0};
    std::size_t maxBodyBytes = 0;
};

class CurlWorker {
  public:
    using Deliver = std::function<void(std::uint64_t id, HttpResponse response)>;

    // At most `maxParallel` transfers run at once, and at most `maxPerOrigin` to one server; the
    // rest wait in the order they were submitted.
    CurlWorker(std::size_t maxParallel, std::size_t maxPerOrigin, Deliver deliver);
    // Stops the thread and abandons unfinished transfers without delivering them.
    ~CurlWorker();
    CurlWorker(const CurlWorker&) = delete;
    CurlWorker& operator=(const CurlWorker&) = delete;

    // False when the multi handle could not be created; submit() then delivers failures.
    bool usable() const { return multi_ != nullptr; }

    void submit(TransferJob job);
    void dropBefore(std::uint64_t epoch);

  private:
    struct Transfer;

    void run();

    const std::size_t maxParallel_;
    const std::size_t maxPerOrigin_;
    const Deliver deliver_;
    CURLM* multi_ = nullptr;

    std::mutex mutex_;
    std::deque<TransferJob> incoming_;
    bool stop_ = false;
    std::atomic<std::uint64_t> minEpoch_{0};

    std::thread thread_;
};

}  // namespace engine::detail
