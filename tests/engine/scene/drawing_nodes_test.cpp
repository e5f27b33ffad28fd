// The nodes that draw, checked by their pixels: render-target orientation, nine-slice corners,
// progress bar fill, stencil clipping, sprite flips and tints.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

// Draws nodes made from tiny textures of known colours and compares single result pixels with
// exact ARGB values, alpha in the top byte. The texture helper supplies the input, and Shot
// collects the node's draw commands in a DrawList, renders them and lets the test read the frame
// back. The render-texture tests first draw into an offscreen target, between beginWithClear and
// end, and read that target's pixels directly. A node has to be fully set up before its Shot is
// built, because the drawing happens in the constructor.
constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00,
                        kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

// Only a pointer reaches createFromPixels, so px needs w * h entries, top row first. Nearest
// filtering keeps stretched texels unblended, which the exact colour comparisons rely on.
RefPtr<Texture2D> texture(int w, int h, std::vector<std::uint32_t> px) {
    auto t = Texture2D::createFromPixels(w, h, px.data());
    t->setFilter(TextureFilter::Nearest);
    return t;
}

// Renders `root` on a black frame of `size` pixels, one pixel per design unit.
struct Shot {
    Renderer renderer;
    // Visiting and rendering both happen here, once. A later change to root shows only in a new
    // Shot, which is why the tests build another one after changing a sprite.
    Shot(Node& root, int w, int h) {
        renderer.setFrameSize(w, h);
        renderer.setDesignSize({float(w), float(h)});
        DrawList list;
        root.visit(list, AffineTransform::identity());
        renderer.render(list);
    }
    // (x, y) in design units from the bottom-left.
    std::uint32_t at(int x, int y) const { return renderer.pixelAt(x, renderer.height() - 1 - y); }
};

TEST(RenderTexture, SpritesFlippedVerticallyComeOutUprightInTheTexture) {
    // Texture rows top first: red over blue.
    auto picture = texture(1, 2, {kRed, kBlue});
    for (bool flipped : {true, false}) {
        SCOPED_TRACE(flipped ? "flipped" : "not flipped");
        auto target = RenderTexture::create(1, 2);
        ASSERT_TRUE(target);
        auto sprite = Sprite::createWithTexture(picture);
        sprite->setFlippedY(flipped);
        // The centre of the 1 x 2 target; the sprite sits there by its middle and covers both
        // pixels.
        sprite->setPosition(0.5f, 1);
        target->beginWithClear(0, 0, 0, 0);
        target->drawNode(*sprite);
        target->end();
        const Texture2D& out = *target->getTexture();
        // Row 0 of the target holds the bottom of what was drawn. An unflipped picture, red on
        // top, therefore leaves blue in row 0, and the flipped one puts red there, matching the
        // source rows.
        EXPECT_EQ(out.pixelAt(0, 0), flipped ? kRed : kBlue);
        EXPECT_EQ(out.pixelAt(0, 1), flipped ? kBlue : kRed);

        // The target's own sprite shows what was drawn the way it was drawn.
        Shot shot(*target, 1, 2);
        // y = 1 is the upper pixel of the frame. The flipped drawing had blue on top, and blue is
        // on top here too, although it lies in row 1 of the texture.
        EXPECT_EQ(shot.at(0, 1), flipped ? kBlue : kRed);
    }
}

TEST(RenderTexture, PieceCompositionKeepsThePictureInsideTheMaskOnly) {
    // Mask with a transparent hole on the right; picture green; drawn the way pieces are made.
    auto mask = texture(2, 1, {kWhite, 0});
    auto target = RenderTexture::create(2, 1);
    auto maskSprite = Sprite::createWithTexture(mask);
    // The mask goes in as it is, alpha included, so the target afterwards holds alpha 255 on the
    // left and 0 on the right.
    maskSprite->setBlendFunc(kBlendCopy);
    maskSprite->setPosition(1, 0.5f);
    auto pictureSprite = Sprite::createWithTexture(texture(2, 1, {kGreen, kGreen}));
    // The picture is weighted by the alpha already in the target: full green where the mask left
    // 255, nothing where it left 0. This is why the mask has to be drawn first.
    pictureSprite->setBlendFunc(kBlendDestinationAlpha);
    pictureSprite->setPosition(1, 0.5f);
    target->beginWithClear(0, 0, 0, 0);
    target->drawNode(*maskSprite);
    target->drawNode(*pictureSprite);
    target->end();
    EXPECT_EQ(target->getTexture()->pixelAt(0, 0), kGreen);
    EXPECT_EQ(target->getTexture()->pixelAt(1, 0), 0u);
    // A target with a zero side is refused with a null result.
    EXPECT_FALSE(RenderTexture::create(0, 10));
}

