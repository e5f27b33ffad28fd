/*
 * Builds a resettable game world around process-wide singletons and, when asked, an HTTP server
 * that answers from the sample content. The server listens on its own thread and its handlers run
 * on pool threads, so the tables that tests fill and read go through one mutex. The game's side
 * runs on the test's thread, where waits drain the main task queue until a condition holds. Splash
 * events land in public counters, which each launch() clears.
 */
#include "tests/support/CatalogueWorld.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/base/Clock.h"
#include "engine/base/TaskQueue.h"
#include "engine/net/HttpClient.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/MivoGame.h"
#include "game/catalogue/ContentServer.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"

using namespace std::chrono_literals;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

namespace {
// No trailing slash: request paths bring their own leading one.
const std::string kContentRoot = std::string(MIVO_RESOURCES_DIR) + "/content";
}

CatalogueWorld::CatalogueWorld(double startTime, const GameEnvironmentOptions& options)
    : env_(std::make_unique<GameTestEnvironment>(options)), now_(startTime) {
    Lobby::resetForTesting();
    MyCollection::resetForTesting();
    // The override captures this world, so the destructor has to clear it; a later setNow() shows
    // at the next clock reading.
    engine::clock::setWallClockOverride([this] { return now_; });
    engine::TaskQueue::main().drain();  // leftovers of earlier tests
    listen();
}

void CatalogueWorld::listen() {
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    // Old listeners are removed first, so that calling this twice on the same dispatcher does not
    // count an event twice.
    if (startListener_) dispatcher.removeEventListener(startListener_.get());
    if (progressListener_) dispatcher.removeEventListener(progressListener_.get());
    startListener_ = dispatcher.addCustomEventListener(
        Lobby::kSplashProgressStartNotification,
        [this](engine::EventCustom* e) { startPayloads.push_back(e->getUserInt()); });
    progressListener_ = dispatcher.addCustomEventListener(
        Lobby::kSplashProgressNotification, [this](engine::EventCustom*) { ++progressEvents; });
}

CatalogueWorld::~CatalogueWorld() {
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    dispatcher.removeEventListener(startListener_.get());
    dispatcher.removeEventListener(progressListener_.get());
    // Requests are cancelled before the server stops, and the queue is drained only after the
    // join, while the singletons that tasks may use have not been reset yet.
    engine::HttpClient::shared().cancelAll();
    // Time-outs and deadlines are process-wide, so values a test shortened are put back for the
    // next one.
    engine::HttpClient::shared().setConnectTimeout(engine::HttpClient::kDefaultConnectTimeout);
    engine::HttpClient::shared().setReadTimeout(engine::HttpClient::kDefaultReadTimeout);
    Lobby::setStoreRequestDeadlineForTesting(Lobby::kStoreRequestDeadline);
    Lobby::setThumbnailRequestDeadlineForTesting(Lobby::kThumbnailRequestDeadline);
    if (server_) {
        server_->stop();
        serverThread_.join();
    }
    engine::TaskQueue::main().drain();
    Lobby::resetForTesting();
    MyCollection::resetForTesting();
    engine::clock::setWallClockOverride({});
}

