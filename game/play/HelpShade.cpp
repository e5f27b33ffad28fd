/*
 * Turns a sprite frame into a screen-sized dark cover with a hole of the frame's shape. The
 * frame's box is first converted from design units to device pixels and rounded outwards, then the
 * frame's alpha is sampled at the centre of each device pixel in that box to decide between dark
 * and clear. The result is uploaded as a small texture and surrounded by plain rectangles. Since
 * the view's scale is baked into the pixels, a cover fits only the scale it was built for and must
 * be rebuilt when that changes.
 */
#include "game/play/HelpShade.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/ContentScale.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

using engine::RefPtr;
using engine::Vec2;

namespace play {

namespace {

// The alpha of a frame's pixels, read once, sampled bilinearly between pixel centres as drawing
// the frame would.
class FrameAlpha {
  public:
    explicit FrameAlpha(const engine::SpriteFrame& frame) {
        const engine::Texture2D& texture = *frame.getTexture();
        const engine::Rect& rect = frame.getRectInPixels();
        w_ = int(rect.size.width);
        h_ = int(rect.size.height);
        const int ox = int(rect.origin.x), oy = int(rect.origin.y);
        // Negative sizes are held at 0 before the cast, which would otherwise turn them into
        // enormous unsigned counts.
        alpha_.resize(std::size_t(std::max(0, w_)) * std::size_t(std::max(0, h_)));
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                alpha_[std::size_t(y * w_ + x)] =
                    std::uint8_t(texture.pixelAt(ox + x, oy + y) >> 24);
    }

    // At a point of the frame's pixels (x right, y down from its top left); 0 outside it.
    float at(float u, float v) const {
        // Texel centres lie at half positions, hence the shift: u = 0.5 gives exactly texel 0, and
        // u = 1.0 gives the mean of texels 0 and 1. floor is needed rather than a cast, because u
        // = 0.25 must pick texel -1 with weight 0.25, not texel 0 with a negative fraction.
        const float fu = u - 0.5f, fv = v - 0.5f;
        const int x0 = int(std::floor(fu)), y0 = int(std::floor(fv));
        const float tx = fu - float(x0), ty = fv - float(y0);
        const float top = texel(x0, y0) * (1 - tx) + texel(x0 + 1, y0) * tx;
        const float bottom = texel(x0, y0 + 1) * (1 - tx) + texel(x0 + 1, y0 + 1) * tx;
        return top * (1 - ty) + bottom * ty;
    }

  private:
    float texel(int x, int y) const {
        // Texels beyond the border count as clear, so alpha fades out over the frame's edge
        // instead of reading out of bounds.
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
        return alpha_[std::size_t(y * w_ + x)];
    }

    int w_ = 0, h_ = 0;
    std::vector<std::uint8_t> alpha_;
};

RefPtr<engine::LayerColor> darkRect(engine::Color4B shade, float x0, float y0, float x1, float y1) {
    // An empty strip is normal: a hole touching the screen's edge leaves nothing to darken on that
    // side.
    if (x1 <= x0 || y1 <= y0) return nullptr;
    RefPtr<engine::LayerColor> rect = engine::LayerColor::create(shade, x1 - x0, y1 - y0);
    if (rect) rect->setPosition(x0, y0);
    return rect;
}

}  // namespace

RefPtr<engine::Node> createShadeWithHole(const engine::Size& visible, engine::Color4B shade,
                                         const std::string& holeFrame, Vec2 holeCentre,
                                         float alphaThreshold) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::shared().getSpriteFrameByName(holeFrame);
    // The sampling below maps the box straight onto the frame's rectangle in the texture. A
    // rotated or trimmed frame would break that mapping, so it is refused.
    if (!frame || !frame->getTexture() || frame->isRotated() ||
        frame->getOriginalSizeInPixels() != frame->getRectInPixels().size)
        return nullptr;
    const engine::View* view = engine::Director::getInstance().getOpenGLView();
    const float sx = view ? view->getScaleX() : 1, sy = view ? view->getScaleY() : 1;
    // Written as a negated comparison so that NaN is refused along with zero and negative scales,
    // all of which would spoil the divisions below.
    if (!(sx > 0) || !(sy > 0)) return nullptr;
    const float textureScale = frame->getTexture()->contentScale();
    const engine::Size size = frame->getRect().size;
    const float left = holeCentre.x - size.width / 2, bottom = holeCentre.y - size.height / 2;

