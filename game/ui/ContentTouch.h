#pragma once

// The touch listener of a scene's own content (grid, carousel strip, menu items): one
// all-at-once listener on the scene with scene-graph priority, so buttons and dialogs that
// swallow a touch keep it from the content. Only the first touch of each event is read, and the
// release says whether the touch was a tap or a drag.

#include <functional>

#include "engine/event/Touch.h"
#include "engine/scene/Node.h"

struct ContentTouchHandlers {
    std::function<void(engine::Touch& touch)> began;
    std::function<void(engine::Touch& touch)> moved;
    // `tap` is false after a drag (see TapTracker).
    std::function<void(engine::Touch& touch, bool tap)> ended;
    std::function<void(engine::Touch& touch)> cancelled;
};

// False for a null scene or when the listener cannot be registered.
bool attachContentTouch(engine::Node* scene, ContentTouchHandlers handlers);
