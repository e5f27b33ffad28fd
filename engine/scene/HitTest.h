#pragma once

// The one hit-test of the scene graph: whether a point in world coordinates falls inside a
// node's own content rectangle (0, 0, width, height), through every transform above it. A node
// scaled to nothing anywhere up its chain (a closed dialog box) covers no point at all.

#include "engine/base/Math.h"
#include "engine/scene/Node.h"

namespace engine {

bool containsWorldPoint(const Node& node, Vec2 worldPoint);

}  // namespace engine
