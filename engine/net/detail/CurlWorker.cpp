// Transfers for HttpClient on a libcurl multi handle.
//
// The read time-out is enforced here rather than with CURLOPT_LOW_SPEED_*: those count whole
// seconds of "below N bytes per second", while the game asks for "no byte at all for this long"
// and tests need sub-second limits. Each transfer remembers when it last received a byte
// (header or body); until the first byte the clock starts when the request was handed to a
// connection that is up, so the connect time-out and the read time-out never add up for one
// phase. That moment comes from curl's pre-request hook rather than its connect time, which is
// zero on a reused keep-alive connection. An overall deadline, when the request has one, counts
// from the moment the transfer starts, and is checked in the same pass.

#include "engine/net/detail/CurlWorker.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::detail {

namespace {

using Clock = std::chrono::steady_clock;

// How often the worker looks at idle transfers while any is running.
constexpr std::chrono::milliseconds kTimeoutCheckInterval{20};
// How long an idle worker sleeps between wake-ups when nothing is asked of it.
constexpr int kIdlePollMs = 60'000;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct CurlWorker::Transfer {
    TransferJob job;
    CURL* easy = nullptr;
    std::vector<std::uint8_t> body;
    bool overCap = false;
    bool outOfMemory = false;
    Clock::time_point started = Clock::now();
    std::optional<Clock::time_point> lastData;
    // When curl last had a connection ready (fresh or reused) and was about to send a request.
    std::optional<Clock::time_point> connectionReady;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }

    static size_t onHeader(char*, size_t size, size_t count, void* user) {
        static_cast<Transfer*>(user)->lastData = Clock::now();
        return size * count;
    }

    static int onConnectionReady(void* user, char*, char*, int, int) {
        static_cast<Transfer*>(user)->connectionReady = Clock::now();
        return CURL_PREREQFUNC_OK;
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        t->lastData = Clock::now();
        if (bytes > t->job.maxBodyBytes - t->body.size()) {
            t->overCap = true;
            return 0;  // anything but `bytes` aborts the transfer
        }
        try {
            t->body.insert(t->body.end(), data, data + bytes);
        } catch (...) {
            t->outOfMemory = true;
            return 0;
        }
        return bytes;
    }

    bool setUp() {
        easy = curl_easy_init();
        if (!easy) return false;
        const auto& j = job;
        curl_easy_setopt(easy, CURLOPT_URL, j.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(j.connectTimeout.count()));
        // Lets curl refuse an announced oversized body before any of it arrives; 0 would mean
        // "no limit" to curl, so an empty cap relies on the write callback alone.
        if (j.maxBodyBytes > 0)
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                             static_cast<curl_off_t>(j.maxBodyBytes));
        // No Accept-Encoding: the bodies are pictures, archives and small JSON, and a
        // compressing server may hold back a slow stream until its buffer fills.
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "MivoJigsaw");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Transfer::onConnectionReady);
        curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        return true;
    }

    // True once the transfer has gone without data for the read time-out.
    bool readTimedOut(Clock::time_point now) const {
        Clock::time_point since;
        if (lastData || connectionReady) {
            // The later of the two: a request sent after earlier data (a redirect followed on a
            // ready connection) starts its own quiet period.
            since = std::max(lastData.value_or(Clock::time_point::min()),
                             connectionReady.value_or(Clock::time_point::min()));
        } else {
            // No word from curl yet (or a scheme without the hook): fall back to its connect
            // time, which is only known for a fresh connection.
            curl_off_t connectedAfterUs = 0;
            curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectedAfterUs);
            if (connectedAfterUs > 0)
                since = started + std::chrono::microseconds(connectedAfterUs);
            else if (now - started > job.connectTimeout)
                since = started + job.connectTimeout;  // curl gives up connecting by then
            else
                return false;  // still connecting: the connect time-out governs
        }
        return now - since >= job.readTimeout;
    }

    bool pastDeadline(Clock::time_point now) const {
        return job.totalTimeout.count() > 0 && now - started >= job.totalTimeout;
    }

    HttpResponse response(CURLcode result, std::string overrideError = {}) {
        HttpResponse r;
        r.tag = job.tag;
        r.url = job.url;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
        if (!overrideError.empty()) {
            r.error = std::move(overrideError);
        } else if (result == CURLE_OK) {
            // A file read has no status line; a complete one counts as 200.
            if (r.status == 0 && job.isFile) r.status = 200;
            r.succeeded = r.status >= 200 && r.status < 300;
            if (!r.succeeded) r.error = "HTTP status " + std::to_string(r.status);
            r.body = std::move(body);
        } else if (overCap || result == CURLE_FILESIZE_EXCEEDED) {
            r.error = "response body larger than " + std::to_string(job.maxBodyBytes) + " bytes";
        } else if (outOfMemory) {
            r.error = "out of memory for the response body";
        } else {
            r.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
        }
        return r;
    }
};

