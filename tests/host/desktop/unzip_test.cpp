// Picture packs: downloaded from a real HTTP server on 127.0.0.1 (and from file://, the default
// content address) and unpacked by the desktop host, with progress arriving as the game's
// download event. Hostile and broken archives end with -1 and write nothing outside the
// destination (and, being refused before writing, nothing inside it either).

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "engine/base/TaskQueue.h"
#include "engine/render/Image.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/PackDownloader.h"
#include "host/desktop/ZipUnpacker.h"
#include "tests/host/desktop/DesktopTestSupport.h"
#include "tests/support/GameTestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// Runs an HTTP server on a thread of the test process, points downloads at it, and judges each by
// its reported percentages and the files left on disk. Host downloads report through the main
// TaskQueue, so a test makes its AnswerLog first, starts the download, then drains the queue until
// an ending shows: 100 for success, -1 for failure, neither after a cancel. Where PackDownloader
// is driven directly, reports come on its worker thread and ReportLog locks. The last tests call
// unzipArchive with no network.
const std::string kSamplePack =
    std::string(MIVO_RESOURCES_DIR) + "/content/categories/autumn_colours/puzzles_600.zip";

// The list is in sorted order, 001 to 015 and then credits.json, since digits sort before letters.
// Tests compare it with listTree element by element, so the order matters as much as the names.
std::vector<std::string> samplePackFiles() {
    std::vector<std::string> names;
    for (int i = 1; i <= 15; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "puzzles/%03d.webp", i);
        names.push_back(name);
    }
    names.push_back("puzzles/credits.json");
    return names;
}

class PackDownloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The capture leaves out the leading slash, so a request for /pack.zip looks up
        // "pack.zip". The slow files are tried before the plain ones: a name present in both maps
        // is served slowly.
        server_.Get("/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            if (req.matches[1] == "trickle") {
                trickle(res);
                return;
            }
            if (const auto slow = slowFiles_.find(req.matches[1]); slow != slowFiles_.end()) {
                serveInChunks(slow->second, res);
                return;
            }
            const auto it = files_.find(req.matches[1]);
            if (it == files_.end()) {
                res.status = 404;
                res.set_content("not here", "text/plain");
                return;
            }
            res.set_content(it->second, "application/zip");
        });
        // The system picks a free port, so test runs side by side do not collide. Binding happens
        // before the thread starts because the URLs need port_.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        // listen_after_bind blocks until stop(), hence a thread of its own.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop() that came before the loop started would not end it.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        // Set before stop() so that a chunk provider still feeding a client gives up at its next
        // call. Without it the join could wait on an open response, and the trickle has no end of
        // its own.
        stopping_ = true;
        server_.stop();
        thread_.join();
    }

    // Call this before the download that asks for the name: the handler reads the map from the
    // server's threads without a lock.
    std::string serve(const std::string& name, const std::string& bytes) {
        files_[name] = bytes;
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
    }

    // Served without a Content-Length, 256 KiB at a time with a pause between.
    std::string serveSlowly(const std::string& name, const std::string& bytes,
                            std::chrono::milliseconds pause) {
        // The map keeps the bytes, and the chunk provider later reads them from there, so the
        // entry has to stay as it is while a download runs.
        slowFiles_[name] = {bytes, pause};
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
    }

    struct SlowFile {
        std::string bytes;
        std::chrono::milliseconds pause;
    };
    // The provider is called after this method has returned, so it holds the file by reference to
    // the map's element. That stays valid when other files are added, because std::map does not
    // move its elements.
    void serveInChunks(const SlowFile& file, httplib::Response& res) {
        res.set_chunked_content_provider(
            "application/zip", [this, &file](std::size_t offset, httplib::DataSink& sink) {
                // Returning false breaks the response off instead of completing it.
                if (stopping_) return false;
                std::this_thread::sleep_for(file.pause);
                // The last piece is whatever remains: 600 KiB goes out as 256, 256 and 88.
                const std::size_t n = std::min<std::size_t>(256 * 1024, file.bytes.size() - offset);
                sink.write(file.bytes.data() + offset, n);
                // With no length announced, done() is what tells the client that the body is
                // complete.
                if (offset + n == file.bytes.size()) sink.done();
                return true;
            });
    }
    // A byte every 20 ms for as long as the client listens: never a stall.
    void trickle(httplib::Response& res) {
        res.set_chunked_content_provider(
            "application/zip", [this](std::size_t, httplib::DataSink& sink) {
                if (stopping_) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // The write fails once the client has hung up, and passing that result on ends the
                // response.
                return sink.write("P", 1);
            });
    }
    std::string url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
    }
    std::string destination() const { return env_.writablePath() + "autumn_colours/"; }

    // Runs one download to its end and returns the progress it reported.
    std::vector<int> download(const std::string& url) {
        // Made before the download starts, so that the first report is not missed.
        AnswerLog log;
        host_.downloadAndUnZip(url, destination(), "autumn_colours");
        const bool ended = drainUntil([&] {
            return !log.progress.empty() &&
                   (log.progress.back() == 100 || log.progress.back() == -1);
        });
        // An EXPECT, since gtest's ASSERT macros cannot be used in a method that returns a value.
        EXPECT_TRUE(ended) << "no final progress from " << url;
        // Anything reported after the end would show up here.
        drainUntil([&] { return host_.downloadsRunning() == 0; });
        // The worker may have queued a report just before the count fell to zero; one more drain
        // delivers it to the log.
        engine::TaskQueue::main().drain();
        return log.progress;
    }

    // Everything in the writable path besides the destination and the settings store.
    std::vector<std::string> outsideDestination() const {
        std::vector<std::string> outside;
        // rfind with position 0 tests for a prefix. The one for settings.sqlite also covers the
        // side files SQLite may keep next to its database.
        for (const auto& name : listTree(env_.writablePath()))
            if (name.rfind("autumn_colours/", 0) != 0 && name.rfind("settings.sqlite", 0) != 0)
                outside.push_back(name);
        return outside;
    }

    // Declared before host_ and so destroyed after it: the host goes away while its environment
    // still exists.
    GameTestEnvironment env_;
    DesktopHost host_;
    httplib::Server server_;
    std::map<std::string, std::string> files_;
    std::map<std::string, SlowFile> slowFiles_;
    // Atomic because the test's thread sets it while server threads read it.
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    std::thread thread_;
};

