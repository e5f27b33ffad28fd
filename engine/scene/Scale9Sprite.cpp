// Scale9Sprite: nine texture rectangles, each mapped onto its cell of the preferred size.

#include "engine/scene/Scale9Sprite.h"

#include <algorithm>

#include "engine/io/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {

RefPtr<Scale9Sprite> Scale9Sprite::create(const std::string& filename, const Rect& capInsets) {
    const std::string path = FileUtils::shared().fullPathForFilename(filename);
    if (path.empty()) return nullptr;
    RefPtr<Texture2D> texture = TextureCache::shared().addImage(path);
    if (!texture) return nullptr;
    // The whole texture becomes one frame, so pictures from files and from the frame cache share
    // the same set-up.
    return createWithSpriteFrame(SpriteFrame::create(texture, {Vec2(), texture->contentSize()}),
                                 capInsets);
}

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrameName(const std::string& name,
                                                             const Rect& capInsets) {
    return createWithSpriteFrame(
        RefPtr<SpriteFrame>(SpriteFrameCache::shared().getSpriteFrameByName(name)), capInsets);
}

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrame(const RefPtr<SpriteFrame>& frame,
                                                         const Rect& capInsets) {
    if (!frame) return nullptr;
    RefPtr<Scale9Sprite> sprite(new Scale9Sprite());
    if (!sprite->init()) return nullptr;
    // The frame must be set before the insets, because setCapInsets measures them against its
    // size.
    sprite->frame_ = frame;
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setCapInsets(capInsets);
    // Starts at the picture's own size, where the corners fit and nothing is stretched yet.
    sprite->setContentSize(frame->getRect().size);
    return sprite;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    const Size size = frame_->getRect().size;
    Rect r = capInsets;
    // The insets are the stretchable middle, measured from the picture's top left corner. An empty
    // rectangle, one that reaches outside the picture or one with NaN in it gives way to the
    // middle third: a 90 by 60 picture gets 30, 20, 30, 20.
    const bool usable = r.size.width > 0 && r.size.height > 0 && r.minX() >= 0 && r.minY() >= 0 &&
                        r.maxX() <= size.width && r.maxY() <= size.height;
    if (!usable) r = {size.width / 3, size.height / 3, size.width / 3, size.height / 3};
    if (r == insets_) return;
    insets_ = r;
    markDirty();
}

void Scale9Sprite::draw(DrawList& list, const DrawState& state) {
    if (getContentSize().width > 0 && getContentSize().height > 0) list.addDraw(this, state);
}

void Scale9Sprite::render(RenderContext& context, const DrawState& state) const {
    const Texture2D& texture = *frame_->getTexture();
    const float f = texture.contentScale();
    const Rect frame = frame_->getRectInPixels();
    const Size picture = frame_->getRect().size;
    const Size target = getContentSize();

    // Source columns and rows in texture pixels (rows top first), target ones in design units
    // (rows bottom first). Corners shrink together when the target is too small for them.
    const float left = insets_.minX(), right = picture.width - insets_.maxX();
    const float top = insets_.minY(), bottom = picture.height - insets_.maxY();
    // Left and right corners of 20 each in a target 30 wide give a factor of 0.75, so each takes
    // 15 and the middle column vanishes. The small minimum avoids a division by zero when the
    // insets leave no corners.
    const float fitX = std::min(1.0f, target.width / std::max(left + right, 1e-6f));
    const float fitY = std::min(1.0f, target.height / std::max(top + bottom, 1e-6f));
    // Insets are in design units, so the texture's content scale turns them into pixels before the
    // frame's place in the texture is added.
    const float srcX[4] = {frame.minX(), frame.minX() + left * f, frame.minX() + insets_.maxX() * f,
                           frame.maxX()};
    const float srcY[4] = {frame.minY(), frame.minY() + top * f, frame.minY() + insets_.maxY() * f,
                           frame.maxY()};
    const float dstX[4] = {0, left * fitX, target.width - right * fitX, target.width};
    // Runs from the target's height down to 0, so that index 0 is the top row here as it is in
    // srcY.
    const float dstY[4] = {target.height, target.height - top * fitY, bottom * fitY, 0};

    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const float sw = srcX[col + 1] - srcX[col], sh = srcY[row + 1] - srcY[row];
            const float dw = dstX[col + 1] - dstX[col], dh = dstY[row] - dstY[row + 1];
            // Insets that touch an edge leave an empty row or column, and a small target squeezes
            // out the middle. Skipping those cells also keeps the divisions below away from zero.
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
            // Texture pixel (u, v) -> cell point, v downwards onto y upwards.
            const AffineTransform cell{dw / sw,
                                       0,
                                       0,
                                       -dh / sh,
                                       dstX[col] - srcX[col] * dw / sw,
                                       dstY[row] + srcY[row] * dh / sh};
            // The cell mapping runs first, then the node's transform. For a column from pixel 10
            // to 30 shown at 20 to 80, the scale is 3 and the shift -10, so pixel 10 lands on 20
            // and pixel 30 on 80.
            context.drawTexture(texture, {srcX[col], srcY[row], sw, sh},
                                state.nodeToWorld.after(cell), state.color, state.opacity,
                                kBlendAlphaPremultiplied);
        }
}

}  // namespace engine
