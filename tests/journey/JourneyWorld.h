#pragma once

// A player's sessions with the whole game: the real launch (splash first) on the headless
// runtime, the game's own routes, the desktop host with its real downloads, and the generated
// sample content served over HTTP on 127.0.0.1. A relaunch tears the engine and the game's
// services down and starts them again over the same data directory, as a new process would.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/HeadlessRuntime.h"
#include "game/app/AppDelegate.h"
#include "game/play/GameScene.h"
#include "tests/support/CatalogueWorld.h"
#include "tests/support/SceneProbe.h"

class JourneyWorld : public ::testing::Test {
  protected:
    // A phone of 720 x 1280: the w640 art at content scale 1.
    static constexpr float kFrameW = 720, kFrameH = 1280;

    JourneyWorld();
    ~JourneyWorld() override;

    // A launch from nothing: the engine, the application and the host, then the splash runs
    // until it hands over to the lobby and the lobby takes touches.
    void launch(std::optional<std::string> photo = std::nullopt);
    // The application goes to the background, then everything is torn down.
    void backgroundAndEnd();

    // Steps until the running scene (no transition under way) holds a layer of type T that
    // satisfies `ready`; fails the test and returns null after 20 s of real time.
    template <typename T>
    T* waitForScreen(const std::function<bool(T&)>& ready = {}) {
        T* found = nullptr;
        const bool ok = stepUntilTrue([&] {
            engine::Scene* scene = probe::settledScene();
            found = scene ? probe::findInScene<T>(*scene) : nullptr;
            return found && (!ready || ready(*found));
        });
        EXPECT_TRUE(ok) << "the screen did not come: " << typeid(T).name();
        return ok ? found : nullptr;
    }
    bool stepUntilTrue(const std::function<bool()>& done);

    void tap(engine::Vec2 point) { runtime->tap(point); }
    // The first game ever opens with its help: a tap turns each page.
    void pageThroughHelp(GameScene& game);
    void tap(const engine::Node* node);
    // The texts the running scene shows.
    std::vector<std::string> shownTexts() const;
    bool shows(const std::string& text) const;

    // Called after every frame the waits step (to look at each frame, for instance).
    std::function<void()> onEachFrame;

    CatalogueWorld world;
    std::unique_ptr<engine::HeadlessRuntime> runtime;
    std::unique_ptr<AppDelegate> app;
};
