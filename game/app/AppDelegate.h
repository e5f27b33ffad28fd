#pragma once

// The application object: fixes the screen-dependent set-up at launch (view, frame rate, design
// resolution, screen profile, art density) and runs the first scene; stops and restarts the
// animation loop and the music when the host sends the app to the background and back.
//
// After launch it keeps no state: the profile lives in MivoGame, the rest in the engine.

#include <functional>
#include <optional>

#include "engine/base/Ref.h"
#include "engine/platform/Application.h"
#include "engine/scene/Scene.h"

// The scene a launch opens with: the splash, else the lobby, else a plain screen when the art
// cannot be read. Defined with the screens, beside gameRoutes().
engine::RefPtr<engine::Scene> openingScene();

class AppDelegate : public engine::ApplicationDelegate {
  public:
    using SceneFactory = std::function<engine::RefPtr<engine::Scene>()>;

    // A stencil buffer is part of the attributes: several scenes clip with stencils.
    engine::SurfaceAttributes surfaceAttributes() const override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Closing the window or quitting: the running puzzle is saved as leaving it would.
    void applicationWillQuit() override;

    // What launch runs first instead of the usual first scene (a host that starts straight into a
    // puzzle); empty restores the usual one. A factory that yields null falls back to it too.
    void setFirstSceneFactory(SceneFactory factory) { firstScene_ = std::move(factory); }

    // Launch seeds the random generators (the cut, the turns, the tray order) from the clock, so
    // every launch plays differently; a seed given here makes the run repeatable instead.
    void setRandomSeed(std::optional<long> seed) { seed_ = seed; }

  private:
    SceneFactory firstScene_;
    std::optional<long> seed_;
};
