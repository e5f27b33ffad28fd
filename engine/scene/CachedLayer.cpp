// CachedLayer: the children's own frame, composed with damage tracking, shown as a texture.

#include "engine/scene/CachedLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture2D.h"

namespace engine {

RefPtr<CachedLayer> CachedLayer::create(const Rect& area, float pixelsPerUnit,
                                        long long maxPixels) {
    RefPtr<CachedLayer> layer(new CachedLayer());
    if (!layer->init() || !layer->initWithArea(area, pixelsPerUnit, maxPixels)) return nullptr;
    return layer;
}

bool CachedLayer::initWithArea(const Rect& area, float pixelsPerUnit, long long maxPixels) {
    area_ = area;
    pixelsPerUnit_ = pixelsPerUnit;
    maxPixels_ = std::max(1LL, maxPixels);
    renderer_.setClearColor({0, 0, 0, 0});
    // Composed only when a child changes: a copy kept for the next frame would rarely serve.
    renderer_.setCachePlacedCopies(false);
    resize();
    return true;
}

void CachedLayer::setArea(const Rect& area) {
    if (area == area_) return;
    area_ = area;
    resize();
    markDirty();
}

void CachedLayer::setPixelsPerUnit(float pixelsPerUnit) {
    if (pixelsPerUnit == pixelsPerUnit_) return;
    pixelsPerUnit_ = pixelsPerUnit;
    resize();
    markDirty();
}

void CachedLayer::setFilter(TextureFilter filter) {
    if (filter == filter_) return;
    filter_ = filter;
    // The filter is no child's change: the frame is drawn again for it.
    markDirty();
}

bool CachedLayer::resize() {
    const float w = area_.size.width, h = area_.size.height;
    usable_ = false;
    if (!(w > 0) || !(h > 0) || !std::isfinite(w * h) || !(pixelsPerUnit_ > 0) ||
        !std::isfinite(pixelsPerUnit_))
        return false;
    double ppu = pixelsPerUnit_;
    const double pixels = double(w) * h * ppu * ppu;
    if (pixels > double(maxPixels_)) ppu *= std::sqrt(double(maxPixels_) / pixels);
    const auto side = [&](float units) {
        return int(std::clamp(std::ceil(double(units) * ppu), 1.0, double(Image::kMaxSide)));
    };
    usable_ = renderer_.setFrameSize(side(w), side(h));
    if (usable_) renderer_.setDesignSize(area_.size);
    return usable_;
}

void CachedLayer::visit(DrawList& list, const AffineTransform& parentToWorld) {
    if (!isVisible() || !usable_) return;
    compose();
    list.addDraw(this, {parentToWorld.after(getNodeToParentTransform()), getDisplayedOpacity(),
                        getDisplayedColor()});
}

void CachedLayer::compose() {
    children_.clear();
    // The children in the area's own coordinates, its bottom-left at the origin.
    const AffineTransform toArea = AffineTransform::translation(-area_.minX(), -area_.minY());
    visitChildren(children_, toArea);
    renderer_.render(children_);
    children_.clear();
    picture_ = renderer_.frameTexture();
    if (picture_) picture_->setFilter(filter_);
}

void CachedLayer::render(RenderContext& context, const DrawState& state) const {
    if (!picture_) return;
    const float pw = float(renderer_.width()), ph = float(renderer_.height());
    // Picture pixels (rows top first) onto the area, design y up.
    const AffineTransform pixelsToNode{
        area_.size.width / pw, 0, 0, -area_.size.height / ph, area_.minX(), area_.maxY()};
    context.drawTexture(*picture_, Rect(0, 0, pw, ph), state.nodeToWorld.after(pixelsToNode),
                        state.color, state.opacity, kBlendAlphaPremultiplied);
}

}  // namespace engine
