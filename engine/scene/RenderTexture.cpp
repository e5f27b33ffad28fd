// RenderTexture: a render target in design units, scaled without a vertical flip.

#include "engine/scene/RenderTexture.h"

#include <cmath>

#include "engine/base/ContentScale.h"

namespace engine {

RenderTexture::RenderTexture() = default;
RenderTexture::~RenderTexture() = default;

RefPtr<RenderTexture> RenderTexture::create(float width, float height) {
    RefPtr<RenderTexture> target(new RenderTexture());
    if (!target->init() || !target->initWithSize(width, height)) return nullptr;
    return target;
}

bool RenderTexture::initWithSize(float width, float height) {
    float f = contentScaleFactor();
    if (!std::isfinite(f) || f <= 0) f = 1;
    // The negated comparisons refuse NaN as well, and the upper limit is tested before the casts
    // below, since converting a float too large for int is undefined. At scale 1.5 a width of
    // 100.5 gives 150.75, cut to 150 pixels.
    if (!(width > 0) || !(height > 0) || !(width * f <= Image::kMaxSide) ||
        !(height * f <= Image::kMaxSide))
        return false;
    target_ = RenderTarget::create(std::max(1, static_cast<int>(width * f)),
                                   std::max(1, static_cast<int>(height * f)),
                                   AffineTransform::scaling(f, f));
    if (!target_) return false;
    sprite_ = Sprite::createWithTexture(target_->texture());
    if (!sprite_) return false;
    // Shown the right way up: the texture's first row is the target's bottom.
    sprite_->setFlippedY(true);
    // Taken from the texture and not from the arguments, because whole pixels may cover slightly
    // less than the size asked for.
    setContentSize(target_->texture()->contentSize());
    sprite_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(sprite_);
    return true;
}

void RenderTexture::begin() {
    drawing_ = true;
}

void RenderTexture::beginWithClear(const Color4B& color) {
    begin();
    target_->clear(color);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    auto byte = [](float v) {
        // A non-finite channel counts as 0, and 0.5 becomes 128.
        return static_cast<uint8_t>(
            std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255));
    };
    beginWithClear(Color4B(byte(r), byte(g), byte(b), byte(a)));
}

void RenderTexture::clear(const Color4B& color) {
    // Finishes the target itself, so it needs no begin and end around it.
    target_->clear(color);
    target_->finish();
    markDirty();
}

void RenderTexture::drawNode(Node& node) {
    if (!drawing_) return;
    list_.clear();
    // The node is placed in the target as if the target were its parent.
    node.visit(list_, AffineTransform::identity());
    target_->draw(list_);
    // The list is a member reused between calls; emptying it here keeps entries for the drawn
    // nodes from outliving the call.
    list_.clear();
}

void RenderTexture::end() {
    // Without a matching begin there is nothing to finish, so a second end does nothing.
    if (!drawing_) return;
    drawing_ = false;
    target_->finish();
    markDirty();
}

}  // namespace engine
