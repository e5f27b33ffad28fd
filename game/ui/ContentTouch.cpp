#include "game/ui/ContentTouch.h"

#include <memory>
#include <vector>

#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "game/ui/TouchRules.h"

namespace {

engine::Touch* firstOf(const std::vector<engine::Touch*>& touches) {
    return touches.empty() ? nullptr : touches.front();
}

}  // namespace

bool attachContentTouch(engine::Node* scene, ContentTouchHandlers handlers) {
    if (!scene) return false;
    auto shared = std::make_shared<ContentTouchHandlers>(std::move(handlers));
    auto tracker = std::make_shared<TapTracker>();
    auto listener = engine::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [shared, tracker](const std::vector<engine::Touch*>& touches,
                                                 engine::Event*) {
        engine::Touch* touch = firstOf(touches);
        if (!touch) return;
        tracker->began();
        if (shared->began) shared->began(*touch);
    };
    listener->onTouchesMoved = [shared, tracker](const std::vector<engine::Touch*>& touches,
                                                 engine::Event*) {
        engine::Touch* touch = firstOf(touches);
        if (!touch) return;
        tracker->moved(*touch);
        if (shared->moved) shared->moved(*touch);
    };
    listener->onTouchesEnded = [shared, tracker](const std::vector<engine::Touch*>& touches,
                                                 engine::Event*) {
        engine::Touch* touch = firstOf(touches);
        if (touch && shared->ended) shared->ended(*touch, tracker->isTap());
    };
    listener->onTouchesCancelled = [shared](const std::vector<engine::Touch*>& touches,
                                            engine::Event*) {
        engine::Touch* touch = firstOf(touches);
        if (touch && shared->cancelled) shared->cancelled(*touch);
    };
    return engine::Director::getInstance()
        .getEventDispatcher()
        .addEventListenerWithSceneGraphPriority(listener, scene);
}
