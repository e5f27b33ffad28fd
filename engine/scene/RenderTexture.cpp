// RenderTexture: a canvas on a texture's surface, design units scaled without a vertical flip.

#include "engine/scene/RenderTexture.h"

#include <cmath>

#include "engine/base/ContentScale.h"
#include "engine/render/detail/CairoCanvas.h"
#include "engine/render/detail/TextureSurface.h"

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
    if (!(width > 0) || !(height > 0) || !(width * f <= Image::kMaxSide) ||
        !(height * f <= Image::kMaxSide))
        return false;
    texture_ = Texture2D::createBlank(std::max(1, static_cast<int>(width * f)),
                                      std::max(1, static_cast<int>(height * f)));
    if (!texture_) return false;
    canvas_ = std::make_unique<detail::CairoCanvas>(detail::textureSurface(*texture_),
                                                    AffineTransform::scaling(f, f));
    sprite_ = Sprite::createWithTexture(texture_);
    if (!sprite_) return false;
    // Shown the right way up: the texture's first row is the target's bottom.
    sprite_->setFlippedY(true);
    setContentSize(texture_->contentSize());
    sprite_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(sprite_);
    return true;
}

void RenderTexture::begin() {
    drawing_ = true;
}

void RenderTexture::beginWithClear(const Color4B& color) {
    begin();
    canvas_->clear(color);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    auto byte = [](float v) {
        return static_cast<uint8_t>(
            std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255));
    };
    beginWithClear(Color4B(byte(r), byte(g), byte(b), byte(a)));
}

void RenderTexture::clear(const Color4B& color) {
    canvas_->clear(color);
    canvas_->finish();
    detail::bumpTextureContentEpoch();
    markDirty();
}

void RenderTexture::drawNode(Node& node) {
    if (!drawing_) return;
    list_.clear();
    // The node is placed in the target as if the target were its parent.
    node.visit(list_, AffineTransform::identity());
    canvas_->drawList(list_);
    list_.clear();
}

void RenderTexture::end() {
    if (!drawing_) return;
    drawing_ = false;
    canvas_->finish();
    detail::bumpTextureContentEpoch();
    markDirty();
}

}  // namespace engine
