#pragma once

// The frame as a flat, ordered list of drawing commands. Node::visit fills it in back-to-front
// order; a frame renderer walks it once. Node pointers are valid only while the list is being
// rendered: the tree must not change between visit and render. Each command also carries the
// issuing node's Drawable side, taken where the node records itself, so that the renderer calls
// back without knowing the scene graph.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"

namespace engine {

class Drawable;
class Node;

// What a node needs to draw itself: where (world transform in design units) and how (colour and
// opacity after cascading from its parents).
struct DrawState {
    AffineTransform nodeToWorld;
    uint8_t opacity = 255;
    Color3B color;
};

struct DrawCommand {
    enum class Kind : uint8_t {
        Draw,       // node draws its content with state
        PushClip,   // node's clip shape (a rectangle or a stencil) bounds the following commands
        PopClip,    // ends the innermost PushClip
        PushGroup,  // a render-state scope owned by node (e.g. a render target or a blend mode)
        PopGroup,   // ends the innermost PushGroup
    };
    Kind kind = Kind::Draw;
    const Node* node = nullptr;
    const Drawable* drawable = nullptr;  // null for a node that does not draw
    DrawState state;
};

class DrawList {
  public:
    // `node` is the issuing node as its own class (normally `this`), so that its Drawable side
    // is known here.
    template <class N>
    void addDraw(const N* node, const DrawState& state) {
        commands_.push_back({DrawCommand::Kind::Draw, node, drawableOf(node), state});
    }
    template <class N>
    void pushClip(const N* node, const DrawState& state) {
        commands_.push_back({DrawCommand::Kind::PushClip, node, drawableOf(node), state});
    }
    void popClip() { commands_.push_back({DrawCommand::Kind::PopClip, nullptr, nullptr, {}}); }
    template <class N>
    void pushGroup(const N* node, const DrawState& state) {
        commands_.push_back({DrawCommand::Kind::PushGroup, node, drawableOf(node), state});
    }
    void popGroup() { commands_.push_back({DrawCommand::Kind::PopGroup, nullptr, nullptr, {}}); }

    const std::vector<DrawCommand>& commands() const { return commands_; }
    bool empty() const { return commands_.empty(); }
    std::size_t size() const { return commands_.size(); }
    // Keeps the capacity, so that a list reused every frame stops allocating.
    void clear() { commands_.clear(); }

  private:
    template <class N>
    static const Drawable* drawableOf(const N* node) {
        if constexpr (std::is_base_of_v<Drawable, N>)
            return node;
        else
            return nullptr;
    }

    std::vector<DrawCommand> commands_;
};

}  // namespace engine
