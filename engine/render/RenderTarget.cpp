// RenderTarget: a cairo canvas on the texture's own surface.

#include "engine/render/RenderTarget.h"

#include "engine/render/detail/CairoCanvas.h"
#include "engine/render/detail/TextureSurface.h"

namespace engine {

std::unique_ptr<RenderTarget> RenderTarget::create(int width, int height,
                                                   const AffineTransform& worldToPixels) {
    RefPtr<Texture2D> texture = Texture2D::createBlank(width, height);
    if (!texture) return nullptr;
    // make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<RenderTarget>(new RenderTarget(std::move(texture), worldToPixels));
}

// The canvas draws on the surface of texture_, so texture_ must stay declared before canvas_: it
// is then built first and destroyed last.
RenderTarget::RenderTarget(RefPtr<Texture2D> texture, const AffineTransform& worldToPixels)
    : texture_(std::move(texture)),
      canvas_(std::make_unique<detail::CairoCanvas>(detail::textureSurface(*texture_),
                                                    worldToPixels)) {}

// Defined here because the header only forward-declares CairoCanvas, and unique_ptr needs the full
// type to delete it.
RenderTarget::~RenderTarget() = default;

void RenderTarget::clear(const Color4B& color) {
    canvas_->clear(color);
}

void RenderTarget::draw(const DrawList& list) {
    canvas_->drawList(list);
}

// The canvas finishes before the texture is marked, so copies made afterwards see the completed
// batch.
void RenderTarget::finish() {
    canvas_->finish();
    // Only this texture changed: copies of every other one stay good.
    detail::TextureSurfaceAccess::markContentChanged(*texture_);
}

}  // namespace engine
