#pragma once

// One picture inside a texture: its rectangle in texture pixels, whether it is stored turned a
// quarter clockwise, and, for a trimmed picture, its offset and untrimmed size.

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
  public:
    // `rectInPixels` is the picture's size as shown (for a rotated frame the texture holds it
    // height-wide); the offset is from the untrimmed centre, y up. Null without a texture or for
    // a rectangle that is empty or reaches outside the texture.
    static RefPtr<SpriteFrame> create(const RefPtr<Texture2D>& texture, const Rect& rectInPixels,
                                      bool rotated, const Vec2& offsetInPixels,
                                      const Size& originalSizeInPixels);
    // The whole rectangle, untrimmed; in design units (points) of the texture.
    static RefPtr<SpriteFrame> create(const RefPtr<Texture2D>& texture, const Rect& rectInPoints);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRectInPixels() const { return rect_; }
    Rect getRect() const;
    bool isRotated() const { return rotated_; }
    const Vec2& getOffsetInPixels() const { return offset_; }
    const Size& getOriginalSizeInPixels() const { return originalSize_; }
    Size getOriginalSize() const { return originalSize_ / texture_->contentScale(); }

  private:
    SpriteFrame() = default;
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
