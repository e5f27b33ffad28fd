/*
 * Each job fetches an archive into memory with libcurl on its own worker thread and, once the
 * transfer has succeeded, unpacks it into the destination. The worker runs runJob, which calls
 * fetch and then unzipArchive; curl calls back into onBody and onProgress with the job's Transfer.
 * The owner and a worker share just the atomic cancelled and finished flags and the done future.
 * The job list has no lock, so start, cancel, running and the destructor belong on one thread.
 */
#include "host/desktop/PackDownloader.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

namespace {

// The share of the bar given to the transfer; unpacking fills the rest up to 99.
constexpr int kDownloadShare = 80;

// Lives on the worker's stack for one transfer and reaches both curl callbacks as their user
// pointer. They run inside curl_easy_perform on that same thread, so the plain fields need no
// lock; the cancelled flag is atomic because another thread sets it.
struct Transfer {
    std::vector<std::uint8_t> body;
    std::size_t cap = 0;
    bool overCap = false;
    const std::atomic<bool>* cancelled = nullptr;
    const PackDownloader::Reporter* report = nullptr;
    std::int64_t reportEveryBytes = 0;
    int lastPercent = 0;
    std::int64_t lastReportedBytes = 0;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::chrono::milliseconds minimumDeadline{0};
    std::int64_t slowestBytesPerSecond = 1;
    bool pastDeadline = false;

    // Scaled to the larger of the announced size and what has come, so that a big pack on a
    // slow line gets its time and a trickle of bytes does not.
    bool overDeadline(curl_off_t total, curl_off_t now) const {
        // With the default limits, an announced 64 MiB gives 67108864 * 1000 / 16384 = 4096000 ms,
        // about 68 minutes, which beats the ten-minute floor. Capping the size keeps a huge
        // announced total from buying unlimited time.
        const auto size = std::min<std::int64_t>(std::max<std::int64_t>(total, now),
                                                 static_cast<std::int64_t>(cap));
        const auto scaled = std::chrono::milliseconds(size * 1000 / slowestBytesPerSecond);
        return std::chrono::steady_clock::now() - started >= std::max(minimumDeadline, scaled);
    }
};

// Workers can get here at the same moment, and curl's global setup must run once before they use
// it.
void ensureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // The body never grows past the cap, so the subtraction cannot wrap around. Adding the two
    // sizes and comparing the sum would not have that guarantee.
    if (bytes > t->cap - t->body.size()) {
        t->overCap = true;
        return 0;  // stops the transfer
    }
    t->body.insert(t->body.end(), data, data + bytes);
    return bytes;
}

// A report for each percent and, whether or not the total is known, for each stretch of bytes:
// on a slow line a percent can take longer than the game waits for news.
int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // A non-zero return makes curl abort the transfer, which is how a cancel gets through while
    // curl_easy_perform blocks.
    if (t->cancelled->load()) return 1;
    if (t->overDeadline(total, now)) {
        t->pastDeadline = true;
        return 1;
    }
    int percent = t->lastPercent;
    // 50 of 200 bytes gives 50 * 80 / 200 = 20. While the total is unknown (0), the percent stays
    // where it was and only the byte count moves.
    if (total > 0 && now <= total) percent = static_cast<int>(now * kDownloadShare / total);
    const bool newPercent = percent > t->lastPercent;
    const bool newBytes = now - t->lastReportedBytes >= t->reportEveryBytes;
    if (newPercent || newBytes) {
        t->lastPercent = std::max(percent, t->lastPercent);
        t->lastReportedBytes = now;
        (*t->report)(t->lastPercent, now);
    }
    return 0;
}

bool fetch(const std::string& url, const PackDownloadLimits& limits, Transfer& t) {
    ensureCurlInitialised();
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // A job may start from a local file, but a redirect may only lead to http or https, so a
    // server cannot point the download at a file on this machine.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);  // 4xx and 5xx are failures
    // Without this curl may use signals for its timeouts, which does not work well with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.stallTimeoutSeconds);
    // Refuses an archive whose announced size is over the cap before its body is read; onBody
    // catches the ones that announce nothing.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.cap));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // Curl leaves the progress callback out by default, and without it neither cancelling nor the
    // deadline would work.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return code == CURLE_OK && !t.overCap && !t.pastDeadline;
}

