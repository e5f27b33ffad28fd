#pragma once

// One swallowing one-by-one touch behaviour serving several buttons: the listener is made once
// and a clone is registered with scene-graph priority on each node, so the front-most button
// under the finger gets the touch first and nothing behind it sees it.
//
// A touch is accepted when it begins inside the node's own rectangle, the node and its ancestors
// are visible and `accepts` agrees; the release handler runs only when the touch also ends inside
// that node. Hidden nodes are never touched.

#include <functional>

#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Node.h"

class ButtonTouch {
  public:
    enum class Feedback { None, MenuItem, BackButton };

    using Accepts = std::function<bool(engine::Node& node)>;
    using Released = std::function<void(engine::Node& node)>;

    // Without `accepts`, every visible node accepts.
    ButtonTouch(Accepts accepts, Released released, Feedback feedback = Feedback::None);

    // False for a null node.
    bool attach(engine::Node* node) const;

  private:
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};
