// Walking a draw list: each command goes back to the drawable node that issued it.

#include "engine/render/RenderContext.h"

#include <cmath>
#include <vector>

#include "engine/render/Drawable.h"

namespace engine {

AffineTransform RenderContext::placeOnDevice(AffineTransform toDevice, Placement placement) {
    if (placement == Placement::WholePixels && std::isfinite(toDevice.tx) &&
        std::isfinite(toDevice.ty)) {
        toDevice.tx = std::round(toDevice.tx);
        toDevice.ty = std::round(toDevice.ty);
    }
    return toDevice;
}

void RenderContext::drawList(const DrawList& list) {
    struct Open {
        const Drawable* drawable;
        const DrawState* state;
    };
    // Scopes still open; a pop without its push is ignored, and an unmatched push is closed by the
    // backend at the end of the frame.
    std::vector<Open> clips, groups;
    for (const DrawCommand& command : list.commands()) {
        const Drawable* drawable = command.drawable;
        switch (command.kind) {
            case DrawCommand::Kind::Draw:
                if (drawable) drawable->render(*this, command.state);
                break;
            case DrawCommand::Kind::PushClip:
                clips.push_back({drawable, &command.state});
                if (drawable) drawable->beginClip(*this, command.state);
                break;
            case DrawCommand::Kind::PopClip:
                if (clips.empty()) break;
                if (clips.back().drawable)
                    clips.back().drawable->endClip(*this, *clips.back().state);
                clips.pop_back();
                break;
            case DrawCommand::Kind::PushGroup:
                groups.push_back({drawable, &command.state});
                if (drawable) drawable->beginGroup(*this, command.state);
                break;
            case DrawCommand::Kind::PopGroup:
                if (groups.empty()) break;
                if (groups.back().drawable)
                    groups.back().drawable->endGroup(*this, *groups.back().state);
                groups.pop_back();
                break;
        }
    }
}

}  // namespace engine