    // The hole's box, grown to whole screen pixels and kept on the screen, so that the dark
    // rectangles meet it edge to edge without a seam.
    const int px0 = std::max(0, int(std::floor(left * sx)));
    const int px1 =
        std::min(int(std::lround(visible.width * sx)), int(std::ceil((left + size.width) * sx)));
    const int py0 = std::max(0, int(std::floor(bottom * sy)));
    const int py1 = std::min(int(std::lround(visible.height * sy)),
                             int(std::ceil((bottom + size.height) * sy)));
    if (px1 <= px0 || py1 <= py0) return nullptr;
    const float x0 = float(px0) / sx, x1 = float(px1) / sx;
    const float y0 = float(py0) / sy, y1 = float(py1) / sy;

    // Inside the box, one screen pixel per texture pixel: dark where the frame is (nearly) clear.
    const int w = px1 - px0, h = py1 - py0;
    // The threshold moves to the 0 to 255 range of the samples: 0.05 becomes 12.75, so alpha 12
    // stays dark and 13 opens the hole.
    const float limit = std::clamp(alphaThreshold, 0.0f, 1.0f) * 255;
    // Colour channels are multiplied by alpha before packing, with alpha in the top byte. Black at
    // alpha 205 packs to 0xCD000000.
    const std::uint32_t dark =
        std::uint32_t(shade.a) << 24 | std::uint32_t(shade.r * shade.a / 255) << 16 |
        std::uint32_t(shade.g * shade.a / 255) << 8 | std::uint32_t(shade.b * shade.a / 255);
    const FrameAlpha frameAlpha(*frame);
    // The frame is drawn on the pixels whose centres its quad holds.
    auto covered = [](float from, float to, float pixel) {
        // The range is half open, so a pixel centre lying exactly on the far edge counts as
        // outside.
        return pixel + 0.5f >= from && pixel + 0.5f < to ? 1.0f : 0.0f;
    };
    // Pixels start at 0, fully transparent, so the loop writes just the dark ones.
    std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h));
    for (int row = 0; row < h; ++row) {
        // Rows from the top of the box; design y runs up.
        const float deviceY = float(py1 - row - 1);
        const float wy = (deviceY + 0.5f) / sy;
        // v runs down from the frame's top while wy runs up, hence the subtraction from the top
        // edge.
        const float v = (bottom + size.height - wy) * textureScale;
        const float rowCover = covered(bottom * sy, (bottom + size.height) * sy, deviceY);
        for (int col = 0; col < w; ++col) {
            const float deviceX = float(px0 + col);
            const float u = ((deviceX + 0.5f) / sx - left) * textureScale;
            const float cover = rowCover * covered(left * sx, (left + size.width) * sx, deviceX);
            // Where the quad does not reach, cover is 0 and the product passes the test even at a
            // limit of 0, so the rim gained by rounding outwards is dark.
            if (frameAlpha.at(u, v) * cover <= limit) pixels[std::size_t(row * w + col)] = dark;
        }
    }
    RefPtr<engine::Texture2D> texture = engine::Texture2D::createFromPixels(w, h, pixels.data());
    if (!texture) return nullptr;
    // Smoothing would blend dark and clear pixels at the hole's edge and along the box's border.
    texture->setFilter(engine::TextureFilter::Nearest);

    RefPtr<engine::Node> root = engine::Node::create();
    root->setContentSize(visible);
    // The top and bottom strips take the full width and the side strips just the height of the
    // box. None may overlap: the shade can be translucent, and a doubled area would show darker.
    for (RefPtr<engine::LayerColor> rect :
         {darkRect(shade, 0, y1, visible.width, visible.height),
          darkRect(shade, 0, 0, visible.width, y0), darkRect(shade, 0, y0, x0, y1),
          darkRect(shade, x1, y0, visible.width, y1)})
        if (rect) root->addChild(rect);
    RefPtr<engine::Sprite> inside = engine::Sprite::createWithTexture(texture);
    if (!inside) return nullptr;
    inside->setAnchorPoint({0, 0});
    inside->setPosition(x0, y0);
    // Undoes the texture's content scale and the view's scale, so that one texel lands on one
    // device pixel and the picture fills x0 to x1 and y0 to y1.
    inside->setScale(texture->contentScale() / sx, texture->contentScale() / sy);
    root->addChild(inside);
    return root;
}

}  // namespace play
