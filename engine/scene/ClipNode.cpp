/*
 * Puts the children's draws between a clip push and pop that carry this node's world transform; an
 * invisible node adds neither children nor clip to the list.
 */
#include "engine/scene/ClipNode.h"

namespace engine {

void ClipNode::visit(DrawList& list, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!clipsChildren()) {
        Node::visit(list, parentToWorld);
        return;
    }
    list.pushClip(this, {parentToWorld.after(getNodeToParentTransform()), getDisplayedOpacity(),
                         getDisplayedColor()});
    Node::visit(list, parentToWorld);
    list.popClip();
}

}  // namespace engine
