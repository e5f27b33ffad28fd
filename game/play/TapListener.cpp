/*
 * Wires one touch listener to a node and keeps the caller's callbacks inside it. The conditions
 * are judged when the touch begins; its end is tested only against the node's area.
 */
#include "game/play/TapListener.h"

#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/HitTest.h"

namespace play {

// A null node is ignored. Both active and ended must be callable, as began alone is tested for
// being empty.
void listenForTaps(engine::Node* node, std::function<bool()> active,
                   std::function<void(engine::Node*, engine::Touch*)> ended,
                   std::function<void(engine::Touch*)> began) {
    if (!node) return;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener =
        engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [node, active = std::move(active), began = std::move(began)](
                                 engine::Touch* touch, engine::Event*) {
        if (!active() || !node->isVisible() ||
            !engine::containsWorldPoint(*node, touch->getLocation()))
            return false;
        if (began) began(touch);
        return true;
    };
    listener->onTouchEnded = [node, ended = std::move(ended)](engine::Touch* touch,
                                                              engine::Event*) {
        // active is not asked again, so a touch already taken still reports its end if active has
        // turned false meanwhile.
        if (engine::containsWorldPoint(*node, touch->getLocation())) ended(node, touch);
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
        listener, node);
}

}  // namespace play