TEST_F(PackDownloadTest, SamplePackUnpacksWithProgressEndingAt100) {
    const std::string pack = readFile(kSamplePack);
    ASSERT_FALSE(pack.empty());
    for (const std::string& url : {serve("pack.zip", pack), "file://" + kSamplePack}) {
        SCOPED_TRACE(url);
        fs::remove_all(destination());
        const auto progress = download(url);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.front(), 0);
        EXPECT_EQ(progress.back(), 100);
        // Repeated values are allowed, steps backwards are not. With a single 100 at the back,
        // nothing follows the success.
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_EQ(std::count(progress.begin(), progress.end(), 100), 1);
        EXPECT_EQ(listTree(destination()), samplePackFiles());
        // A downloaded archive or a temporary file left beside the destination would be listed
        // here.
        EXPECT_EQ(outsideDestination(), std::vector<std::string>{});
    }
    // The unpacked pictures are the archive's bytes: one decodes as the picture it was.
    EXPECT_TRUE(engine::Image::fromFile(destination() + "puzzles/015.webp").has_value());
}

TEST_F(PackDownloadTest, BrokenOrHostileArchivesReportFailureAndWriteNothing) {
    const std::string pack = readFile(kSamplePack);
    // An absolute path that still lies in the test's writable path: if the entry were written
    // there, outsideDestination would list it.
    const std::string outsideAbsolute = env_.writablePath() + "outside/absolute.txt";
    const auto zip = [](const std::vector<ZipEntrySpec>& entries) {
        const auto bytes = makeZip(entries);
        return std::string(bytes.begin(), bytes.end());
    };
    // A zip keeps its directory at the end, so half of one has lost it. Where a good entry comes
    // first, it would betray a partial unpacking. In the symlink row the first entry links to the
    // parent directory and the second names a file through that link.
    const struct {
        const char* what;
        std::string served;  // empty: nothing served, the server answers 404
    } cases[] = {
        {"404 from the server", ""},
        {"not a zip", "this is not an archive at all"},
        {"truncated zip", pack.substr(0, pack.size() / 2)},
        {"absolute entry", zip({{"puzzles/001.webp", "fine"}, {outsideAbsolute, "escaped"}})},
        {"parent entry", zip({{"puzzles/001.webp", "fine"}, {"../escaped.txt", "escaped"}})},
        {"parent inside entry", zip({{"puzzles/../../escaped.txt", "escaped"}})},
        {"backslash entry", zip({{"..\\escaped.txt", "escaped"}})},
        {"file then a file below it", zip({{"x", "file"}, {"x/y", "below"}})},
        {"nested five deep", zip({{"puzzles/001.webp", "fine"}, {"a/b/c/d/e.webp", "deep"}})},
        {"symlink entry",
         zip({{"link", "..", S_IFLNK | 0777}, {"link/escaped.txt", "escaped", S_IFREG | 0644}})},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(destination());
        fs::create_directories(destination());
        const std::string name = "case" + std::to_string(n++) + ".zip";
        const std::string url = c.served.empty()
                                    ? "http://127.0.0.1:" + std::to_string(port_) + "/missing.zip"
                                    : serve(name, c.served);
        const auto progress = download(url);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), -1);
        // Failure is reported once and no success comes with it, so the game sees a single ending.
        EXPECT_EQ(std::count(progress.begin(), progress.end(), -1), 1);
        EXPECT_EQ(std::count(progress.begin(), progress.end(), 100), 0);
        EXPECT_EQ(listTree(destination()), std::vector<std::string>{});
        EXPECT_EQ(outsideDestination(), std::vector<std::string>{});
        // From the destination, "../escaped.txt" and "puzzles/../../escaped.txt" both lead to the
        // writable path itself, which the listing above covers. This looks one level higher, where
        // that listing does not reach.
        EXPECT_FALSE(fs::exists(env_.writablePath() + "../escaped.txt"));
    }
}