CurlWorker::CurlWorker(std::size_t maxParallel, std::size_t maxPerOrigin, Deliver deliver)
    : maxParallel_(std::max<std::size_t>(1, maxParallel)),
      maxPerOrigin_(std::max<std::size_t>(1, maxPerOrigin)),
      deliver_(std::move(deliver)) {
    initCurlOnce();
    multi_ = curl_multi_init();
    if (multi_) thread_ = std::thread([this] { run(); });
}

CurlWorker::~CurlWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    if (multi_) curl_multi_wakeup(multi_);
    if (thread_.joinable()) thread_.join();
    if (multi_) curl_multi_cleanup(multi_);
}

void CurlWorker::submit(TransferJob job) {
    if (!multi_) {
        HttpResponse r;
        r.tag = job.tag;
        r.url = job.url;
        r.error = "HTTP client unavailable";
        deliver_(job.id, std::move(r));
        return;
    }
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(job));
    }
    curl_multi_wakeup(multi_);
}

void CurlWorker::dropBefore(std::uint64_t epoch) {
    minEpoch_.store(epoch);
    if (multi_) curl_multi_wakeup(multi_);
}

void CurlWorker::run() {
    std::deque<TransferJob> waiting;
    std::vector<std::unique_ptr<Transfer>> active;

    bool finishedAny = false;
    auto finish = [&](Transfer* t, HttpResponse response) {
        finishedAny = true;
        curl_multi_remove_handle(multi_, t->easy);
        const auto id = t->job.id;
        std::erase_if(active, [t](const auto& p) { return p.get() == t; });
        deliver_(id, std::move(response));
    };

    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
            for (auto& job : incoming_)
                waiting.push_back(std::move(job));
            incoming_.clear();
        }

        const auto minEpoch = minEpoch_.load();
        std::erase_if(waiting, [&](const TransferJob& j) { return j.epoch < minEpoch; });
        std::erase_if(active, [&](const std::unique_ptr<Transfer>& t) {
            if (t->job.epoch >= minEpoch) return false;
            curl_multi_remove_handle(multi_, t->easy);
            return true;
        });

        std::unordered_map<std::string, std::size_t> perOrigin;
        for (const auto& t : active)
            ++perOrigin[t->job.origin];
        for (auto it = waiting.begin(); it != waiting.end() && active.size() < maxParallel_;) {
            if (perOrigin[it->origin] >= maxPerOrigin_) {
                ++it;
                continue;
            }
            auto t = std::make_unique<Transfer>();
            t->job = std::move(*it);
            it = waiting.erase(it);
            if (!t->setUp() || curl_multi_add_handle(multi_, t->easy) != CURLM_OK) {
                HttpResponse r;
                r.tag = t->job.tag;
                r.url = t->job.url;
                r.error = "could not start the transfer";
                deliver_(t->job.id, std::move(r));
                continue;
            }
            ++perOrigin[t->job.origin];
            active.push_back(std::move(t));
        }

        finishedAny = false;
        int running = 0;
        curl_multi_perform(multi_, &running);

        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            if (t) finish(t, t->response(msg->data.result));
        }

        const auto now = Clock::now();
        std::vector<std::pair<Transfer*, std::string>> expired;
        for (const auto& t : active) {
            if (t->pastDeadline(now))
                expired.emplace_back(t.get(), "overall time-out: not done within " +
                                                  std::to_string(t->job.totalTimeout.count()) +
                                                  " ms");
            else if (t->readTimedOut(now))
                expired.emplace_back(t.get(), "read time-out: no data for " +
                                                  std::to_string(t->job.readTimeout.count()) +
                                                  " ms");
        }
        for (auto& [t, reason] : expired)
            finish(t, t->response(CURLE_OPERATION_TIMEDOUT, std::move(reason)));

        int waitMs = kIdlePollMs;
        if (finishedAny && !waiting.empty())
            waitMs = 0;  // a slot came free: start the next transfer at once
        else if (!active.empty())
            waitMs = static_cast<int>(kTimeoutCheckInterval.count());
        curl_multi_poll(multi_, nullptr, 0, waitMs, nullptr);
    }

    for (auto& t : active)
        curl_multi_remove_handle(multi_, t->easy);
}

}  // namespace engine::detail
