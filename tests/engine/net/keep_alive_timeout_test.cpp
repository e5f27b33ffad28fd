// The read time-out on a kept-alive connection: a reused connection is up from the moment the
// request is handed to it, so a silent answer must time out after the read time-out alone, not
// after the connect time-out as well.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/TaskQueue.h"
#include "engine/net/HttpClient.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

class KeepAliveTimeoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.set_keep_alive_max_count(100);
        server_.set_keep_alive_timeout(30);
        server_.Get("/quick", [this](const httplib::Request& req, httplib::Response& res) {
            remember(req);
            res.set_content("quick", "text/plain");
        });
        // Stays silent until the test releases it (or a long while passed), so teardown is
        // not held up by the stalled handler.
        server_.Get("/silent", [this](const httplib::Request& req, httplib::Response& res) {
            remember(req);
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, 15s, [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        TaskQueue::main().drain();
    }

    void TearDown() override {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        client_.shutdown();
        server_.stop();
        thread_.join();
        TaskQueue::main().drain();
    }

    void remember(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        clientPorts_.push_back(req.remote_port);
    }

    HttpResponse fetch(const std::string& path) {
        std::optional<HttpResponse> answer;
        HttpRequest request;
        request.url = "http://127.0.0.1:" + std::to_string(port_) + path;
        request.callback = [&](HttpClient&, const HttpResponse& r) { answer = r; };
        EXPECT_TRUE(client_.send(std::move(request)));
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!answer && std::chrono::steady_clock::now() < deadline) {
            TaskQueue::main().waitForTask(20ms);
            TaskQueue::main().drain();
        }
        EXPECT_TRUE(answer) << "no answer for " << path;
        return answer.value_or(HttpResponse{});
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::vector<int> clientPorts_;
    HttpClient client_;
};

TEST_F(KeepAliveTimeoutTest, ASilentAnswerOnAReusedConnectionTimesOutAfterTheReadTimeOut) {
    // A connect time-out far above the read time-out, so adding the two would show.
    client_.setConnectTimeout(6s);
    client_.setReadTimeout(300ms);

    const auto first = fetch("/quick");
    ASSERT_TRUE(first.succeeded) << first.error;

    const auto started = std::chrono::steady_clock::now();
    const auto second = fetch("/silent");
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(second.succeeded);
    EXPECT_NE(second.error.find("time-out"), std::string::npos) << second.error;
    EXPECT_LT(took, 1500ms) << "timed out only after "
                            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                            << " ms";

    // Both requests came over one connection: otherwise this would not test reuse at all.
    std::lock_guard lock(mutex_);
    ASSERT_EQ(clientPorts_.size(), 2u);
    EXPECT_EQ(clientPorts_[0], clientPorts_[1]);
}

}  // namespace
