#pragma once

// The root of a tree that the Director shows. It covers the design resolution and, like a layer,
// places its origin at its position.

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
  public:
    static RefPtr<Scene> create();

  protected:
    Scene();
    bool init() override;
};

}  // namespace engine
