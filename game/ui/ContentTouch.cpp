#include "game/ui/ContentTouch.h"

#include <memory>
#include <vector>

#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "game/ui/TouchRules.h"

namespace {

// The finger the content follows. Only a weak reference: the view holds a touch from its start
// to its end, so one that ended out of our sight (our listener paused under a pushed scene) is
// seen as gone at the next start rather than blocking every later touch.
struct FollowedTouch {
    ContentTouchHandlers handlers;
    TapTracker tracker;
    engine::WeakRef<engine::Touch> touch;
    bool following = false;

    engine::Touch* findIn(const std::vector<engine::Touch*>& touches) const {
        engine::Touch* followed = following ? touch.get() : nullptr;
        if (!followed) return nullptr;
        for (engine::Touch* t : touches)
            if (t == followed) return t;
        return nullptr;
    }

    void forget() {
        following = false;
        touch = engine::WeakRef<engine::Touch>();
    }

    void begin(const std::vector<engine::Touch*>& touches) {
        if (following && !touch.expired()) return;  // a second finger
        if (following) {
            forget();
            if (handlers.cancelled) handlers.cancelled();
        }
        if (touches.empty() || !touches.front()) return;
        engine::Touch& first = *touches.front();
        following = true;
        touch = engine::WeakRef<engine::Touch>(&first);
        tracker.began();
        if (handlers.began) handlers.began(first);
    }

    void move(const std::vector<engine::Touch*>& touches) {
        engine::Touch* t = findIn(touches);
        if (!t) return;
        tracker.moved(*t);
        if (handlers.moved) handlers.moved(*t);
    }

    void end(const std::vector<engine::Touch*>& touches) {
        engine::Touch* t = findIn(touches);
        if (!t) return;
        forget();
        if (handlers.ended) handlers.ended(*t, tracker.isTap());
    }

    void cancel(const std::vector<engine::Touch*>& touches) {
        if (!findIn(touches)) return;
        forget();
        if (handlers.cancelled) handlers.cancelled();
    }
};

}  // namespace

bool attachContentTouch(engine::Node* scene, ContentTouchHandlers handlers) {
    if (!scene) return false;
    auto followed = std::make_shared<FollowedTouch>();
    followed->handlers = std::move(handlers);
    auto listener = engine::EventListenerTouchAllAtOnce::create();
    // Each call holds its own reference: a handler may leave the scene and drop the listener.
    using Step = void (FollowedTouch::*)(const std::vector<engine::Touch*>&);
    const auto call = [followed](Step step) {
        return [followed, step](const std::vector<engine::Touch*>& touches, engine::Event*) {
            const std::shared_ptr<FollowedTouch> keep = followed;
            ((*keep).*step)(touches);
        };
    };
    listener->onTouchesBegan = call(&FollowedTouch::begin);
    listener->onTouchesMoved = call(&FollowedTouch::move);
    listener->onTouchesEnded = call(&FollowedTouch::end);
    listener->onTouchesCancelled = call(&FollowedTouch::cancel);
    return engine::Director::getInstance()
        .getEventDispatcher()
        .addEventListenerWithSceneGraphPriority(listener, scene);
}