TEST(Scale9Sprite, KeepsCornersUnscaledAndStretchesTheRest) {
    // 3 x 3 pixels, one colour per slice; the middle pixel is the centre slice.
    std::vector<std::uint32_t> px(9);
    // Gives nine distinct greys, from 0xFF1C1C1C for i = 0 to 0xFFFCFCFC for i = 8. The largest
    // channel is 9 * 28 = 252, so no channel carries into the next.
    for (int i = 0; i < 9; ++i)
        px[i] = 0xFF000000u | (i + 1) * 0x1C1C1Cu;
    auto frame = SpriteFrame::create(texture(3, 3, px), Rect(0, 0, 3, 3));
    // The second rectangle marks the centre slice. With (1, 1, 1, 1) in a 3 x 3 frame, a border
    // one pixel wide remains on each side.
    auto sprite = Scale9Sprite::createWithSpriteFrame(frame, Rect(1, 1, 1, 1));
    ASSERT_TRUE(sprite);
    // With one-pixel borders kept, the centre has to grow from 1 x 1 to 18 x 8, so it covers x 1
    // to 18 and y 1 to 8.
    sprite->setPreferredSize({20, 10});
    sprite->setAnchorPoint({0, 0});
    Shot shot(*sprite, 20, 10);
    // Rows count from the top here but from the bottom in at(), so slice(0, 2) is the bottom-left
    // corner and pairs with at(0, 0).
    auto slice = [&](int col, int row) { return px[row * 3 + col]; };  // row 0 = top
    // Corners stay one pixel each.
    EXPECT_EQ(shot.at(0, 9), slice(0, 0));
    EXPECT_EQ(shot.at(19, 9), slice(2, 0));
    EXPECT_EQ(shot.at(0, 0), slice(0, 2));
    EXPECT_EQ(shot.at(19, 0), slice(2, 2));
    // Edges stretch along their length only, the centre both ways.
    EXPECT_EQ(shot.at(1, 9), slice(1, 0));
    EXPECT_EQ(shot.at(18, 9), slice(1, 0));
    EXPECT_EQ(shot.at(0, 1), slice(0, 1));
    EXPECT_EQ(shot.at(0, 8), slice(0, 1));
    EXPECT_EQ(shot.at(10, 5), slice(1, 1));
    EXPECT_EQ(shot.at(1, 1), slice(1, 1));
}

TEST(ProgressTimer, BarFillsFromTheMidpointByTheChangeRate) {
    struct Case {
        const char* name;
        // On an axis with rate 1 the fill is percentage * size long and starts at midpoint * (size
        // - length); on an axis with rate 0 it spans the whole side. For 30 percent from the right
        // edge, the length is 3 and the start is 1 * (10 - 3) = 7.
        Vec2 midpoint, rate;
        float percentage;
        Rect filled;  // in the 10 x 10 content
    };
    const Case cases[] = {
        {"from the left edge", {0, 0}, {1, 0}, 50, {0, 0, 5, 10}},
        {"from the right edge", {1, 0}, {1, 0}, 30, {7, 0, 3, 10}},
        {"from the bottom", {0, 0}, {0, 1}, 20, {0, 0, 10, 2}},
        {"from the centre both ways", {0.5f, 0.5f}, {1, 1}, 40, {3, 3, 4, 4}},
        {"full", {0, 0}, {1, 0}, 100, {0, 0, 10, 10}},
        {"clamped above 100", {0, 0}, {1, 0}, 250, {0, 0, 10, 10}},
        {"empty", {0, 0}, {1, 0}, 0, {0, 0, 0, 0}},
    };
    auto white = texture(10, 10, std::vector<std::uint32_t>(100, kWhite));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bar = ProgressTimer::create(Sprite::createWithTexture(white));
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percentage);
        bar->setAnchorPoint({0, 0});
        Shot shot(*bar, 10, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                // Testing the pixel's centre avoids ties on the edges: for a fill from x = 7,
                // pixel 7 is tested at 7.5 and lies inside, pixel 6 at 6.5 and lies outside. The
                // width check settles the empty case first.
                const bool in =
                    c.filled.size.width > 0 && c.filled.containsPoint({x + 0.5f, y + 0.5f});
                EXPECT_EQ(shot.at(x, y), in ? kWhite : kBlack) << x << "," << y;
            }
    }
}

