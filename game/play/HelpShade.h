#pragma once

// The dark cover of a help page with a hole in the shape of a sprite frame, for the control that
// shows through. Built once: four dark rectangles on whole screen pixels around the hole's box
// and one small picture of the dark inside that box, where the frame's alpha is at most the
// threshold. No frame then needs a full-screen layer and mask, and the hole's edge is the one a
// stencil of that frame would cut.

#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

namespace play {

// A node of the visible size; null when the frame cannot be read as an untrimmed, unrotated
// frame (the caller then needs another way to cut its hole).
engine::RefPtr<engine::Node> createShadeWithHole(const engine::Size& visible, engine::Color4B shade,
                                                 const std::string& holeFrame,
                                                 engine::Vec2 holeCentre, float alphaThreshold);

}  // namespace play
