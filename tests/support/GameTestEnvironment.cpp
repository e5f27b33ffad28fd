/*
 * Builds the world for one test and takes it down again. The order matters: the writable path is
 * set before the settings store opens in it, and the host has its answers before the services are
 * reset, since they ask it when they are next created. The destructor resets the services first,
 * while host and store still stand, and then lets go of both.
 */
#include "tests/support/GameTestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/ContentScale.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/MessageBox.h"
#include "game/app/MivoGame.h"
#include "game/app/Routes.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"

GameTestEnvironment::GameTestEnvironment(const GameEnvironmentOptions& options) {
    char pattern[] = "/tmp/mivo-test-XXXXXX";
    const char* dir = mkdtemp(pattern);
    writable_ = std::string(dir ? dir : "/tmp") + "/";

    auto& files = engine::FileUtils::shared();
    files.setWritablePath(writable_);
    files.setSearchPaths({MIVO_RESOURCES_DIR});
    files.setSearchResolutionsOrder({options.densityDir});
    engine::setContentScaleFactor(options.contentScale);
    engine::SettingsStore::shared().reopen(writable_);

    engine::AudioEngine::setBackend(nullptr);
    engine::AudioEngine::setPathResolver(
        [](const std::string& f) { return engine::FileUtils::shared().fullPathForFilename(f); });
    engine::clearRecordedMessageBoxes();

    // The bridge owns the host; this pointer serves until the destructor clears the active host.
    host_ = &installRecordingHost();
    host_->os = options.hostOS;
    host_->language = options.hostLanguage;
    resetSingletons();
    installRoutes({});
}

GameTestEnvironment::~GameTestEnvironment() {
    resetSingletons();
    // A launch in the test installed the game's table; the next test starts without one.
    installRoutes({});
    setActiveHost(nullptr);
    // Moves the store out of the directory before that directory is deleted.
    engine::SettingsStore::shared().reopen(std::filesystem::temp_directory_path().string() +
                                           "/mivo-test-settings-parking");
    // With an error code a failed removal does not throw, which in a destructor would end the
    // program.
    std::error_code ec;
    std::filesystem::remove_all(writable_, ec);
    engine::FileUtils::shared().setWritablePath("");
}

void GameTestEnvironment::relaunchServices() {
    resetSingletons();
}

void GameTestEnvironment::resetSingletons() {
    Lobby::resetForTesting();
    MyCollection::resetForTesting();
    MivoGame::resetForTesting();
}

void GameTestEnvironment::useCachedCatalogue(const std::string& document) {
    // The temporary stream closes at the end of the statement, so the document is on disk before
    // the time stamp is written.
    std::ofstream(writable_ + Lobby::kStoreCacheFile) << document;
    engine::SettingsStore& settings = engine::SettingsStore::shared();
    settings.setDoubleForKey("store_update_scheduled_time",
                             double(engine::clock::wallSecondsWhole()));
    settings.flush();
}
