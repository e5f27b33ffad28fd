#pragma once

// A screen-sized container. Its origin sits at its position (the anchor point only pivots scale
// and rotation).

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
  public:
    static RefPtr<Layer> create();

  protected:
    Layer();
    bool init() override;
};

}  // namespace engine