void runJob(const std::string& url, const std::string& destination,
            const PackDownloadLimits& limits, const PackDownloader::Reporter& report,
            const std::atomic<bool>& cancelled) {
    // A job cancelled while it waited for its predecessor leaves here without even the opening
    // report.
    if (cancelled) return;
    report(0, 0);
    Transfer transfer;
    transfer.cap = limits.maxArchiveBytes;
    transfer.cancelled = &cancelled;
    transfer.report = &report;
    transfer.reportEveryBytes = std::max<std::int64_t>(1, limits.progressEveryBytes);
    transfer.minimumDeadline = limits.minimumDeadline;
    // At least 1, because overDeadline divides by it.
    transfer.slowestBytesPerSecond = std::max<std::int64_t>(1, limits.slowestBytesPerSecond);
    const bool fetched = fetch(url, limits, transfer);
    if (cancelled) return;
    const auto received = static_cast<std::int64_t>(transfer.body.size());
    if (!fetched) {
        report(-1, received);
        return;
    }
    int last = transfer.lastPercent;
    const auto unpacking = [&](std::uint64_t done, std::uint64_t total) {
        if (cancelled) return false;
        if (total > 0) {
            // Halfway through, 50 of 100 gives 80 + 50 * 19 / 100 = 89, and the end gives 99. The
            // value 100 is kept for the final result, after unzipArchive has returned.
            const int percent =
                kDownloadShare + static_cast<int>(done * (99 - kDownloadShare) / total);
            if (percent > last) {
                last = percent;
                report(percent, received);
            }
        }
        return true;
    };
    const auto result = unzipArchive(transfer.body, destination, limits.unzip, unpacking);
    // Checked before the result is reported, so a cancelled job ends in silence and not with -1.
    if (cancelled) return;
    report(result.ok ? 100 : -1, received);
}

}  // namespace

PackDownloader::PackDownloader(PackDownloadLimits limits) : limits_(limits) {}

// All flags are set before the first join, so the jobs wind down side by side and not one after
// the other.
PackDownloader::~PackDownloader() {
    for (auto& job : jobs_)
        job.cancelled->store(true);
    for (auto& job : jobs_)
        if (job.thread.joinable()) job.thread.join();
}

bool PackDownloader::start(const std::string& key, const std::string& url,
                           const std::string& destination, Reporter report) {
    joinFinished();
    std::shared_future<void> previous;
    for (const auto& job : jobs_) {
        if (job.key != key || job.finished.load()) continue;
        if (!job.cancelled->load()) return false;
        // Of several cancelled jobs with this key the last one is kept. That is enough, since each
        // of them waited for the one before it.
        previous = job.done;
    }
    // The worker holds a reference to this job's finished flag. A std::list keeps its elements in
    // place, and a job is erased only after its thread is joined.
    auto& job = jobs_.emplace_back();
    job.key = key;
    std::promise<void> done;
    job.done = done.get_future().share();
    job.thread = std::thread([url, destination, limits = limits_, report = std::move(report),
                              cancelled = job.cancelled, previous, done = std::move(done),
                              &finished = job.finished]() mutable {
        // Two jobs never fill one directory at the same time.
        if (previous.valid()) previous.wait();
        runJob(url, destination, limits, report, *cancelled);
        // Set as the worker's last steps, so joinFinished has next to nothing to wait for when it
        // joins.
        finished.store(true);
        done.set_value();
    });
    return true;
}

// Sets the flag and returns without waiting; the worker sees it at its next progress callback or
// check.
void PackDownloader::cancel(const std::string& key) {
    for (auto& job : jobs_)
        if (job.key == key) job.cancelled->store(true);
}

// A cancelled job still counts until its worker has wound down.
std::size_t PackDownloader::running() const {
    std::size_t n = 0;
    for (const auto& job : jobs_)
        n += job.finished.load() ? 0 : 1;
    return n;
}

void PackDownloader::joinFinished() {
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (it->finished.load()) {
            it->thread.join();
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
}
