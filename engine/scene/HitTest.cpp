/*
 * Maps the world point back into node space and compares it there, edges included.
 */
#include "engine/scene/HitTest.h"

namespace engine {

bool containsWorldPoint(const Node& node, Vec2 worldPoint) {
    const AffineTransform toWorld = node.getNodeToWorldTransform();
    // A zero determinant means no inverse exists.
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) return false;
    const Vec2 p = node.convertToNodeSpace(worldPoint);
    const Size& size = node.getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

}  // namespace engine
