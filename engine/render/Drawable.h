#pragma once

// What a node that draws implements, next to Node, for the renderer to call back: the draw list
// records which node issued a command, and the renderer asks that node to carry it out.
//
//   Draw      -> render()
//   PushClip  -> beginClip(), and the matching PopClip -> endClip() with the same state
//   PushGroup -> beginGroup(), and the matching PopGroup -> endGroup()

#include "engine/render/DrawList.h"
#include "engine/render/RenderContext.h"

namespace engine {

class Drawable {
  public:
    virtual void render(RenderContext& context, const DrawState& state) const = 0;
    virtual void beginClip(RenderContext&, const DrawState&) const {}
    virtual void endClip(RenderContext&, const DrawState&) const {}
    virtual void beginGroup(RenderContext&, const DrawState&) const {}
    virtual void endGroup(RenderContext&, const DrawState&) const {}

  protected:
    // Owned and destroyed as nodes, never through this interface.
    ~Drawable() = default;
};

}  // namespace engine
