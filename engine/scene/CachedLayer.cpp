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
    // Nothing drawn yet and nothing to draw: the picture is clear as it was made.
    if (children_.empty() && !holdsDrawing_) return;
    const auto composed = renderer_.framesComposed();
    renderer_.render(children_);
    holdsDrawing_ = !children_.empty();
    children_.clear();
    picture_ = renderer_.frameTexture();
    if (picture_) picture_->setFilter(filter_);
    if (renderer_.framesComposed() != composed) findShownTiles();
}

void CachedLayer::findShownTiles() {
    const int columns = (renderer_.width() + kTile - 1) / kTile;
    const int rows = (renderer_.height() + kTile - 1) / kTile;
    const std::vector<PixelRect>& damage = renderer_.damage();
    const bool whole = damage.size() == 1 &&
                       damage[0] == PixelRect{0, 0, renderer_.width(), renderer_.height()};
    if (whole || int(shown_.size()) != columns * rows)
        shown_.assign(std::size_t(columns) * rows, 0);
    const std::uint8_t* pixels = renderer_.data();
    const int stride = renderer_.stride();
    for (const PixelRect& damaged : damage) {
        const int c0 = std::max(0, damaged.x / kTile), r0 = std::max(0, damaged.y / kTile);
        const int c1 = std::min(columns, (damaged.right() + kTile - 1) / kTile);
        const int r1 = std::min(rows, (damaged.bottom() + kTile - 1) / kTile);
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c) {
                // A shown tile stays shown until the picture is composed whole: one that empties
                // draws clear pixels, rather than damaging all of its place in the frame.
                if (shown_[std::size_t(r) * columns + c]) continue;
                const PixelRect tile = PixelRect{c * kTile, r * kTile, kTile, kTile}.intersection(
                    {0, 0, renderer_.width(), renderer_.height()});
                bool any = false;
                for (int y = tile.y; y < tile.bottom() && !any; ++y) {
                    // Premultiplied: a pixel shows something exactly when its word is not 0.
                    const auto* row =
                        reinterpret_cast<const std::uint32_t*>(pixels + std::ptrdiff_t(y) * stride);
                    for (int x = tile.x; x < tile.right(); ++x)
                        if (row[x] != 0) {
                            any = true;
                            break;
                        }
                }
                shown_[std::size_t(r) * columns + c] = any;
            }
    }
    // One draw a shown tile: a tile that fills or empties leaves the others' draws as they were.
    tiles_.clear();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (shown_[std::size_t(r) * columns + c])
                tiles_.push_back(PixelRect{c * kTile, r * kTile, kTile, kTile}.intersection(
                    {0, 0, renderer_.width(), renderer_.height()}));
}

void CachedLayer::render(RenderContext& context, const DrawState& state) const {
    if (!picture_) return;
    const float pw = float(renderer_.width()), ph = float(renderer_.height());
    // Picture pixels (rows top first) onto the area, design y up.
    const AffineTransform pixelsToNode{
        area_.size.width / pw, 0, 0, -area_.size.height / ph, area_.minX(), area_.maxY()};
    const AffineTransform toWorld = state.nodeToWorld.after(pixelsToNode);
    // Only the parts where something was drawn: most of a layer of shadows is clear.
    for (const PixelRect& tile : tiles_)
        context.drawTexture(
            *picture_, Rect(float(tile.x), float(tile.y), float(tile.width), float(tile.height)),
            toWorld, state.color, state.opacity, kBlendAlphaPremultiplied);
}

}  // namespace engine
