#pragma once

// The incoming scene slides in from the left (L) or the right (R) over the outgoing one, which
// stays in place.

#include "engine/scene/TransitionScene.h"

namespace engine {

class TransitionSlideInL : public TransitionScene {
  public:
    // Null when scene is null.
    static RefPtr<TransitionSlideInL> create(float duration, const RefPtr<Scene>& scene);

  protected:
    using TransitionScene::TransitionScene;
    void layout(float t) override;
};

class TransitionSlideInR : public TransitionScene {
  public:
    static RefPtr<TransitionSlideInR> create(float duration, const RefPtr<Scene>& scene);

  protected:
    using TransitionScene::TransitionScene;
    void layout(float t) override;
};

}  // namespace engine
