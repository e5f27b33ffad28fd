#pragma once

// The lobby on the real engine in the headless runtime: a clean game environment whose cached
// catalogue lists as many carousel categories as a test asks for (with or without their
// thumbnails on the device), and a routes table that records where the lobby leads and stands an
// empty scene in for each destination (or the game's own table, for the real scenes).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/platform/HeadlessRuntime.h"
#include "game/app/Platform.h"
#include "game/scenes/LobbyScene.h"
#include "tests/support/GameTestEnvironment.h"

struct LobbyScreen {
    engine::Size frame{640, 1136};
    float designHeight = 1136;
    PLATFORM profile = PLATFORM_16_9;
    std::string densityDir = "w640";
    float contentScale = 1.0f;
};

class LobbyWorld : public ::testing::Test {
  protected:
    static constexpr float kW = 640;

    explicit LobbyWorld(const LobbyScreen& screen = {});
    ~LobbyWorld() override;

    // A catalogue of `count` categories, every one in the carousel, cached as fetched just now;
    // their thumbnails written when `thumbnails`. Call before open().
    void useCatalogue(int count, bool thumbnails = true);
    // A disk that does not answer: every texture decoder waits on a pipe that no one writes, so
    // textures loaded after this come in only after releaseTextureLoads() (called by the
    // fixture's end at the latest).
    void stallTextureLoads();
    void releaseTextureLoads();
    std::string thumbnailPath(std::size_t index) const;
    // The game's own routes in place of the recording ones.
    void useGameRoutes();

    // A new lobby as the only scene; with `ready`, once it takes touches, and its bar in place.
    LobbyScene* open(bool ready = true);
    bool waitFor(const std::function<bool()>& done);

    engine::Vec2 itemCentre(int index) const;
    static engine::Vec2 centreOf(const engine::Node* node);
    void tap(engine::Vec2 point);
    void back();
    // The host's answer to its confirmation dialog, as the bridge delivers it.
    void answerConfirm(bool yes);
    // The host's answer about a photo or a puzzle picture it was asked to make.
    void answerImage(int code);
    // A square JPEG of one colour, as the host or a download would leave it.
    static void writePicture(const std::string& path, std::uint32_t argb, int side = 64);
    std::vector<std::string> takeSounds();
    int callsTo(const std::string& method) const;

    // Where the lobby led: "categories", "active", "weekly", "store", "settings", "game <origin>",
    // "download <id>".
    std::vector<std::string> led;
    // The store's entry stays empty unless a test fills it (a build without the store).
    bool withStore = true;

    float designHeight;
    PLATFORM profile;
    std::unique_ptr<GameTestEnvironment> env;
    std::unique_ptr<engine::HeadlessRuntime> runtime;
    LobbyScene* lobby = nullptr;
    std::vector<std::string> catalogueIds;
    std::vector<std::string> blocked;
};
