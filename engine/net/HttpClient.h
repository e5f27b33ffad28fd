#pragma once

// Asynchronous HTTP GET client. Transfers run in parallel on one worker thread (started on the
// first request); each response is posted to TaskQueue::main() and its callback runs on the main
// thread when the main loop drains the queue.
//
// Every member is for the main thread. The client never calls back after cancelAll() (for the
// requests sent before it) or after shutdown() / destruction, even for responses that were
// already waiting in the task queue. Callbacks are created, run and destroyed on the main thread
// only, so they may hold engine objects; weakCallback() builds one that does nothing once its
// target (a scene, a layer) has died.
//
// Limits: only http, https and file URLs; redirects are followed to http/https only, at most 5;
// at most kMaxParallel transfers at a time and kMaxPerServer to one server (the rest wait their
// turn, in order); each body is capped
// (HttpRequest::maxBodyBytes). The read time-out counts time without any received byte, from the
// moment the connection is up, so a slow but steady download never times out on it; the overall
// deadline (HttpRequest::totalTimeout, or the client's default) ends one however steadily it
// trickles.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/base/Ref.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace engine {

namespace detail {
class CurlWorker;
}

class HttpClient {
  public:
    static constexpr std::size_t kMaxParallel = 16;
    static constexpr std::size_t kMaxPerServer = 6;
    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{30'000};
    static constexpr std::chrono::milliseconds kDefaultReadTimeout{60'000};
    // Long enough for a thumbnail's generous connect and read time-outs to play out.
    static constexpr std::chrono::milliseconds kDefaultTotalTimeout{20 * 60'000};

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client the game shares; it lives until the process ends. Hosts call shutdown() on it
    // before tearing the engine down.
    static HttpClient& shared();

    // Defaults for requests that leave their own time-outs unset, read when a request is sent.
    // Values are clamped to 1 ms .. 24 hours.
    void setConnectTimeout(std::chrono::milliseconds timeout);
    void setReadTimeout(std::chrono::milliseconds timeout);
    void setTotalTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds connectTimeout() const { return connectTimeout_; }
    std::chrono::milliseconds readTimeout() const { return readTimeout_; }
    std::chrono::milliseconds totalTimeout() const { return totalTimeout_; }

    // Queues the request. True when its callback will be called once (with a failed response for
    // a refused URL); false only after shutdown(), when nothing will be called.
    bool send(HttpRequest request);

    // Drops every request sent so far: transfers stop, and no callback of theirs runs.
    void cancelAll();

    // cancelAll(), then stops and joins the worker; later sends are refused.
    void shutdown();

    // Requests sent whose callback has not run yet (and that were not cancelled).
    std::size_t pendingCount() const;

  private:
    struct Callbacks;

    std::shared_ptr<Callbacks> callbacks_;
    std::unique_ptr<detail::CurlWorker> worker_;
    std::chrono::milliseconds connectTimeout_ = kDefaultConnectTimeout;
    std::chrono::milliseconds readTimeout_ = kDefaultReadTimeout;
    std::chrono::milliseconds totalTimeout_ = kDefaultTotalTimeout;
    std::uint64_t nextId_ = 1;
    std::uint64_t epoch_ = 0;
    bool shutDown_ = false;
};

// A callback that calls target->method(client, response) while the target lives and does
// nothing once it has been destroyed.
template <class T>
HttpCallback weakCallback(T* target, void (T::*method)(HttpClient&, const HttpResponse&)) {
    return [weak = WeakRef<T>(target), method](HttpClient& client, const HttpResponse& response) {
        if (RefPtr<T> alive = weak.lock()) ((*alive).*method)(client, response);
    };
}

}  // namespace engine
