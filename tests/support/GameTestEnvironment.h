#pragma once

// A clean world for a test of game code: a fresh writable path (and settings store) in a
// temporary directory, the generated resources on the search path with one density directory,
// a recording host and recording audio, fresh game services and an empty routes table. The
// destructor removes the directory and resets the services and the routes.

#include <string>

#include "tests/support/RecordingHost.h"

struct GameEnvironmentOptions {
    std::string densityDir = "w640";
    float contentScale = 1.0f;
    // Answers of the host at the services' creation.
    std::optional<int> hostOS = 1;
    std::optional<std::string> hostLanguage = std::string("en");
};

class GameTestEnvironment {
  public:
    explicit GameTestEnvironment(const GameEnvironmentOptions& options = {});
    ~GameTestEnvironment();
    GameTestEnvironment(const GameTestEnvironment&) = delete;
    GameTestEnvironment& operator=(const GameTestEnvironment&) = delete;

    RecordingHost& host() { return *host_; }
    // The temporary writable path, ending with "/".
    const std::string& writablePath() const { return writable_; }
    // Drops the game services, the catalogue and the collection so that the next use builds them
    // again from the store (as a new launch would).
    void relaunchServices();
    // Puts `document` in the catalogue cache as fetched just now, so that the next catalogue
    // reads it from the cache and fetches nothing.
    void useCachedCatalogue(const std::string& document);

  private:
    static void resetSingletons();

    RecordingHost* host_;
    std::string writable_;
};
