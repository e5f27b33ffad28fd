// Sprite: construction from files, textures and frames, and the texture-to-quad mapping.

#include "engine/scene/Sprite.h"

#include "engine/io/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {

RefPtr<Sprite> Sprite::create() {
    RefPtr<Sprite> sprite(new Sprite());
    if (!sprite->init()) return nullptr;
    sprite->setAnchorPoint({0.5f, 0.5f});
    return sprite;
}

// An empty path means the file was not found. A null texture from the cache needs no check here,
// since createWithTexture() turns it into a null sprite.
RefPtr<Sprite> Sprite::create(const std::string& filename) {
    const std::string path = FileUtils::shared().fullPathForFilename(filename);
    if (path.empty()) return nullptr;
    return createWithTexture(TextureCache::shared().addImage(path));
}

RefPtr<Sprite> Sprite::createWithTexture(const RefPtr<Texture2D>& texture) {
    if (!texture) return nullptr;
    RefPtr<Sprite> sprite = create();
    if (sprite) sprite->setTexture(texture);
    return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(const RefPtr<Texture2D>& texture,
                                         const Rect& rectInPoints) {
    RefPtr<SpriteFrame> frame = SpriteFrame::create(texture, rectInPoints);
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(const RefPtr<SpriteFrame>& frame) {
    if (!frame) return nullptr;
    RefPtr<Sprite> sprite = create();
    if (sprite) sprite->setSpriteFrame(frame);
    return sprite;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::shared().getSpriteFrameByName(name);
    return frame ? createWithSpriteFrame(RefPtr<SpriteFrame>(frame)) : nullptr;
}

// The setters for texture, rectangle and frame all end here, so the fields describing the picture
// change together. The rectangle's size is that of the upright picture, even when the frame is
// stored rotated. The content size comes from the untrimmed size: 200 pixels at content scale 2
// make 100 units.
bool Sprite::initWithFrame(const RefPtr<Texture2D>& texture, const Rect& rectInPixels, bool rotated,
                           const Vec2& offsetInPixels, const Size& originalSizeInPixels) {
    texture_ = texture;
    rectPixels_ = rectInPixels;
    rotated_ = rotated;
    offsetPixels_ = offsetInPixels;
    originalPixels_ = originalSizeInPixels;
    const float f = texture ? texture->contentScale() : 1.0f;
    setContentSize(originalSizeInPixels / f);
    markDirty();
    return true;
}

void Sprite::setTexture(const RefPtr<Texture2D>& texture) {
    if (!texture) {
        // Clears the rectangle and content size along with the texture, and draw() then adds
        // nothing.
        initWithFrame(nullptr, {}, false, {}, {});
        return;
    }
    const Size px(static_cast<float>(texture->pixelWidth()),
                  static_cast<float>(texture->pixelHeight()));
    initWithFrame(texture, {Vec2(), px}, false, {}, px);
}

// Replaces any rotation and trim offset left by an earlier frame. The rectangle counts from the
// corner of the whole texture, not of that frame.
void Sprite::setTextureRect(const Rect& rectInPoints) {
    if (!texture_) return;
    const float f = texture_->contentScale();
    const Rect px(rectInPoints.origin * f, rectInPoints.size * f);
    initWithFrame(texture_, px, false, {}, px.size);
}

Rect Sprite::getTextureRect() const {
    const float f = texture_ ? texture_->contentScale() : 1.0f;
    return {rectPixels_.origin / f, rectPixels_.size / f};
}

void Sprite::setSpriteFrame(const RefPtr<SpriteFrame>& frame) {
    // Null keeps the current picture, unlike setTexture(), which clears it.
    if (!frame) return;
    initWithFrame(RefPtr<Texture2D>(frame->getTexture()), frame->getRectInPixels(),
                  frame->isRotated(), frame->getOffsetInPixels(), frame->getOriginalSizeInPixels());
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_.get() &&
           frame->getRectInPixels() == rectPixels_;
}

void Sprite::setFlippedX(bool flipped) {
    if (flipped == flipX_) return;
    flipX_ = flipped;
    markDirty();
}

void Sprite::setFlippedY(bool flipped) {
    if (flipped == flipY_) return;
    flipY_ = flipped;
    markDirty();
}

void Sprite::setPlacement(Placement placement) {
    if (placement == placement_) return;
    placement_ = placement;
    markDirty();
}

void Sprite::setBlendFunc(BlendFunc blend) {
    if (blend == blend_) return;
    blend_ = blend;
    markDirty();
}

// Needs a texture. For an upright frame at scale 2 with its rectangle at (10, 20) and 40 x 60
// pixels, w is 20 and h is 30: pixel (10, 20) lands on (0, 30), the top left, and (50, 80) on (20,
// 0), the bottom right. For a rotated frame the texture's y gives the node's x and the texture's x
// gives the node's y.
AffineTransform Sprite::textureToNode() const {
    const float f = texture_->contentScale();
    const float w = rectPixels_.size.width / f, h = rectPixels_.size.height / f;
    const float rx = rectPixels_.minX(), ry = rectPixels_.minY();
    // Texture pixels (y down) onto the quad (0..w, 0..h, y up). A rotated frame is stored turned
    // a quarter clockwise: its rows run down the texture's columns.
    AffineTransform base = rotated_ ? AffineTransform{0, 1 / f, 1 / f, 0, -ry / f, -rx / f}
                                    : AffineTransform{1 / f, 0, 0, -1 / f, -rx / f, h + ry / f};
    // Maps x to w - x, so the quad still spans 0 to w: with w 20, x 5 goes to 15.
    if (flipX_) base = AffineTransform{-1, 0, 0, 1, w, 0}.after(base);
    if (flipY_) base = AffineTransform{1, 0, 0, -1, 0, h}.after(base);
    // A trimmed frame sits at its offset from the centre of the untrimmed size.
    const Size original = originalPixels_ / f;
    // At scale 1, an original width of 100, a trimmed width of 60 and an offset of 10 give 20 + 10
    // = 30 as the left edge.
    const float ox = (original.width - w) / 2 + offsetPixels_.x / f;
    const float oy = (original.height - h) / 2 + offsetPixels_.y / f;
    return AffineTransform::translation(ox, oy).after(base);
}

void Sprite::draw(DrawList& list, const DrawState& state) {
    if (texture_ && rectPixels_.size.width > 0 && rectPixels_.size.height > 0)
        list.addDraw(this, state);
}

void Sprite::render(RenderContext& context, const DrawState& state) const {
    if (!texture_) return;
    // The area in the texture has its sides swapped for a rotated frame: a 40 x 60 picture
    // occupies 60 x 40 pixels there.
    const Rect stored =
        rotated_ ? Rect(rectPixels_.origin, {rectPixels_.size.height, rectPixels_.size.width})
                 : rectPixels_;
    // Transforms apply from right to left: texture pixels to node coordinates first, then to the
    // world.
    context.drawTexture(*texture_, stored, state.nodeToWorld.after(textureToNode()), state.color,
                        state.opacity, blend_, placement_);
}

}  // namespace engine
