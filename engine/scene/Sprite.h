#pragma once

// A textured quad: a whole texture, a rectangle of one (in the texture's design units), or a
// sprite frame of a sheet. The displayed colour multiplies the texture and the displayed opacity
// scales it; the blend function says how it meets what is below. The content size is the
// rectangle's (untrimmed) size.

#include <string>

#include "engine/render/BlendFunc.h"
#include "engine/render/Drawable.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node, public Drawable {
  public:
    // An empty sprite that draws nothing until it gets a texture.
    static RefPtr<Sprite> create();
    // A file found through FileUtils, loaded through the TextureCache; null when unreadable.
    static RefPtr<Sprite> create(const std::string& filename);
    static RefPtr<Sprite> createWithTexture(const RefPtr<Texture2D>& texture);
    static RefPtr<Sprite> createWithTexture(const RefPtr<Texture2D>& texture,
                                            const Rect& rectInPoints);
    static RefPtr<Sprite> createWithSpriteFrame(const RefPtr<SpriteFrame>& frame);
    // From the SpriteFrameCache; null for an unknown name.
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& name);

    // Shows the whole texture (or nothing for null).
    void setTexture(const RefPtr<Texture2D>& texture);
    Texture2D* getTexture() const { return texture_.get(); }
    // A rectangle of the current texture, in its design units; sets the content size.
    void setTextureRect(const Rect& rectInPoints);
    Rect getTextureRect() const;
    void setSpriteFrame(const RefPtr<SpriteFrame>& frame);
    // Whether the sprite shows `frame` (same texture and rectangle).
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void setBlendFunc(BlendFunc blend);
    BlendFunc getBlendFunc() const { return blend_; }
    // Where the texture lands on the frame's pixels (exactly, by default): whole pixels suit a
    // sprite that moves every frame, e.g. under a finger.
    void setPlacement(Placement placement);
    Placement getPlacement() const { return placement_; }

    void draw(DrawList& list, const DrawState& state) override;
    void render(RenderContext& context, const DrawState& state) const override;

  protected:
    Sprite() = default;
    bool initWithFrame(const RefPtr<Texture2D>& texture, const Rect& rectInPixels, bool rotated,
                       const Vec2& offsetInPixels, const Size& originalSizeInPixels);
    // Maps texture pixels to the node's own coordinates.
    AffineTransform textureToNode() const;

  private:
    RefPtr<Texture2D> texture_;
    Rect rectPixels_;
    bool rotated_ = false;
    Vec2 offsetPixels_;
    Size originalPixels_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_ = kBlendAlphaPremultiplied;
    Placement placement_ = Placement::Exact;
};

}  // namespace engine
