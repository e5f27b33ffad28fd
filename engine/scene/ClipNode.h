#pragma once

// Base of the nodes that clip their children. While clipsChildren() holds, the children are drawn
// between this node's beginClip and endClip; otherwise they draw as under a plain node.

#include "engine/render/Drawable.h"
#include "engine/scene/Node.h"

namespace engine {

class ClipNode : public Node, public Drawable {
  public:
    void visit(DrawList& list, const AffineTransform& parentToWorld) override;
    void render(RenderContext&, const DrawState&) const override {}

  protected:
    ClipNode() = default;
    virtual bool clipsChildren() const = 0;
};

}  // namespace engine
