#pragma once

// The touch listener of a scene's own content (grid, carousel strip, menu items): one
// all-at-once listener on the scene with scene-graph priority, so buttons and dialogs that
// swallow a touch keep it from the content. It follows one finger: the first one down, until it
// ends or is cancelled; other fingers meanwhile reach no handler, whatever order an event lists
// them in. The release says whether the touch was a tap or a drag.

#include <functional>

#include "engine/event/Touch.h"
#include "engine/scene/Node.h"

struct ContentTouchHandlers {
    std::function<void(engine::Touch& touch)> began;
    std::function<void(engine::Touch& touch)> moved;
    // `tap` is false after a drag (see TapTracker).
    std::function<void(engine::Touch& touch, bool tap)> ended;
    // The followed touch was cancelled, or it ended where this scene could not see it (a scene
    // pushed over this one took its release): whatever it started is dropped. In the second case
    // this runs just before the next touch's `began`.
    std::function<void()> cancelled;
};

// False for a null scene or when the listener cannot be registered.
bool attachContentTouch(engine::Node* scene, ContentTouchHandlers handlers);
