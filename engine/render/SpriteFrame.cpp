/*
 * Builds descriptions of single pictures inside a texture and refuses rectangles that the texture
 * cannot hold. The overload taking points scales its rectangle by the texture's content scale and
 * hands it to the pixel overload, which does the checks and fills the frame; getRect() divides by
 * the same scale to return to points. Both overloads give null without a texture, so getRect() can
 * use texture_ unchecked.
 */
#include "engine/render/SpriteFrame.h"

#include <cmath>

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(const RefPtr<Texture2D>& texture, const Rect& rectInPixels,
                                        bool rotated, const Vec2& offsetInPixels,
                                        const Size& originalSizeInPixels) {
    if (!texture) return nullptr;
    // The rectangle has the size as shown, so a rotated 30 x 10 picture takes up 10 x 30 texture
    // pixels, and the bounds are tested with those swapped sides.
    const float storedW = rotated ? rectInPixels.size.height : rectInPixels.size.width;
    const float storedH = rotated ? rectInPixels.size.width : rectInPixels.size.height;
    // Negated tests also refuse NaN.
    if (!(rectInPixels.minX() >= 0) || !(rectInPixels.minY() >= 0) || !(storedW > 0) ||
        !(storedH > 0) || !(rectInPixels.minX() + storedW <= texture->pixelWidth()) ||
        !(rectInPixels.minY() + storedH <= texture->pixelHeight()))
        return nullptr;
    if (!std::isfinite(offsetInPixels.x) || !std::isfinite(offsetInPixels.y)) return nullptr;
    RefPtr<SpriteFrame> frame(new SpriteFrame());
    frame->texture_ = texture;
    frame->rect_ = rectInPixels;
    frame->rotated_ = rotated;
    frame->offset_ = offsetInPixels;
    // A missing or too small source size means "not trimmed".
    frame->originalSize_ = originalSizeInPixels.width >= rectInPixels.size.width &&
                                   originalSizeInPixels.height >= rectInPixels.size.height &&
                                   std::isfinite(originalSizeInPixels.width) &&
                                   std::isfinite(originalSizeInPixels.height)
                               ? originalSizeInPixels
                               : rectInPixels.size;
    return frame;
}

RefPtr<SpriteFrame> SpriteFrame::create(const RefPtr<Texture2D>& texture,
                                        const Rect& rectInPoints) {
    // Tested here as well, because the scale is read from the texture before the other overload
    // runs.
    if (!texture) return nullptr;
    const float f = texture->contentScale();
    // At a content scale of 2, a 20 x 8 point rectangle at (10, 5) becomes 40 x 16 pixels at (20,
    // 10).
    const Rect px(rectInPoints.origin * f, rectInPoints.size * f);
    return create(texture, px, false, {}, px.size);
}

Rect SpriteFrame::getRect() const {
    const float f = texture_->contentScale();
    return {rect_.origin / f, rect_.size / f};
}

}  // namespace engine
