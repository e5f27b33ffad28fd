#pragma once

// The first scene that launch runs until the splash takes that place: a plain screen that, once
// it is visible, brings the catalogue singleton to life (which starts fetching the catalogue).

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

class LaunchScene : public engine::Scene {
  public:
    static engine::RefPtr<LaunchScene> create();
    static engine::RefPtr<engine::Scene> createScene() { return create(); }

    void onEnterTransitionDidFinish() override;

  private:
    LaunchScene() = default;
    bool init() override;
};
