/*
 * Runs the HTTP client against a real local server whose handlers pause, trickle, break off,
 * redirect in circles or send without end. A request goes out through the fixture's client, and
 * its answer comes back as a task on the main queue, so a test sees nothing until it drains that
 * queue. fetch() wraps this cycle and returns the answers in request order; tests about delivery
 * itself send and drain by hand. The handlers' pauses and the tests' time limits are tuned to each
 * other, so change them together.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/TaskQueue.h"
#include "engine/net/HttpClient.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// Converting char to uint8_t wraps modulo 256, so a negative char such as -1 becomes 255 and
// bodies compare byte for byte.
std::vector<std::uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

// Every byte value, so a body that went through text handling would not survive.
std::string binaryBody() {
    // Four rounds of 256 values give 1024 bytes, zero bytes and line endings included.
    std::string s;
    for (int round = 0; round < 4; ++round)
        for (int b = 0; b < 256; ++b)
            s.push_back(static_cast<char>(b));
    return s;
}

// A real HTTP server on 127.0.0.1 with the handlers the tests need.
class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(binaryBody(), "application/octet-stream");
        });
        server_.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status page", "text/plain");
        });
        server_.Get("/item/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("item-" + std::string(req.matches[1]), "text/plain");
        });
        // Answers only after a pause: nothing at all arrives meanwhile.
        server_.Get("/sleep", [](const httplib::Request&, httplib::Response& res) {
            // Must stay well above the 250 ms and 300 ms limits the tests set, or the answer would
            // arrive before the client gives up.
            std::this_thread::sleep_for(600ms);
            res.set_content("late", "text/plain");
        });
        // Sends the headers and a first chunk, then goes quiet.
        server_.Get("/stall", [](const httplib::Request&, httplib::Response& res) {
            // The counter lives in the provider and lasts from one call to the next. The first
            // call finds 0 and writes at once; the second finds 1, sleeps 600 ms, writes again and
            // ends the body.
            res.set_chunked_content_provider("text/plain",
                                             [n = 0](size_t, httplib::DataSink& sink) mutable {
                                                 if (n++ > 0) std::this_thread::sleep_for(600ms);
                                                 sink.write("part", 4);
                                                 if (n > 1) sink.done();
                                                 return true;
                                             });
        });
        // Slow but steady: the whole body takes longer than the read time-out, no gap does.
        server_.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            // Eight calls of 80 ms and 4 bytes each make 640 ms and 32 bytes, figures the time-out
            // tests rely on.
            res.set_chunked_content_provider("text/plain",
                                             [n = 0](size_t, httplib::DataSink& sink) mutable {
                                                 std::this_thread::sleep_for(80ms);
                                                 sink.write("drip", 4);
                                                 if (++n == 8) sink.done();
                                                 return true;
                                             });
        });
        // Promises 1000 bytes, sends 10 and closes the connection.
        server_.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "text/plain",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The second call comes with offset 10, and returning
                                         // false makes the server drop the connection with 990
                                         // bytes still owed.
                                         if (offset > 0) return false;
                                         sink.write("0123456789", 10);
                                         return true;
                                     });
        });
        // An endless body without a length, so only the running count can stop it.
        server_.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [](size_t, httplib::DataSink& sink) {
                                                 static const std::string block(16 * 1024, 'x');
                                                 // Passing on the result of write() ends the provider
                                                 // once the client has hung up; otherwise this server
                                                 // thread would keep producing blocks.
                                                 return sink.write(block.data(), block.size());
                                             });
        });
        // Counts how many requests it serves at the same time.
        server_.Get("/busy", [this](const httplib::Request&, httplib::Response& res) {
            const int now = ++busy_;
            int seen = maxBusy_.load();
            // A failed exchange reloads the recorded maximum into "seen", so the loop ends either
            // when this count is stored or when another thread has stored one at least as high.
            while (now > seen && !maxBusy_.compare_exchange_weak(seen, now)) {
            }
            // Holding the request open for a while gives others the time to overlap with it;
            // without the pause the maximum might stay at 1.
            std::this_thread::sleep_for(60ms);
            --busy_;
            res.set_content("done", "text/plain");
        });
        server_.Get("/sized/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'y'), "text/plain");
        });
        server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/item/7");
        });
        // The port is read when a request arrives, not when the handler is registered, because it
        // is unknown until the bind further down.
        server_.Get("/redirect-ftp", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1:" + std::to_string(port_) + "/item/1");
        });
        server_.Get("/redirect-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        // Each answer points to the next number, so the chain has no end of its own and the
        // client's redirect limit has to stop it.
        server_.Get("/loop/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect("/loop/" + std::to_string(std::stoi(req.matches[1]) + 1));
        });

        // Enough threads for every parallel connection the client opens, which stay open (and
        // hold a server thread) while kept alive.
        server_.new_task_queue = [] { return new httplib::ThreadPool(64); };
        // The system picks a free port, so parallel test runs do not collide. It is stored before
        // the server thread starts, so handlers and url() can read it without a lock.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        TaskQueue::main().drain();  // leftovers of earlier tests
    }

    void TearDown() override {
        // The client goes first, so that no new answers are produced while the server closes.
        // stop() must come before join(), since the thread stays in its listen loop until then.
        // The last drain clears tasks still queued while the client object exists.
        client_.shutdown();
        server_.stop();
        thread_.join();
        TaskQueue::main().drain();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Sends the requests and drains the main queue until each has answered (or 10 s passed).
    // Fails the test when a callback runs off the main thread or twice for one request.
    std::vector<HttpResponse> fetch(std::vector<HttpRequest> requests) {
        // Call this from the thread that drains the main queue: the callbacks are expected to run
        // on exactly this one.
        const auto mainThread = std::this_thread::get_id();
        std::vector<std::optional<HttpResponse>> answers(requests.size());
        for (std::size_t i = 0; i < requests.size(); ++i) {
            // Replaces whatever callback the request came with. The index is captured by value, so
            // each answer lands in its own request's slot, in whatever order the transfers finish.
            requests[i].callback = [&, i, mainThread](HttpClient& client,
                                                      const HttpResponse& response) {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                EXPECT_EQ(&client, &client_);
                EXPECT_FALSE(answers[i].has_value()) << "delivered twice: " << response.tag;
                answers[i] = response;
            };
            // send() returns true even for an address the client will refuse; that failure arrives
            // as an ordinary answer.
            EXPECT_TRUE(client_.send(std::move(requests[i])));
        }
        // One deadline covers the whole batch, not each request.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        auto done = [&] {
            return std::all_of(answers.begin(), answers.end(),
                               [](const auto& a) { return a.has_value(); });
        };
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            // The wait is capped at 50 ms so that the deadline is looked at again even when no
            // task arrives.
            TaskQueue::main().waitForTask(50ms);
            TaskQueue::main().drain();
        }
        std::vector<HttpResponse> out;
        for (auto& a : answers) {
            EXPECT_TRUE(a.has_value()) << "no answer";
            // A missing answer becomes an empty response. The result thus keeps the size and order
            // of the requests, and callers can index it after a failure.
            out.push_back(a.value_or(HttpResponse{}));
        }
        return out;
    }

    HttpResponse fetchOne(HttpRequest request) { return fetch({std::move(request)}).front(); }

    static HttpRequest get(std::string address, std::string tag = "t") {
        HttpRequest r;
        r.url = std::move(address);
        r.tag = std::move(tag);
        return r;
    }

    // Drains the main queue for a while, for tests that expect nothing to be delivered.
    static void drainFor(std::chrono::milliseconds span) {
        // Runs for the full span even if tasks arrive early, because the callers want to prove
        // that nothing comes.
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            TaskQueue::main().waitForTask(20ms);
            TaskQueue::main().drain();
        }
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Both counters are atomic because several server threads change them at once.
    std::atomic<int> busy_{0};
    std::atomic<int> maxBusy_{0};
    // Declared last and so destroyed first, before the server and the counters its requests touch.
    HttpClient client_;
};

TEST_F(HttpClientTest, SuccessDeliversExactBytesWithTagAndUrl) {
    const auto r = fetchOne(get(url("/hello"), "GET JSON"));
    EXPECT_TRUE(r.succeeded) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, bytesOf(binaryBody()));
    EXPECT_EQ(r.tag, "GET JSON");
    EXPECT_EQ(r.url, url("/hello"));
    EXPECT_TRUE(r.error.empty());
}

TEST_F(HttpClientTest, NonSuccessStatusesFailWithTheirStatus) {
    // 201 stands among the errors to show that success is not limited to 200. The error text is
    // empty exactly when the request succeeded.
    for (int status : {404, 500, 503, 201}) {
        SCOPED_TRACE(status);
        const auto r = fetchOne(get(url("/status/" + std::to_string(status))));
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.succeeded, status == 201);
        EXPECT_EQ(r.error.empty(), status == 201);
    }
    // The body of an error page is kept for whoever wants to show it.
    EXPECT_EQ(fetchOne(get(url("/status/500"))).body, bytesOf("status page"));
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyToHttpAndAtMostFive) {
    const auto followed = fetchOne(get(url("/redirect")));
    EXPECT_TRUE(followed.succeeded) << followed.error;
    EXPECT_EQ(followed.body, bytesOf("item-7"));
    // The response names the address that was asked for, not the /item/7 it ended at, so callers
    // can match it to their request.
    EXPECT_EQ(followed.url, url("/redirect"));

    // Two targets are refused for their scheme, the third for the number of hops. None of them
    // hands over a body, not even that of the last redirect.
    for (const char* path : {"/redirect-ftp", "/redirect-file", "/loop/0"}) {
        SCOPED_TRACE(path);
        const auto r = fetchOne(get(url(path)));
        EXPECT_FALSE(r.succeeded);
        EXPECT_FALSE(r.error.empty());
        EXPECT_TRUE(r.body.empty());
    }
}

TEST_F(HttpClientTest, ReadTimeOutCountsSilenceNotTotalTime) {
    struct Case {
        const char* path;
        bool perRequest;  // the request's own limit, else the client's default
        bool succeeds;
    };
    const Case cases[] = {
        {"/sleep", true, false},   // nothing before the headers
        {"/stall", false, false},  // silence mid-body
        {"/trickle", true, true},  // 640 ms in all, never 250 ms quiet
    };
    client_.setReadTimeout(250ms);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = get(url(c.path));
        // With the client's default at 10 s, a time-out in these rows can come from the request's
        // own 250 ms alone; the other rows test the default instead.
        if (c.perRequest) {
            client_.setReadTimeout(10s);
            request.readTimeout = 250ms;
        } else {
            client_.setReadTimeout(250ms);
        }
        const auto started = std::chrono::steady_clock::now();
        const auto r = fetchOne(std::move(request));
        EXPECT_EQ(r.succeeded, c.succeeds) << r.error;
        if (!c.succeeds) {
            EXPECT_NE(r.error.find("time-out"), std::string::npos) << r.error;
            EXPECT_TRUE(r.body.empty());
            // The slow handlers stay silent for 600 ms, so finishing before 550 ms shows that the
            // client gave up by itself and did not wait for the server.
            EXPECT_LT(std::chrono::steady_clock::now() - started, 550ms);
        } else {
            EXPECT_EQ(r.body.size(), 32u);
        }
    }
}

TEST_F(HttpClientTest, AnOverallDeadlineEndsASteadyTrickle) {
    struct Case {
        const char* path;
        std::optional<std::chrono::milliseconds> total;
        bool succeeds;
        // Most rows leave this out and get the client's normal default; the last two lower it to
        // 300 ms.
        std::chrono::milliseconds clientDefault = HttpClient::kDefaultTotalTimeout;
    };
    const Case cases[] = {
        {"/trickle", 300ms, false},  // never quiet for the read time-out, but far too slow
        {"/sleep", 300ms, false},    // not even the headers by then
        {"/trickle", 5s, true},
        {"/trickle", std::nullopt, true},
        // A request without a deadline of its own gets the client's.
        {"/trickle", std::nullopt, false, 300ms},
        {"/trickle", 5s, true, 300ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.path << " " << (c.total ? c.total->count() : -1)
                                          << " " << c.clientDefault.count());
        client_.setTotalTimeout(c.clientDefault);
        auto request = get(url(c.path));
        // Far longer than any pause of the handlers (80 ms or 600 ms), so that a failure here can
        // only be the overall deadline.
        request.readTimeout = 5s;
        // An empty optional leaves the client's default in force, while a value overrides it in
        // either direction: with 5 s of its own the 640 ms trickle succeeds despite a default of
        // 300 ms.
        request.totalTimeout = c.total;
        const auto r = fetchOne(std::move(request));
        EXPECT_EQ(r.succeeded, c.succeeds) << r.error;
        if (!c.succeeds) {
            // The message has to name the overall limit, because a plain "time-out" would also
            // match a read time-out.
            EXPECT_NE(r.error.find("overall time-out"), std::string::npos) << r.error;
            EXPECT_TRUE(r.body.empty());
        }
    }
}

TEST_F(HttpClientTest, ConnectionClosedMidBodyFails) {
    const auto r = fetchOne(get(url("/truncated")));
    EXPECT_FALSE(r.succeeded);
    EXPECT_FALSE(r.error.empty());
    // The 10 bytes that did arrive are thrown away, so a caller cannot mistake a partial body for
    // a complete one.
    EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpClientTest, BodiesOverTheCapAreRefused) {
    struct Case {
        std::string path;
        std::size_t cap;
        bool succeeds;
    };
    // The cap is inclusive: 1024 bytes pass a cap of 1024 and 1025 do not. The endless body
    // reaches its cap of 256 KiB after 16 blocks of 16 KiB.
    const Case cases[] = {
        {"/sized/1024", 1024, true},      // exactly at the cap
        {"/sized/1025", 1024, false},     // announced length over the cap
        {"/endless", 256 * 1024, false},  // no length: stopped while counting
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = get(url(c.path));
        request.maxBodyBytes = c.cap;
        const auto r = fetchOne(std::move(request));
        EXPECT_EQ(r.succeeded, c.succeeds) << r.error;
        // A refused body comes back empty, not cut to the cap.
        EXPECT_EQ(r.body.size(), c.succeeds ? c.cap : 0u);
        if (!c.succeeds) {
            EXPECT_NE(r.error.find("larger than"), std::string::npos) << r.error;
        }
    }
}

TEST_F(HttpClientTest, ManyParallelRequestsEachAnswerOnceWithTheirOwnTag) {
    std::vector<HttpRequest> requests;
    for (int i = 0; i < 50; ++i)
        requests.push_back(get(url("/item/" + std::to_string(i)), "tag-" + std::to_string(i)));
    // fetch() returns answers by request index, so a wrong tag or body at position i means that
    // two transfers were mixed up.
    const auto answers = fetch(std::move(requests));
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(answers[i].succeeded) << answers[i].error;
        EXPECT_EQ(answers[i].tag, "tag-" + std::to_string(i));
        EXPECT_EQ(answers[i].body, bytesOf("item-" + std::to_string(i)));
    }
    // A request stops counting as pending once its answer has been delivered.
    EXPECT_EQ(client_.pendingCount(), 0u);
}

TEST_F(HttpClientTest, TransfersToOneServerRunInParallelUpToTheLimit) {
    std::vector<HttpRequest> requests;
    for (int i = 0; i < 20; ++i)
        requests.push_back(get(url("/busy")));
    for (const auto& r : fetch(std::move(requests)))
        EXPECT_TRUE(r.succeeded) << r.error;
    // More than one request must have overlapped, or the upper bound below would also hold for a
    // client that sends them one by one.
    EXPECT_GT(maxBusy_.load(), 1);
    EXPECT_LE(maxBusy_.load(), static_cast<int>(HttpClient::kMaxPerServer));
}

TEST_F(HttpClientTest, ResponsesWaitForTheMainLoop) {
    bool called = false;
    auto request = get(url("/hello"));
    request.callback = [&](HttpClient&, const HttpResponse&) { called = true; };
    client_.send(std::move(request));
    // Returns once a task is queued, without running it; the answer is now complete but
    // undelivered.
    ASSERT_TRUE(TaskQueue::main().waitForTask(5s));
    // Leaves time for a callback that wrongly ran on another thread to show itself.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(called);  // only a drain on the main thread runs it
    TaskQueue::main().drain();
    EXPECT_TRUE(called);
}

TEST_F(HttpClientTest, FileUrls) {
    const auto dir = std::filesystem::temp_directory_path() / "mivo_http_client_test";
    std::filesystem::create_directories(dir);
    const auto path = dir / "catalogue.json";
    // The temporary stream is closed at the end of this statement, so the whole file is written
    // before the client opens it.
    std::ofstream(path, std::ios::binary) << binaryBody();

    const auto ok = fetchOne(get("file://" + path.string()));
    EXPECT_TRUE(ok.succeeded) << ok.error;
    // A file has no HTTP status, so a successful read reports 200 and callers can treat both kinds
    // of address alike.
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, bytesOf(binaryBody()));

    auto capped = get("file://" + path.string());
    // The body cap holds for files too: this one has 1024 bytes.
    capped.maxBodyBytes = 100;
    EXPECT_FALSE(fetchOne(std::move(capped)).succeeded);

    const auto missing = fetchOne(get("file://" + (dir / "nothing.json").string()));
    EXPECT_FALSE(missing.succeeded);
    // Status 0 marks a failure without any HTTP answer, unlike a 404 from a server.
    EXPECT_EQ(missing.status, 0);
    EXPECT_FALSE(missing.error.empty());
    std::filesystem::remove_all(dir);
}

TEST_F(HttpClientTest, ForbiddenOrMalformedAddressesAreAnsweredWithAFailure) {
    std::vector<HttpRequest> requests;
    // Covers foreign schemes, a missing scheme, an empty address and a host name of 9000 letters.
    // The tag is cut to 20 characters to keep the trace readable.
    for (const std::string& address :
         std::vector<std::string>{"ftp://127.0.0.1/x", "gopher://127.0.0.1/x", "dict://127.0.0.1/x",
                                  "127.0.0.1/x", "", "http://" + std::string(9000, 'a')})
        requests.push_back(get(address, address.substr(0, 20)));
    for (const auto& r : fetch(std::move(requests))) {
        SCOPED_TRACE(r.tag);
        EXPECT_FALSE(r.succeeded);
        EXPECT_EQ(r.status, 0);
        EXPECT_FALSE(r.error.empty());
    }
    // The scheme is not case-sensitive.
    EXPECT_TRUE(fetchOne(get("HTTP://127.0.0.1:" + std::to_string(port_) + "/hello")).succeeded);
}

TEST_F(HttpClientTest, NothingIsDeliveredAfterCancelOrShutdown) {
    int calls = 0;
    // Counts deliveries across both halves of the test; a request built here bypasses fetch(),
    // which would replace the callback.
    auto counting = [&](const std::string& path) {
        auto r = get(url(path));
        r.callback = [&](HttpClient&, const HttpResponse&) { ++calls; };
        return r;
    };

    // Cancelled in flight, and a request sent afterwards still answers.
    client_.send(counting("/sleep"));
    // The handler sleeps for 600 ms, so the request is still unanswered at this point.
    client_.cancelAll();
    EXPECT_TRUE(fetchOne(get(url("/hello"))).succeeded);

    // Answered already, waiting in the queue, when the client shuts down.
    client_.send(counting("/hello"));
    ASSERT_TRUE(TaskQueue::main().waitForTask(5s));
    // The finished answer is already in the main queue, so shutdown has to stop its delivery as
    // well, not just the transfers. TearDown shuts the client down again, which it must tolerate.
    client_.shutdown();
    // Longer than the 600 ms of /sleep, so a late answer to the cancelled request would be counted
    // too.
    drainFor(700ms);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(client_.send(counting("/hello")));
}

// Derives from Ref so that a weak callback can tell whether its target still exists.
struct Listener : Ref {
    void onResponse(HttpClient&, const HttpResponse& r) { received.push_back(r.tag); }
    std::vector<std::string> received;
};

TEST_F(HttpClientTest, WeakCallbacksSkipDeadTargets) {
    auto alive = makeRef<Listener>();
    auto doomed = makeRef<Listener>();
    WeakRef<Listener> doomedWeak(doomed);
    // Plain pointers are passed on, so the two strong references above remain the sole owners
    // outside the callbacks.
    for (auto* target : {alive.get(), doomed.get()}) {
        auto r = get(url("/hello"), target == alive.get() ? "alive" : "doomed");
        r.callback = weakCallback(target, &Listener::onResponse);
        client_.send(std::move(r));
    }
    // Nothing has drained the queue since the requests were sent, so neither answer can have been
    // delivered before the target dies.
    doomed.reset();
    // Shows that the pending callback does not keep its target alive.
    ASSERT_TRUE(doomedWeak.expired());
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Waits for the pending count and not for a received tag, because the answer to the dead
    // target leaves no trace in a listener.
    while (client_.pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        TaskQueue::main().waitForTask(50ms);
        TaskQueue::main().drain();
    }
    EXPECT_EQ(alive->received, std::vector<std::string>{"alive"});
}

}  // namespace
