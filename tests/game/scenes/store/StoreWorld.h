#pragma once

// The store on the real scene in the headless runtime, against the real Lobby and a content
// server on 127.0.0.1: the sample catalogue (or a made-up one), the store pushed over a scene
// standing in for the lobby, the game's own routes (the real download scene after a fetch), and
// helpers that touch the store's parts where a player would.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/platform/HeadlessRuntime.h"
#include "game/app/Routes.h"
#include "game/scenes/StoreScene.h"
#include "tests/support/CatalogueWorld.h"

struct StoreScreen {
    engine::Size frame{640, 1136};
    std::string densityDir = "w640";
    float contentScale = 1.0f;
};

// A catalogue document of `count` categories "cat000"...: the first `carousel` of them in the
// carousel, every `newEvery`-th one new (none with 0).
std::string madeUpCatalogue(int count, int carousel, int newEvery);

class StoreTest : public ::testing::Test {
  protected:
    explicit StoreTest(const StoreScreen& screen = {});
    ~StoreTest() override;

    // Launches with the server serving `document` in place of the sample catalogue (the sample
    // when empty) and waits until the catalogue is in; offline, with no server to reach.
    void launch(const std::string& document = "");
    void launchOffline();

    // Runs the stand-in lobby and pushes the store over it as the slide menu does, then lets the
    // slide end; with `ready`, waits until the store is ready.
    StoreScene* openStore(bool ready = true);
    bool waitFor(const std::function<bool()>& done);

    // World centre of the icon slot `index` of a tab's grid, as it is scrolled now.
    engine::Vec2 iconCentre(StoreScene* store, StoreScene::Tab tab, std::size_t index) const;
    static engine::Vec2 centreOf(const engine::Node* node);
    void tap(engine::Vec2 point);
    void tap(const engine::Node* node) { tap(centreOf(node)); }
    // A slow vertical drag on the content with finger `id`, lifted at the end.
    void dragBy(engine::Vec2 from, float dy, int id = 0);
    std::vector<std::string> takeSounds();

    // The world outlives the runtime: no scene may be left running on a catalogue that is gone.
    CatalogueWorld world;
    engine::HeadlessRuntime runtime;
    class Lobby* lobby = nullptr;
    // The scene the store is pushed over.
    engine::RefPtr<engine::Scene> beneath;
    engine::RefPtr<engine::Scene> storeScene;
    Routes previousRoutes;

  private:
    bool serverStarted_ = false;
};
