#pragma once

// A node whose children are composed into a picture of their own, drawn into the frame as one
// quad. The picture is composed again only where a child changed (as the frame is), and the frame
// then composes only those pixels again: many still things under moving ones (the shadows of
// the pieces at rest on a board) cost one draw per frame instead of one each.
//
// The picture covers `area` of the node's own coordinates at `pixelsPerUnit`; what the children
// draw outside it is not shown. The resolution is kept to at most `maxPixels` pixels in all, so
// that a zoom far in shows the picture scaled rather than one too large to keep.

#include <cstdint>
#include <vector>

#include "engine/render/Drawable.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class CachedLayer : public Node, public Drawable {
  public:
    static RefPtr<CachedLayer> create(const Rect& area, float pixelsPerUnit, long long maxPixels);

    // A new area or resolution composes the picture whole at the next frame.
    void setArea(const Rect& area);
    void setPixelsPerUnit(float pixelsPerUnit);
    const Rect& getArea() const { return area_; }
    // Whether `box` (in the node's coordinates) lies wholly inside the area.
    bool covers(const Rect& box) const {
        return box.minX() >= area_.minX() && box.minY() >= area_.minY() &&
               box.maxX() <= area_.maxX() && box.maxY() <= area_.maxY();
    }
    // How the picture is sampled when shown scaled (linear by default).
    void setFilter(TextureFilter filter);
    // The picture's pixel size after the limit.
    int pixelWidth() const { return renderer_.width(); }
    int pixelHeight() const { return renderer_.height(); }
    // Times the picture was composed (whole or in part).
    unsigned long long timesComposed() const { return renderer_.framesComposed(); }

    void visit(DrawList& list, const AffineTransform& parentToWorld) override;
    void render(RenderContext& context, const DrawState& state) const override;

  protected:
    CachedLayer() = default;
    bool initWithArea(const Rect& area, float pixelsPerUnit, long long maxPixels);

  private:
    // Sizes the picture for the area and resolution; false when nothing can show.
    bool resize();
    void compose();
    // After a composition: which tiles of the picture hold anything.
    void findShownTiles();

    static constexpr int kTile = 128;

    Rect area_;
    float pixelsPerUnit_ = 1;
    long long maxPixels_ = 0;
    TextureFilter filter_ = TextureFilter::Linear;
    bool usable_ = false;
    // Whether the picture may show anything (children were composed into it).
    bool holdsDrawing_ = false;
    Renderer renderer_;
    RefPtr<Texture2D> picture_;
    DrawList children_;
    std::vector<std::uint8_t> shown_;
    std::vector<PixelRect> tiles_;
};

}  // namespace engine