// Meant for one call per world: assigning to a thread that is still running would end the process.
void CatalogueWorld::startServer() {
    server_ = std::make_unique<httplib::Server>();
    server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        Misbehaviour how = Misbehaviour::None;
        std::optional<Reply> reply;
        {
            // The lock covers only the lookups, and the reply is copied out, so a stalled answer
            // holds up neither other requests nor requestsFor(). The hit is counted first, so
            // failed and misbehaving answers count too.
            std::lock_guard lock(mutex_);
            ++hits_[req.path];
            if (auto it = misbehaviours_.find(req.path); it != misbehaviours_.end())
                how = it->second;
            if (auto it = replies_.find(req.path); it != replies_.end()) reply = it->second;
        }
        // A misbehaviour wins over a replacement set for the same path; None falls through to the
        // reply, then to the file.
        switch (how) {
            case Misbehaviour::Stall:
                std::this_thread::sleep_for(1500ms);
                res.set_content("[]", "application/json");
                return;
            case Misbehaviour::CloseMidBody:
                // Promises a long body, sends a little and drops the connection.
                res.set_content_provider(100000, "application/json",
                                         [](size_t offset, size_t, httplib::DataSink& sink) {
                                             // The first call, at offset 0, writes 7 of the
                                             // promised 100000 bytes; the second comes at offset 7
                                             // and returns false, which makes the library drop the
                                             // connection.
                                             if (offset > 0) return false;
                                             sink.write("[{\"id\":", 7);
                                             return true;
                                         });
                return;
            case Misbehaviour::Trickle:
                res.set_chunked_content_provider("application/json",
                                                 [](size_t offset, httplib::DataSink& sink) {
                                                     // Without this check the endless answer would keep
                                                     // its worker after the client has gone.
                                                     if (!sink.is_writable()) return false;
                                                     if (offset > 0)
                                                         std::this_thread::sleep_for(100ms);
                                                     return sink.write(offset ? " " : "[", 1);
                                                 });
                return;
            case Misbehaviour::None:
                break;
        }
        if (reply) {
            res.status = reply->status;
            res.set_content(reply->body, "application/json");
            return;
        }
        // Two dots anywhere in the path give 403, which keeps lookups below the content root.
        if (req.path.find("..") != std::string::npos) {
            res.status = 403;
            return;
        }
        const std::string file = kContentRoot + req.path;
        if (!std::ifstream(file).good()) {
            res.status = 404;
            return;
        }
        res.set_content(readFile(file), "application/octet-stream");
    });
    // One request per connection, so stopping the server never waits on idle keep-alives.
    server_->set_keep_alive_max_count(1);
    // Each stalled or trickling answer occupies a worker, so several are needed for other paths to
    // be served meanwhile.
    server_->new_task_queue = [] { return new httplib::ThreadPool(8); };
    // Bound before the thread starts, so the port the system picked is known when the base address
    // is built.
    port_ = server_->bind_to_any_port("127.0.0.1");
    serverThread_ = std::thread([this] { server_->listen_after_bind(); });
    ContentServer::setBaseUrl("http://127.0.0.1:" + std::to_string(port_) + "/");
}

void CatalogueWorld::replace(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
}

void CatalogueWorld::misbehave(const std::string& path, Misbehaviour how) {
    std::lock_guard lock(mutex_);
    misbehaviours_[path] = how;
}

std::string CatalogueWorld::storePath() const {
    // The leading slash matches the request path, so the result can be used as a key for
    // replace(), misbehave() and requestsFor().
    return "/" + ContentServer::storeDocumentName(MivoGame::sharedGame()->getOS());
}

std::string CatalogueWorld::sampleStoreDocument() const {
    return readFile(kContentRoot + storePath());
}

int CatalogueWorld::requestsFor(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

Lobby* CatalogueWorld::launch() {
    engine::HttpClient::shared().cancelAll();
    engine::TaskQueue::main().drain();
    Lobby::resetForTesting();
    MyCollection::resetForTesting();
    env_->relaunchServices();
    // Listened for again: a runtime made after this world resets the Director, and its
    // listeners with it.
    listen();
    // Cleared after the old tasks have run and before the new Lobby exists, so the counters hold
    // this launch's events alone. Hits, replies and misbehaviours carry over.
    startPayloads.clear();
    progressEvents = 0;
    Lobby* lobby = Lobby::sharedLobby();
    drainUntil([this] { return !startPayloads.empty(); });
    // The category thumbnails of a fetch arrive after the start event, and are stored by the
    // decoding workers after that.
    drainUntil([] {
        // Both counts must be zero in the same check, since a finished request can leave a decode
        // behind it.
        return engine::HttpClient::shared().pendingCount() == 0 &&
               engine::TextureCache::shared().pendingDecodeCount() == 0;
    });
    return lobby;
}

bool CatalogueWorld::drainUntil(const std::function<bool()>& done) {
    // A steady clock, so the limit does not depend on the wall clock that tests set.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Sleeps up to 20 ms for a task, which avoids spinning yet still rechecks conditions that
        // change without one.
        engine::TaskQueue::main().waitForTask(20ms);
        engine::TaskQueue::main().drain();
    }
    return true;
}