TEST(ClippingNode, StencilKeepsOrHidesTheContentByAlpha) {
    // Content: red over the whole 8 x 4 area. Stencil: opaque left half, nearly transparent
    // (below the 0.05 threshold) right half.
    std::vector<std::uint32_t> stencilPx(32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            stencilPx[y * 8 + x] = x < 4 ? kWhite : 0x08080808;
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "normal");
        auto stencil = Sprite::createWithTexture(texture(8, 4, stencilPx));
        // Puts the stencil's corner at the origin, where the red layer also starts, so stencil and
        // content columns line up.
        stencil->setAnchorPoint({0, 0});
        auto clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(0.05f);
        clip->setInverted(inverted);
        clip->addChild(LayerColor::create({255, 0, 0, 255}, 8, 4));
        Shot shot(*clip, 8, 4);
        for (int x = 0; x < 8; ++x) {
            // The inequality works as an exclusive or. Column 2 is opaque: true != false shows it
            // normally, true != true hides it when inverted. One row is enough to check, since the
            // stencil rows are all alike.
            const bool shown = (x < 4) != inverted;
            EXPECT_EQ(shot.at(x, 2), shown ? kRed : kBlack) << x;
        }
    }
}

TEST(ClippingRectangleNode, ShowsChildrenInsideTheRegionOnly) {
    // The region is x, y, width, height, with the far edges excluded: columns 2 to 4 and rows 1 to
    // 2, six blue pixels in all.
    auto clip = ClippingRectangleNode::create({2, 1, 3, 2});
    clip->addChild(LayerColor::create({0, 0, 255, 255}, 8, 4));
    Shot shot(*clip, 8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool in = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(shot.at(x, y), in ? kBlue : kBlack) << x << "," << y;
        }
}

TEST(Sprite, FlipsTintsAndFadesItsTexture) {
    auto picture = texture(2, 1, {kWhite, kRed});
    auto sprite = Sprite::createWithTexture(picture);
    sprite->setAnchorPoint({0, 0});
    {
        sprite->setFlippedX(true);
        Shot shot(*sprite, 2, 1);
        EXPECT_EQ(shot.at(0, 0), kRed);
        EXPECT_EQ(shot.at(1, 0), kWhite);
    }
    sprite->setFlippedX(false);
    // The tint multiplies each channel: white becomes green, while red has no green part and turns
    // black.
    sprite->setColor({0, 255, 0});
    sprite->setOpacity(255);
    {
        Shot shot(*sprite, 2, 1);
        EXPECT_EQ(shot.at(0, 0), kGreen);
        EXPECT_EQ(shot.at(1, 0), kBlack);  // red times green
    }
    // With the tint removed, only the zero opacity can explain the black pixel checked below.
    sprite->setColor(Color3B::white());
    sprite->setOpacity(0);
    Shot faded(*sprite, 2, 1);
    EXPECT_EQ(faded.at(0, 0), kBlack);
    // A rectangle of the texture in design units.
    auto part = Sprite::createWithTexture(picture, Rect(1, 0, 1, 1));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->getContentSize(), Size(1, 1));
    part->setAnchorPoint({0, 0});
    EXPECT_EQ(Shot(*part, 1, 1).at(0, 0), kRed);
    // x = 1 plus width 2 reaches 3 in a texture 2 wide, and a rectangle that leaves the texture is
    // refused.
    EXPECT_FALSE(Sprite::createWithTexture(picture, Rect(1, 0, 2, 1)));
}

}  // namespace
}  // namespace engine
