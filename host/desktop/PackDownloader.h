#pragma once

// Downloads a picture pack and unpacks it, each job on its own worker thread: libcurl fetches
// the archive into memory (http, https or file; capped), then the archive is unpacked into the
// destination with every hostile entry refused (ZipUnpacker.h).
//
// Jobs are keyed (by category): one job per key at a time. A start for a key whose job is still
// running joins it (nothing new starts; the running job goes on reporting); a start for a key
// whose job was cancelled but is still winding down waits for it before doing anything.
//
// Progress goes to the job's reporter, called on the worker thread: 0 at the start, rising
// while the archive arrives and while it is unpacked, 100 once everything is in place, or -1
// once on any failure (nothing after it). While the archive arrives a report also comes with
// every progressEveryBytes received, with the byte count, so a pack whose size the server does
// not announce still shows signs of life. The reporter is expected to hand the values over to
// the main thread. A cancelled job reports nothing more; destroying the downloader cancels the
// jobs still running and waits for them.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <string>
#include <thread>

#include "host/desktop/ZipUnpacker.h"

struct PackDownloadLimits {
    std::size_t maxArchiveBytes = 256u * 1024 * 1024;
    UnzipLimits unzip;
    long connectTimeoutSeconds = 30;
    // A transfer that receives nothing for this long is given up.
    long stallTimeoutSeconds = 60;
    // However steadily bytes trickle in, a transfer ends by its deadline: this floor, or longer
    // for a large archive (its announced size, or what has arrived, at the slowest rate worth
    // waiting for).
    std::chrono::milliseconds minimumDeadline{std::chrono::minutes(10)};
    std::int64_t slowestBytesPerSecond = 16 * 1024;
    std::int64_t progressEveryBytes = 1024 * 1024;
};

class PackDownloader {
  public:
    // bytesReceived: of the archive so far.
    using Reporter = std::function<void(int percent, std::int64_t bytesReceived)>;

    explicit PackDownloader(PackDownloadLimits limits = {});
    ~PackDownloader();
    PackDownloader(const PackDownloader&) = delete;
    PackDownloader& operator=(const PackDownloader&) = delete;

    // False when the key's job is already running (the request joins it).
    bool start(const std::string& key, const std::string& url, const std::string& destination,
               Reporter report);
    // Stops the key's running job, if any; it reports nothing more.
    void cancel(const std::string& key);

    // Jobs that have not finished yet.
    std::size_t running() const;

  private:
    struct Job {
        std::string key;
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
        std::shared_future<void> done;
        std::atomic<bool> finished{false};
    };
    void joinFinished();

    PackDownloadLimits limits_;
    std::list<Job> jobs_;
};
