#pragma once

// An offscreen target in design units at the content scale (pixel size = design size x content
// scale factor, truncated, at least 1). Between begin and end, nodes drawn into it are composed
// onto its texture with their own transforms, design y up onto rows from the top of the texture:
// rows are stored bottom-up, so what is drawn flipped vertically comes out upright in the
// texture. The node itself shows the texture through a sprite child, the right way up.

#include <memory>

#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class RenderTexture : public Node {
  public:
    // Null for a size that is not positive or too large.
    static RefPtr<RenderTexture> create(float width, float height);

    // Starts drawing; beginWithClear first replaces every pixel with the colour (straight alpha).
    void begin();
    void beginWithClear(const Color4B& color);
    void beginWithClear(float r, float g, float b, float a);
    // Draws `node` and its subtree as a frame would, positioned in the target's design units.
    // Ignored outside begin / end.
    void drawNode(Node& node);
    void end();
    void clear(const Color4B& color);

    // The pixels, shared: later drawing changes what holders of the texture show.
    Texture2D* getTexture() const { return target_->texture().get(); }
    Sprite* getSprite() const { return sprite_.get(); }
    void setAntialiased(bool on) { target_->texture()->setAntialiased(on); }

  protected:
    RenderTexture();
    ~RenderTexture() override;
    bool initWithSize(float width, float height);

  private:
    std::unique_ptr<RenderTarget> target_;
    RefPtr<Sprite> sprite_;
    DrawList list_;
    bool drawing_ = false;
};

}  // namespace engine
