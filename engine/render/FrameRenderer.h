#pragma once

// Turns a frame's draw list into pixels. The Director hands every composed frame to the renderer
// installed on it; with none installed, frames are composed and dropped.

#include "engine/base/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

struct FrameInfo {
    Size designSize;  // the draw list's coordinate space
    Size frameSize;   // pixels of the target
    float contentScale = 1;
    unsigned long long frameNumber = 0;
};

class FrameRenderer {
  public:
    virtual ~FrameRenderer() = default;
    virtual void render(const DrawList& list, const FrameInfo& info) = 0;
};

}  // namespace engine
