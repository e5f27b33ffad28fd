#pragma once

// The taps of the game scene's menus and dialogs: a swallowing single-touch listener on a node
// that takes a touch beginning inside the visible node while `active` holds, and calls `ended`
// when that touch ends inside it (`began`, if given, when it is taken).

#include <functional>

#include "engine/event/Touch.h"
#include "engine/scene/Node.h"

namespace play {

void listenForTaps(engine::Node* node, std::function<bool()> active,
                   std::function<void(engine::Node*, engine::Touch*)> ended,
                   std::function<void(engine::Touch*)> began = {});

}  // namespace play