TEST_F(PackDownloadTest, DestinationOutsideTheWritablePathIsRefused) {
    const std::string url = serve("pack.zip", readFile(kSamplePack));
    // The path begins with the writable path and leaves it through "..", so comparing prefixes
    // alone would let it pass. The process id keeps parallel runs apart.
    const std::string elsewhere =
        env_.writablePath() + "../mivo-elsewhere-" + std::to_string(::getpid()) + "/";
    AnswerLog log;
    host_.downloadAndUnZip(url, elsewhere, "x");
    ASSERT_TRUE(drainUntil([&] { return !log.progress.empty(); }));
    // The -1 is the sole report: no 0 came before it, as it does for a download that starts.
    EXPECT_EQ(log.progress, std::vector<int>{-1});
    EXPECT_FALSE(fs::exists(elsewhere));
}

// A pack of pictures that do not compress, so the archive is about as big as its content.
std::string incompressiblePack(std::size_t bytesPerPicture) {
    std::vector<ZipEntrySpec> entries;
    // A fixed start value gives the same bytes on each run. The state carries on from one picture
    // to the next, so the pictures differ from each other too.
    std::uint32_t state = 12345;
    for (const std::string& name : samplePackFiles()) {
        std::string content(bytesPerPicture, '\0');
        for (char& c : content) {
            // A linear congruential step; unsigned arithmetic wraps at 32 bits by definition.
            state = state * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of such a generator repeat quickly: the
            // lowest byte has a cycle of at most 256, which would compress well.
            c = static_cast<char>(state >> 24);
        }
        entries.push_back({name, std::move(content)});
    }
    const auto bytes = makeZip(entries);
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(PackDownloadTest, ReportsNameTheirCategoryAndCountBytesWhileTheSizeIsUnknown) {
    // Sixteen files of 200 KiB make 3200 KiB, a little over 3 MiB, so the transfer passes a whole
    // MiB three times. The check below asks for two.
    const std::string pack = incompressiblePack(200 * 1024);
    const std::string url = serveSlowly("pack.zip", pack, std::chrono::milliseconds(20));
    AnswerLog log;
    host_.downloadAndUnZip(url, destination(), "autumn_colours");
    ASSERT_TRUE(drainUntil([&] { return !log.progress.empty() && log.progress.back() == 100; }));

    std::vector<std::int64_t> duringTransfer;
    for (const DownloadProgress& report : log.reports) {
        EXPECT_EQ(report.categoryId, "autumn_colours");
        // Without a Content-Length there is nothing to take a percentage of, so these reports stay
        // at 0 and only their byte count moves. The opening report, with no bytes yet, is left
        // out.
        if (report.percent == 0 && report.bytesReceived > 0)
            duringTransfer.push_back(report.bytesReceived);
    }
    // One report per MiB received, each with more bytes than the last.
    EXPECT_GE(duringTransfer.size(), 2u);
    EXPECT_TRUE(std::is_sorted(duringTransfer.begin(), duringTransfer.end()));
    // is_sorted accepts equal neighbours; finding none here makes the counts strictly increasing.
    EXPECT_EQ(std::adjacent_find(duringTransfer.begin(), duringTransfer.end()),
              duringTransfer.end());
    // The closing report counts the bytes of the archive as downloaded, not of the files unpacked
    // from it.
    EXPECT_EQ(log.reports.back().bytesReceived, static_cast<std::int64_t>(pack.size()));
}

TEST_F(PackDownloadTest, ACancelledDownloadStopsAndNeverFinishes) {
    // Far slower than the test waits: only the cancel can end it in time.
    const std::string url =
        serveSlowly("pack.zip", incompressiblePack(200 * 1024), std::chrono::milliseconds(500));
    AnswerLog log;
    host_.downloadAndUnZip(url, destination(), "autumn_colours");
    // The first report shows that the job is under way, so the cancel meets a running download.
    ASSERT_TRUE(drainUntil([&] { return !log.progress.empty(); }));
    host_.cancelDownload("other_category");  // someone else's cancel changes nothing here
    EXPECT_EQ(host_.downloadsRunning(), 1u);
    host_.cancelDownload("autumn_colours");
    // Left alone, the 3200 KiB would go out in 13 pieces with half a second before each, about 6.5
    // seconds in all.
    ASSERT_TRUE(drainUntil([&] { return host_.downloadsRunning() == 0; }, 5));
    engine::TaskQueue::main().drain();
    // A cancelled job ends silently: neither success nor failure is reported, and the count of
    // running downloads is what shows that it is over.
    EXPECT_EQ(std::count(log.progress.begin(), log.progress.end(), 100), 0);
    EXPECT_EQ(std::count(log.progress.begin(), log.progress.end(), -1), 0);
    EXPECT_EQ(listTree(destination()), std::vector<std::string>{});
}

// What the downloader reports, from its worker thread.
class ReportLog {
  public:
    // The returned function keeps a pointer to this log, so the log has to outlive the job that
    // calls it.
    PackDownloader::Reporter reporter() {
        return [this](int percent, std::int64_t) {
            std::lock_guard lock(mutex_);
            percents_.push_back(percent);
        };
    }
    // Empty when nothing was reported. Comparing that with an expected percentage simply fails,
    // whereas back() on an empty vector would be undefined.
    std::optional<int> last() const {
        std::lock_guard lock(mutex_);
        if (percents_.empty()) return std::nullopt;
        return percents_.back();
    }

  private:
    // Mutable so that last(), which is const, can take the lock.
    mutable std::mutex mutex_;
    std::vector<int> percents_;
};

// Polls without draining the main queue, which PackDownloader's direct reports do not need. The
// condition is tested before the clock, so one that already holds succeeds whatever the limit.
bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST_F(PackDownloadTest, ATrickleEndsAtTheDeadlineAndABigPackGetsMoreTime) {
    // About 1 MiB in four pieces a third of a second apart: a second and a bit.
    const std::string slowPack =
        serveSlowly("pack.zip", incompressiblePack(64 * 1024), std::chrono::milliseconds(300));
    // At 64 MiB/s a pack of about 1 MiB earns some 16 ms, so the half-second floor decides, and
    // the pauses of 300 ms soon add up to more. The trickle brings about 50 bytes a second, far
    // too few to earn time beyond the floor.
    const struct {
        const char* what;
        std::string url;
        std::int64_t slowestBytesPerSecond;
        int last;
    } cases[] = {
        // Never quiet long enough to stall, yet it never ends on its own.
        {"a byte every 20 ms", url("trickle"), 1024 * 1024, -1},
        // Its size at 256 KiB/s gives it four seconds, well past the floor.
        {"a big pack, slowly", slowPack, 256 * 1024, 100},
        {"the same pack, when any pack should be fast", slowPack, 64 * 1024 * 1024, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(destination());
        PackDownloadLimits limits;
        // A short floor, so that the rows meant to fail do so quickly.
        limits.minimumDeadline = std::chrono::milliseconds(500);
        limits.slowestBytesPerSecond = c.slowestBytesPerSecond;
        // Each row needs its own limits, so it makes a downloader of its own instead of going
        // through host_.
        PackDownloader downloader(limits);
        ReportLog log;
        downloader.start("autumn_colours", c.url, destination(), log.reporter());
        ASSERT_TRUE(waitFor([&] { return downloader.running() == 0; }, std::chrono::seconds(30)));
        EXPECT_EQ(log.last(), c.last);
        // A download cut off at its deadline leaves no files behind, just like a broken archive.
        EXPECT_EQ(listTree(destination()).size(), c.last == 100 ? samplePackFiles().size() : 0u);
    }
}

TEST_F(PackDownloadTest, OneJobPerCategoryAtATime) {
    const std::string pack = incompressiblePack(64 * 1024);
    const std::string url = serveSlowly("pack.zip", pack, std::chrono::milliseconds(30));
    struct Case {
        const char* what;
        bool cancelFirst;  // the first job was given up before the second request
    };
    for (const Case c : {Case{"asked twice", false}, Case{"asked again after giving up", true}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(destination());
        AnswerLog log;
        host_.downloadAndUnZip(url, destination(), "autumn_colours");
        // Cancelling does not wait for the job, which may still be winding down when the second
        // request arrives.
        if (c.cancelFirst) host_.cancelDownload("autumn_colours");
        host_.downloadAndUnZip(url, destination(), "autumn_colours");
        // An upper bound, because a job may already be over by now. A repeated request must not
        // add a second job; after a cancel the old and the new one may overlap.
        EXPECT_LE(host_.downloadsRunning(), c.cancelFirst ? 2u : 1u);
        ASSERT_TRUE(drainUntil([&] { return host_.downloadsRunning() == 0; }));
        engine::TaskQueue::main().drain();
        // Two requests, one ending: the repeated one adds no success of its own, and the job given
        // up reports nothing. The files are complete in both rounds, so the old job does not
        // disturb the new one.
        EXPECT_EQ(std::count(log.progress.begin(), log.progress.end(), 100), 1);
        EXPECT_EQ(std::count(log.progress.begin(), log.progress.end(), -1), 0);
        EXPECT_EQ(listTree(destination()), samplePackFiles());
    }
}

TEST_F(PackDownloadTest, TheGamesOwnDirectoriesAreNeverFilled) {
    const std::string url = serve("pack.zip", readFile(kSamplePack));
    for (const char* id : {"create_your_own", "premium_pack", "free_pack"}) {
        SCOPED_TRACE(id);
        AnswerLog log;
        // The destination lies inside the writable path and the pack is a good one, so the refusal
        // is due to the directory's name.
        host_.downloadAndUnZip(url, env_.writablePath() + id + "/", id);
        ASSERT_TRUE(drainUntil([&] { return !log.progress.empty(); }));
        EXPECT_EQ(log.progress, std::vector<int>{-1});
        // The refusal carries the id it was asked for, so the game can tell which category failed.
        EXPECT_EQ(log.reports[0].categoryId, id);
        // Not even an empty directory may be made.
        EXPECT_FALSE(fs::exists(env_.writablePath() + id));
    }
}

// ---- the unpacker on its own: what a check of the names alone would miss

class UnzipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/mivo-unzip-XXXXXX";
        root_ = std::string(::mkdtemp(pattern)) + "/";
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string root_;
};

TEST_F(UnzipTest, LinkAlreadyInTheDestinationIsNotFollowed) {
    fs::create_directories(root_ + "dest");
    fs::create_directories(root_ + "outside");
    // The archive's names give no hint of trouble: "puzzles" is an ordinary directory name, but on
    // disk it leads out of the destination. Just checking the entry names would miss it.
    fs::create_directory_symlink(root_ + "outside", root_ + "dest/puzzles");
    const auto archive = makeZip({{"puzzles/001.webp", "escaped"}});
    const auto result = unzipArchive(archive, root_ + "dest/");
    // A link in the place of a directory refuses the archive, unlike a link in the place of a
    // file, which the next test has replaced.
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(listTree(root_ + "outside"), std::vector<std::string>{});
}

TEST_F(UnzipTest, LinkInPlaceOfAFileIsReplacedNotWrittenThrough) {
    fs::create_directories(root_ + "dest/puzzles");
    writeFile(root_ + "outside.txt", "untouched");
    // Here the link stands at the entry's final name. Opening that name for writing would follow
    // the link and overwrite outside.txt.
    fs::create_symlink(root_ + "outside.txt", root_ + "dest/puzzles/001.webp");
    const auto result = unzipArchive(makeZip({{"puzzles/001.webp", "new"}}), root_ + "dest/");
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(readFile(root_ + "outside.txt"), "untouched");
    // The link itself is gone and an ordinary file has its name, while the link's old target keeps
    // its content.
    EXPECT_FALSE(fs::is_symlink(root_ + "dest/puzzles/001.webp"));
    EXPECT_EQ(readFile(root_ + "dest/puzzles/001.webp"), "new");
}

TEST_F(UnzipTest, TwoUnpackingsIntoOneDirectoryBothSucceed) {
    const std::string pack = readFile(kSamplePack);
    // A view of pack's bytes without a copy. Both threads read through it, so pack has to live
    // until the join.
    const std::span<const std::uint8_t> archive(reinterpret_cast<const std::uint8_t*>(pack.data()),
                                                pack.size());
    // How the two threads interleave differs from run to run, so several rounds give a clash more
    // chances to show.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        fs::remove_all(root_ + "dest");
        UnzipResult first, second;
        std::thread other([&] { second = unzipArchive(archive, root_ + "dest/"); });
        first = unzipArchive(archive, root_ + "dest/");
        // second is written by the other thread and may be read only after this join.
        other.join();
        EXPECT_TRUE(first.ok) << first.error;
        EXPECT_TRUE(second.ok) << second.error;
        // The listing also shows that neither unpacking left temporary files behind or removed
        // what the other had written.
        EXPECT_EQ(listTree(root_ + "dest"), samplePackFiles());
    }
}

TEST_F(UnzipTest, LimitsRefuseTheWholeArchive) {
    const std::string big(100'000, 'z');  // compresses to almost nothing: a small bomb
    const auto archive = makeZip({{"a.txt", "small"}, {"b.txt", big}});
    // The two entries unpack to 5 + 100,000 bytes, over the cap of 50,000, while the archive
    // itself is far smaller: the cap applies to the unpacked size. The second set of limits allows
    // one entry where there are two. Each set changes one limit and keeps the other defaults.
    UnzipLimits sizeCap;
    sizeCap.maxTotalBytes = 50'000;
    UnzipLimits entryCap;
    entryCap.maxEntries = 1;
    for (const auto& limits : {sizeCap, entryCap}) {
        const auto result = unzipArchive(archive, root_ + "dest/", limits);
        EXPECT_FALSE(result.ok);
        // a.txt would fit either cap by itself, yet it must not be written when the archive as a
        // whole is refused.
        EXPECT_EQ(listTree(root_ + "dest"), std::vector<std::string>{});
    }
    // The same archive passes under the default limits, which shows that the caps caused the
    // refusals above.
    const auto result = unzipArchive(archive, root_ + "dest/");
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(readFile(root_ + "dest/b.txt"), big);
}

}  // namespace
