#pragma once

// The frame renderer: composes a frame's draw list into a premultiplied ARGB32 frame buffer of
// the frame size, with the design area stretched over the whole frame (design y up, buffer rows
// top first). A window backend presents the buffer as it is; headless runs read it back.
//
// The buffer is reused from frame to frame and reallocated only when the frame size changes.
// Each frame is compared with the one before it: only the damaged rectangles (the old and new
// bounds of whatever was added, removed, moved, reordered or drawn differently) are cleared and
// composed again, and a frame that changed nothing composes nothing. damage() names the
// rectangles of the last frame, for a window to present only those. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/PixelRect.h"
#include "engine/render/RenderContext.h"

struct _cairo_surface;

namespace engine {
class Texture2D;
}

namespace engine {

namespace detail {
class CairoCanvas;
struct FrameRecord;
}  // namespace detail

class Renderer final : public FrameRenderer {
  public:
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Allocates the frame buffer (cleared to the clear colour); false, keeping the old buffer,
    // for a side outside 1..Image::kMaxSide.
    bool setFrameSize(int width, int height);
    // The design area that the draw lists use; a non-positive side means "the frame size".
    void setDesignSize(const Size& designSize);
    void setClearColor(const Color4B& color);

    // FrameRenderer: resizes the buffer to the frame when it changed, then composes the list.
    void render(const DrawList& list, const FrameInfo& info) override;
    // Composes what `list` changed against the last frame, with the current frame and design
    // sizes.
    void render(const DrawList& list);
    // The rectangles of the buffer that the last frame composed (the whole buffer after a size
    // change or a direct drawing); empty when it came out the same as the one before. They may
    // overlap.
    const std::vector<PixelRect>& damage() const { return damage_; }
    // Composes the next frame whole, e.g. when the buffer's pixels were touched from outside.
    void invalidate() { composeWhole_ = true; }
    // Composes every frame whole, as a reference that damage tracking is checked against.
    void setDamageTracking(bool on) { tracking_ = on; }
    // Whether scaled draws that stay put keep a copy at their device size between frames (on by
    // default): right for a frame composed many times a second, wasted on one composed rarely.
    void setCachePlacedCopies(bool on);

    // The frame buffer as a texture sharing its pixels, to draw the frame elsewhere: every
    // composed frame renews its content id and names the damage as what changed. A size change
    // makes a new texture.
    const RefPtr<Texture2D>& frameTexture();

    // For drawing without a draw list (tests, tools): clears the buffer and hands out the
    // context; endFrame() finishes the frame so the buffer can be read.
    RenderContext& beginFrame();
    void endFrame();

    // ---- the frame buffer
    const std::uint8_t* data() const;
    int stride() const;
    int width() const { return width_; }
    int height() const { return height_; }
    // Premultiplied ARGB of pixel (x, y), y from the top row; 0 outside the frame.
    std::uint32_t pixelAt(int x, int y) const;
    // A copy of the frame, e.g. for a screenshot.
    Image toImage() const;
    // Frames that composed something (a frame that changed nothing is not counted).
    unsigned long long framesComposed() const { return frames_; }

  private:
    AffineTransform designToFrame() const;
    PixelRect frameRect() const { return {0, 0, width_, height_}; }

    _cairo_surface* surface_ = nullptr;
    std::unique_ptr<detail::CairoCanvas> canvas_;
    int width_ = 0, height_ = 0;
    Size designSize_;
    Color4B clearColor_{0, 0, 0, 255};
    unsigned long long frames_ = 0;
    // The last frame as drawn, and the one being recorded.
    std::unique_ptr<detail::FrameRecord> shown_, next_;
    std::vector<PixelRect> damage_;
    RefPtr<Texture2D> frameTexture_;
    bool cachePlaced_ = true;
    bool composeWhole_ = true;
    bool tracking_ = true;
};

}  // namespace engine
