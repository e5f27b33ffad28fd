// HttpClient: request bookkeeping on the main thread, transfers on the CurlWorker.
//
// Callbacks never leave the main thread: send() files them by request id, the worker only sees
// the id, and the task posted for a response looks the id up when it runs. Cancelling is thus
// just forgetting ids, and a response for a forgotten id is dropped.

#include "engine/net/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/base/TaskQueue.h"
#include "engine/net/detail/CurlWorker.h"

namespace engine {

namespace {

constexpr std::size_t kMaxUrlLength = 8192;
constexpr std::chrono::milliseconds kMinTimeout{1};
constexpr std::chrono::milliseconds kMaxTimeout = std::chrono::hours(24);

std::chrono::milliseconds clampTimeout(std::chrono::milliseconds t) {
    return std::clamp(t, kMinTimeout, kMaxTimeout);
}

// The lower-cased scheme of `url`, empty when it has none.
std::string schemeOf(std::string_view url) {
    const auto colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

// "scheme://authority" of `url`, lower-cased; enough to group requests by server.
std::string originOf(std::string_view url, const std::string& scheme) {
    const auto start = scheme.size() + 3;
    const auto end = url.find_first_of("/?#", start);
    std::string origin = scheme + "://" + std::string(url.substr(start, end - start));
    for (char& c : origin)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return origin;
}

// Why `url` is refused, or empty when it may be fetched.
std::string refusalFor(const std::string& url, const std::string& scheme) {
    if (url.empty()) return "empty URL";
    if (url.size() > kMaxUrlLength) return "URL too long";
    if (scheme.empty()) return "URL without a scheme";
    if (scheme != "http" && scheme != "https" && scheme != "file")
        return "unsupported URL scheme: " + scheme;
    return {};
}

}  // namespace

struct HttpClient::Callbacks {
    // Null once the client has shut down; responses still queued then do nothing.
    HttpClient* owner = nullptr;
    std::unordered_map<std::uint64_t, HttpCallback> pending;

    static void post(const std::shared_ptr<Callbacks>& self, std::uint64_t id,
                     HttpResponse response) {
        TaskQueue::main().post([self, id, response = std::move(response)] {
            if (!self->owner) return;
            const auto it = self->pending.find(id);
            if (it == self->pending.end()) return;  // cancelled
            HttpCallback callback = std::move(it->second);
            self->pending.erase(it);
            if (callback) callback(*self->owner, response);
        });
    }
};

HttpClient::HttpClient() : callbacks_(std::make_shared<Callbacks>()) {
    callbacks_->owner = this;
}

HttpClient::~HttpClient() {
    shutdown();
}

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

void HttpClient::setConnectTimeout(std::chrono::milliseconds timeout) {
    connectTimeout_ = clampTimeout(timeout);
}

void HttpClient::setReadTimeout(std::chrono::milliseconds timeout) {
    readTimeout_ = clampTimeout(timeout);
}

void HttpClient::setTotalTimeout(std::chrono::milliseconds timeout) {
    totalTimeout_ = clampTimeout(timeout);
}

bool HttpClient::send(HttpRequest request) {
    if (shutDown_) return false;
    const auto id = nextId_++;
    callbacks_->pending.emplace(id, std::move(request.callback));

    const std::string scheme = schemeOf(request.url);
    if (std::string refusal = refusalFor(request.url, scheme); !refusal.empty()) {
        HttpResponse response;
        response.tag = std::move(request.tag);
        response.url = std::move(request.url);
        response.error = std::move(refusal);
        Callbacks::post(callbacks_, id, std::move(response));
        return true;
    }

    if (!worker_) {
        worker_ = std::make_unique<detail::CurlWorker>(
            kMaxParallel, kMaxPerServer,
            [callbacks = callbacks_](std::uint64_t doneId, HttpResponse response) {
                Callbacks::post(callbacks, doneId, std::move(response));
            });
    }
    detail::TransferJob job;
    job.id = id;
    job.epoch = epoch_;
    job.url = std::move(request.url);
    job.tag = std::move(request.tag);
    job.origin = originOf(job.url, scheme);
    job.isFile = scheme == "file";
    job.connectTimeout = clampTimeout(request.connectTimeout.value_or(connectTimeout_));
    job.readTimeout = clampTimeout(request.readTimeout.value_or(readTimeout_));
    job.totalTimeout = clampTimeout(request.totalTimeout.value_or(totalTimeout_));
    job.maxBodyBytes = request.maxBodyBytes;
    worker_->submit(std::move(job));
    return true;
}

void HttpClient::cancelAll() {
    ++epoch_;
    if (worker_) worker_->dropBefore(epoch_);
    // Destroyed outside the map and after the epoch moved on: a callback may own something
    // whose destructor sends a new request, which must survive.
    auto dropped = std::exchange(callbacks_->pending, {});
}

void HttpClient::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    cancelAll();
    worker_.reset();
    callbacks_->owner = nullptr;
}

std::size_t HttpClient::pendingCount() const {
    return callbacks_->pending.size();
}

}  // namespace engine
