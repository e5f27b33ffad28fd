#pragma once

// What the catalogue tests stand on: a clean game environment, fresh Lobby and MyCollection,
// a settable wall clock, a record of the splash events, and (on request) a real HTTP content
// server on 127.0.0.1 serving the generated sample content, with per-path replacements.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/event/EventListenerCustom.h"
#include "tests/support/GameTestEnvironment.h"

namespace httplib {
class Server;
}

class CatalogueWorld {
  public:
    struct Reply {
        int status = 200;
        std::string body;
    };
    // How the server answers a path: a fixed reply, or a handler that can misbehave.
    // Trickle: a byte every 100 ms, never ending (never quiet for a read time-out either).
    enum class Misbehaviour { None, Stall, CloseMidBody, Trickle };

    explicit CatalogueWorld(double startTime = 1'700'000'000,
                            const GameEnvironmentOptions& options = {});
    ~CatalogueWorld();
    CatalogueWorld(const CatalogueWorld&) = delete;
    CatalogueWorld& operator=(const CatalogueWorld&) = delete;

    GameTestEnvironment& env() { return *env_; }
    RecordingHost& host() { return env_->host(); }

    // ---- clock
    void setNow(double seconds) { now_ = seconds; }
    double now() const { return now_; }

    // ---- content server
    // Starts the server and points the content address at it.
    void startServer();
    void replace(const std::string& path, Reply reply);
    void misbehave(const std::string& path, Misbehaviour how);
    // The store document the game asks for ("/store_amazon.json" etc.).
    std::string storePath() const;
    std::string sampleStoreDocument() const;
    int requestsFor(const std::string& path) const;

    // ---- launches
    // Drops the singletons (as a process end would) and creates the Lobby again; returns when
    // the splash start event has been posted (or after 10 s).
    class Lobby* launch();
    // Drains the main queue until done() or 10 s.
    bool drainUntil(const std::function<bool()>& done);

    // ---- splash events seen since the last launch
    std::vector<long> startPayloads;
    int progressEvents = 0;

  private:
    // (Again) listens for the splash events.
    void listen();

    std::unique_ptr<GameTestEnvironment> env_;
    double now_;
    std::unique_ptr<httplib::Server> server_;
    std::thread serverThread_;
    int port_ = 0;
    std::map<std::string, Reply> replies_;
    std::map<std::string, Misbehaviour> misbehaviours_;
    std::map<std::string, int> hits_;
    mutable std::mutex mutex_;
    engine::RefPtr<engine::EventListenerCustom> startListener_;
    engine::RefPtr<engine::EventListenerCustom> progressListener_;
};

// Reads a whole file ("" when missing).
std::string readFile(const std::string& path);
