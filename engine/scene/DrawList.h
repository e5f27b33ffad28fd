#pragma once

// The frame as a flat, ordered list of drawing commands. Node::visit fills it in back-to-front
// order; a frame renderer walks it once. Node pointers are valid only while the list is being
// rendered: the tree must not change between visit and render.

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"

namespace engine {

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
    DrawState state;
};

class DrawList {
  public:
    void addDraw(const Node* node, const DrawState& state) {
        commands_.push_back({DrawCommand::Kind::Draw, node, state});
    }
    void pushClip(const Node* node, const DrawState& state) {
        commands_.push_back({DrawCommand::Kind::PushClip, node, state});
    }
    void popClip() { commands_.push_back({DrawCommand::Kind::PopClip, nullptr, {}}); }
    void pushGroup(const Node* node, const DrawState& state) {
        commands_.push_back({DrawCommand::Kind::PushGroup, node, state});
    }
    void popGroup() { commands_.push_back({DrawCommand::Kind::PopGroup, nullptr, {}}); }

    const std::vector<DrawCommand>& commands() const { return commands_; }
    bool empty() const { return commands_.empty(); }
    std::size_t size() const { return commands_.size(); }
    // Keeps the capacity, so that a list reused every frame stops allocating.
    void clear() { commands_.clear(); }

  private:
    std::vector<DrawCommand> commands_;
};

}  // namespace engine
