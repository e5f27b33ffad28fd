#pragma once

// Downloads a picture pack and unpacks it, each job on its own worker thread: libcurl fetches
// the archive into memory (http, https or file; capped), then the archive is unpacked into the
// destination with every hostile entry refused (ZipUnpacker.h).
//
// Progress goes to the job's reporter, called on the worker thread: 0 at the start, rising
// while the archive arrives and while it is unpacked, 100 once everything is in place, or -1
// once on any failure (nothing after it). The reporter is expected to hand the value over to the
// main thread. Destroying the downloader cancels the jobs still running and waits for them; a
// cancelled job reports nothing more.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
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
};

class PackDownloader {
  public:
    using Reporter = std::function<void(int percent)>;

    explicit PackDownloader(PackDownloadLimits limits = {});
    ~PackDownloader();
    PackDownloader(const PackDownloader&) = delete;
    PackDownloader& operator=(const PackDownloader&) = delete;

    void start(const std::string& url, const std::string& destination, Reporter report);

    // Jobs that have not finished yet.
    std::size_t running() const;

  private:
    struct Job {
        std::thread thread;
        std::atomic<bool> finished{false};
    };
    void joinFinished();

    PackDownloadLimits limits_;
    std::shared_ptr<std::atomic<bool>> cancelled_;
    std::list<Job> jobs_;
};
