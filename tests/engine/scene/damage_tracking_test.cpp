// Frames composed only where they changed: a sequence of frames composed by one renderer must
// leave the same pixels as composing the last frame whole, whatever changed on the way, and the
// damaged rectangles must stay near what changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/base/ContentScale.h"
#include "engine/render/Renderer.h"
#include "engine/scene/CachedLayer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

// Straight from the renderer's buffer: premultiplied ARGB per pixel.
struct Difference {
    int worst = 0;
    int x = -1, y = -1;
};

Difference compare(const Renderer& a, const Renderer& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const std::uint32_t p = a.pixelAt(x, y), q = b.pixelAt(x, y);
            for (int shift = 0; shift < 32; shift += 8) {
                const int delta = std::abs(int((p >> shift) & 255) - int((q >> shift) & 255));
                if (delta > d.worst) d = {delta, x, y};
            }
        }
    return d;
}

// The worst channel difference a texture drawn from its scaled copy (what rests is blitted from
// one) may show against the same texture drawn through its transform: the filter's rounding.
// Composing only the damage adds nothing to it; a missed change shows as far more.
constexpr int kTolerance = 2;

// A gradient, opaque or with a soft round hole of transparency, so that edges and filtering show.
RefPtr<Texture2D> picture(int w, int h, std::uint32_t seed, bool shaped) {
    std::vector<std::uint32_t> px(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t a = 255;
            if (shaped) {
                const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
                const float r = 4 * (dx * dx + dy * dy);
                a = r >= 1 ? 0 : std::uint32_t(255 * (1 - r));
            }
            const std::uint32_t r = (x * 255 / w) ^ seed, g = (y * 255 / h) + seed * 7,
                                b = ((x * 5) ^ (y * 11)) + seed;
            auto pm = [&](std::uint32_t c) { return (c & 255) * a / 255; };
            px[std::size_t(y) * w + x] = a << 24 | pm(r) << 16 | pm(g) << 8 | pm(b);
        }
    return Texture2D::createFromPixels(w, h, px.data());
}

// A board of sprites of every kind the game draws: opaque and shaped, tinted, translucent,
// turned, inside a clipping rectangle and inside a stencil, over a translucent colour layer.
struct Board {
    static constexpr float kDesignWidth = 160, kDesignHeight = 120;
    RefPtr<Node> root = Node::create();
    std::vector<RefPtr<Node>> movable;
    std::vector<RefPtr<Texture2D>> textures;

    // `scale`: the content scale, so that the background covers the whole design area.
    explicit Board(float scale) {
        textures = {picture(40, 30, 1, false), picture(24, 24, 2, true), picture(18, 26, 3, true)};
        root->addChild(Sprite::createWithTexture(
            picture(int(kDesignWidth * scale), int(kDesignHeight * scale), 9, false)));
        root->getChildren().back()->setAnchorPoint({0, 0});
        auto wash = LayerColor::create({255, 255, 255, 90}, 120, 80);
        wash->setPosition(20, 20);
        root->addChild(wash);
        movable.push_back(wash);

        auto clip = ClippingRectangleNode::create({30, 30, 70, 50});
        root->addChild(clip);
        auto stencil = Sprite::createWithTexture(textures[1]);
        stencil->setPosition(120, 60);
        stencil->setScale(2.5f);
        auto masked = ClippingNode::create(stencil);
        masked->setAlphaThreshold(0.3f);
        root->addChild(masked);
        for (int i = 0; i < 18; ++i) {
            auto sprite = Sprite::createWithTexture(textures[std::size_t(i % 3)]);
            sprite->setPosition(12.0f + float(i * 37 % 140), 10.0f + float(i * 23 % 100));
            Node* parent = i % 6 == 4 ? clip.get() : i % 6 == 5 ? masked.get() : root.get();
            parent->addChild(sprite, i % 4);
            movable.push_back(sprite);
        }
    }
};

class DamageTrackingTest : public ::testing::TestWithParam<float> {
  protected:
    static constexpr Size kDesign{Board::kDesignWidth, Board::kDesignHeight};

    void SetUp() override {
        scale_ = GetParam();
        setContentScaleFactor(scale_);
        tracked_.setFrameSize(int(kDesign.width * scale_), int(kDesign.height * scale_));
        tracked_.setDesignSize(kDesign);
    }
    void TearDown() override { setContentScaleFactor(1); }

    // Composes the tree with damage tracking, then checks it against a fresh renderer that
    // composes the same frame whole.
    void composeAndCheck(Node& root, const std::string& what) {
        list_.clear();
        root.visit(list_, AffineTransform::identity());
        tracked_.render(list_);
        Renderer whole;
        whole.setFrameSize(tracked_.width(), tracked_.height());
        whole.setDesignSize(kDesign);
        whole.render(list_);
        const Difference d = compare(tracked_, whole);
        EXPECT_LE(d.worst, kTolerance)
            << what << ": pixel (" << d.x << ", " << d.y << ") is " << std::hex
            << tracked_.pixelAt(d.x, d.y) << ", whole " << whole.pixelAt(d.x, d.y);
    }

    long long damagedArea() const {
        long long area = 0;
        for (const PixelRect& r : tracked_.damage())
            area += r.area();
        return area;
    }
    bool damageCovers(float x, float y) const {
        const int px = int(x * scale_), py = int((kDesign.height - y) * scale_);
        for (const PixelRect& r : tracked_.damage())
            if (px >= r.x && px < r.right() && py >= r.y && py < r.bottom()) return true;
        return false;
    }

    float scale_ = 1;
    Renderer tracked_;
    DrawList list_;
};

TEST_P(DamageTrackingTest, AnySequenceOfChangesEndsAsTheWholeLastFrame) {
    Board board(scale_);
    composeAndCheck(*board.root, "first frame");
    std::mt19937 random(11);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    auto real = [&](float lo, float hi) {
        return lo + (hi - lo) * float(random() % 10000) / 10000.0f;
    };
    std::vector<RefPtr<Node>> removed;
    for (int frame = 0; frame < 120; ++frame) {
        // One to three changes a frame, some frames none.
        const int changes = pick(4);
        std::string what = "frame " + std::to_string(frame) + ":";
        for (int c = 0; c < changes; ++c) {
            Node* node = board.movable[std::size_t(pick(int(board.movable.size())))].get();
            auto* sprite = dynamic_cast<Sprite*>(node);
            switch (pick(10)) {
                case 0:
                    what += " move";
                    node->setPosition(node->getPosition() + Vec2(real(-9, 9), real(-9, 9)));
                    break;
                case 1:
                    what += " opacity";
                    node->setOpacity(std::uint8_t(pick(4) * 85));
                    break;
                case 2:
                    what += " colour";
                    node->setColor({std::uint8_t(pick(256)), 200, std::uint8_t(pick(256))});
                    break;
                case 3:
                    what += " visibility";
                    node->setVisible(!node->isVisible());
                    break;
                case 4:
                    what += " scale";
                    node->setScale(real(0.4f, 2.2f));
                    break;
                case 5:
                    what += " turn";
                    node->setRotation(float(pick(4) * 90) + (pick(2) ? real(0, 40) : 0));
                    break;
                case 6:
                    what += " z";
                    if (node->getParent()) node->setLocalZOrder(pick(5) - 1);
                    break;
                case 7:
                    if (node->getParent() && node != board.movable[0].get()) {
                        what += " remove";
                        removed.push_back(node);
                        node->removeFromParent();
                    } else if (!removed.empty()) {
                        what += " add back";
                        board.root->addChild(removed.back(), pick(3));
                        removed.pop_back();
                    }
                    break;
                case 8:
                    if (sprite) {
                        what += " texture";
                        sprite->setTexture(board.textures[std::size_t(pick(3))]);
                    }
                    break;
                default:
                    what += " nothing";
                    break;
            }
        }
        composeAndCheck(*board.root, what);
        if (HasFailure()) return;
    }
}

TEST_P(DamageTrackingTest, AFrameThatChangedNothingComposesNothing) {
    Board board(scale_);
    composeAndCheck(*board.root, "first frame");
    const auto composed = tracked_.framesComposed();
    composeAndCheck(*board.root, "same frame");
    EXPECT_TRUE(tracked_.damage().empty());
    EXPECT_EQ(tracked_.framesComposed(), composed);
}

TEST_P(DamageTrackingTest, AMoveDamagesWhereTheNodeWasAndWhereItIsOnly) {
    Board board(scale_);
    auto mover = Sprite::createWithTexture(board.textures[1]);
    mover->setPosition(30, 90);
    board.root->addChild(mover, 10);
    composeAndCheck(*board.root, "first frame");
    mover->setPosition(50.5f, 85.25f);
    composeAndCheck(*board.root, "moved");
    EXPECT_TRUE(damageCovers(30, 90));
    EXPECT_TRUE(damageCovers(50.5f, 85.25f));
    EXPECT_FALSE(damageCovers(140, 20));
    // The two places of the 24-pixel sprite, joined, with the margins of their rounding.
    EXPECT_LE(damagedArea(), (24 + 20.5f * scale_ + 4) * (24 + 4.75f * scale_ + 4));
}

TEST_P(DamageTrackingTest, OverlappingNodesThatSwapPlacesInTheDrawingOrder) {
    // Nothing moves or changes but the order: the overlap must show the other one on top.
    Board board(scale_);
    auto red = Sprite::createWithTexture(picture(30, 30, 200, false));
    auto blue = Sprite::createWithTexture(picture(30, 30, 40, false));
    red->setPosition(60, 60);
    blue->setPosition(70, 66);
    board.root->addChild(red, 7);
    board.root->addChild(blue, 8);
    composeAndCheck(*board.root, "first frame");
    red->setLocalZOrder(9);
    composeAndCheck(*board.root, "red on top");
    EXPECT_TRUE(damageCovers(66, 63));
    // And back by moving the other one up, past a node that does not overlap them.
    blue->setLocalZOrder(10);
    composeAndCheck(*board.root, "blue on top again");
}

TEST_P(DamageTrackingTest, RedrawingATextureDamagesWhereItShows) {
    Board board(scale_);
    auto target = RenderTexture::create(20, 20);
    ASSERT_TRUE(target);
    target->setPosition(110, 10);
    board.root->addChild(target, 5);
    auto paint = [&](std::uint8_t red) {
        target->beginWithClear(Color4B(red, 40, 90, 255));
        target->end();
    };
    paint(30);
    composeAndCheck(*board.root, "first frame");
    paint(220);
    composeAndCheck(*board.root, "repainted");
    EXPECT_TRUE(damageCovers(120, 20));
    EXPECT_FALSE(damageCovers(20, 100));
}

TEST_P(DamageTrackingTest, ANewSizeOrClearColourComposesTheWholeFrame) {
    Board board(scale_);
    composeAndCheck(*board.root, "first frame");
    tracked_.setClearColor({10, 20, 30, 255});
    composeAndCheck(*board.root, "new clear colour");
    ASSERT_EQ(tracked_.damage().size(), 1u);
    EXPECT_EQ(tracked_.damage()[0], (PixelRect{0, 0, tracked_.width(), tracked_.height()}));
    tracked_.setFrameSize(tracked_.width() + 10, tracked_.height());
    composeAndCheck(*board.root, "new size");
    ASSERT_EQ(tracked_.damage().size(), 1u);
    EXPECT_EQ(tracked_.damage()[0].width, tracked_.width());
}

TEST_P(DamageTrackingTest, AStillPictureLargerThanTheFrameShowsWholeAfterItMoves) {
    // At rest it is blitted from a copy of the part that showed; moved by whole pixels, the
    // part that comes into the frame must come with it.
    Board board(scale_);
    auto big = Sprite::createWithTexture(
        picture(int(kDesign.width * scale_ * 2), int(kDesign.height * scale_ * 2), 5, true));
    big->setScale(1.3f);
    big->setPosition(kDesign.width / 2, kDesign.height / 2);
    board.root->addChild(big, 3);
    for (const Vec2 step : {Vec2(0, 0), Vec2(7 / scale_, 0), Vec2(0, -11 / scale_),
                            Vec2(-40 / scale_, 25 / scale_), Vec2(0.5f, 0.25f)}) {
        big->setPosition(big->getPosition() + step);
        for (int frame = 0; frame < 3; ++frame)
            composeAndCheck(*board.root,
                            "moved by " + std::to_string(step.x) + ", " + std::to_string(step.y));
        if (HasFailure()) return;
    }
}

// Shaped sprites scattered over most of the design area, the way shadows lie on a board.
std::vector<RefPtr<Sprite>> scatter(Node& parent, const RefPtr<Texture2D>& texture, int count) {
    std::vector<RefPtr<Sprite>> sprites;
    for (int i = 0; i < count; ++i) {
        auto sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(14.0f + float(i * 29 % 130), 12.0f + float(i * 17 % 96));
        sprite->setOpacity(std::uint8_t(80 + i * 10));
        parent.addChild(sprite, i % 3);
        sprites.push_back(sprite);
    }
    return sprites;
}

TEST_P(DamageTrackingTest, ACachedLayerShowsItsChildrenAsIfDrawnStraight) {
    const RefPtr<Texture2D> shape = picture(24, 24, 2, true);
    const RefPtr<Texture2D> ground =
        picture(int(kDesign.width * scale_), int(kDesign.height * scale_), 9, false);
    auto onGround = [&ground]() {
        RefPtr<Node> root = Node::create();
        root->addChild(Sprite::createWithTexture(ground));
        root->getChildren().back()->setAnchorPoint({0, 0});
        return root;
    };
    RefPtr<Node> straight = onGround(), cached = onGround();
    scatter(*straight, shape, 9);
    auto layer = CachedLayer::create({0, 0, kDesign.width, kDesign.height}, scale_, 1 << 24);
    ASSERT_TRUE(layer);
    cached->addChild(layer, 1);
    scatter(*layer, shape, 9);
    EXPECT_EQ(layer->pixelWidth(), int(std::ceil(kDesign.width * scale_)));

    Renderer reference;
    reference.setFrameSize(tracked_.width(), tracked_.height());
    reference.setDesignSize(kDesign);
    list_.clear();
    straight->visit(list_, AffineTransform::identity());
    reference.render(list_);
    composeAndCheck(*cached, "through the layer");
    const Difference d = compare(tracked_, reference);
    // Blending in the layer first rounds once more.
    EXPECT_LE(d.worst, kTolerance + 1) << "pixel (" << d.x << ", " << d.y << ")";
}

TEST_P(DamageTrackingTest, AChildChangedInACachedLayerDamagesOnlyWhereItChanged) {
    Board board(scale_);
    auto layer =
        CachedLayer::create({-20, -20, kDesign.width + 40, kDesign.height + 40}, scale_, 1 << 24);
    ASSERT_TRUE(layer);
    board.root->addChild(layer, 1);
    std::vector<RefPtr<Sprite>> children = scatter(*layer, picture(24, 24, 2, true), 12);
    composeAndCheck(*board.root, "first frame");
    const auto composed = layer->timesComposed();

    composeAndCheck(*board.root, "nothing changed");
    EXPECT_TRUE(tracked_.damage().empty());
    EXPECT_EQ(layer->timesComposed(), composed) << "a still layer is not composed again";

    Sprite* mover = children[4].get();
    const Vec2 from = mover->getPosition(), to = from + Vec2(9.5f, -6.25f);
    mover->setPosition(to);
    composeAndCheck(*board.root, "a child moved");
    EXPECT_EQ(layer->timesComposed(), composed + 1);
    EXPECT_TRUE(damageCovers(from.x, from.y));
    EXPECT_TRUE(damageCovers(to.x, to.y));
    // The two places of the 24-pixel sprite and at most a tile of the picture that the move
    // filled or emptied, not the whole layer.
    EXPECT_LE(damagedArea(), (24 + 9.5f * scale_ + 8) * (24 + 6.25f * scale_ + 8) + 128 * 128);
    EXPECT_LT(damagedArea(), layer->pixelWidth() * layer->pixelHeight() / 2);

    // Another filter shows the whole picture again. (Nearest texels, taken by a redraw clipped to
    // a change, may round to the neighbour of those a whole frame takes: it is meant for frames
    // that move as a whole.)
    layer->setScale(1.5f);
    composeAndCheck(*board.root, "scaled");
    layer->setFilter(TextureFilter::Nearest);
    composeAndCheck(*board.root, "the nearest texel");
    EXPECT_TRUE(damageCovers(10, 10) && damageCovers(150, 110));
    layer->setFilter(TextureFilter::Linear);
    composeAndCheck(*board.root, "linear again");

    // Any sequence of changes to the children, the layer itself moving and zooming as a board
    // does, and its resolution changing, ends as the whole last frame.
    std::mt19937 random(5);
    for (int frame = 0; frame < 60; ++frame) {
        Sprite* child = children[random() % children.size()].get();
        switch (random() % 6) {
            case 0:
                child->setPosition(child->getPosition() + Vec2(float(random() % 15) - 7, 3.5f));
                break;
            case 1:
                child->setVisible(!child->isVisible());
                break;
            case 2:
                child->setRotation(float(random() % 360));
                break;
            case 3:
                layer->setPosition(float(random() % 9) - 4, float(random() % 7) * 0.5f);
                break;
            case 4:
                layer->setScale(1 + float(random() % 5) * 0.25f);
                break;
            default:
                layer->setPixelsPerUnit(scale_ * (1 + float(random() % 3) * 0.5f));
                break;
        }
        composeAndCheck(*board.root, "frame " + std::to_string(frame));
        if (HasFailure()) return;
    }
}

TEST_P(DamageTrackingTest, ACachedLayerKeepsToItsLimitOfPixels) {
    auto layer = CachedLayer::create({0, 0, 200, 100}, 4 * scale_, 20000);
    ASSERT_TRUE(layer);
    EXPECT_LE(layer->pixelWidth() * layer->pixelHeight(), 20000 * 1.05);
    EXPECT_NEAR(double(layer->pixelWidth()) / layer->pixelHeight(), 2.0, 0.05);
    layer->setPixelsPerUnit(0);
    Board board(scale_);
    board.root->addChild(layer);
    composeAndCheck(*board.root, "a layer of no pixels draws nothing");
}

TEST_P(DamageTrackingTest, ASpriteOnWholePixelsLandsWhereItsRoundedPlaceWould) {
    const RefPtr<Texture2D> shape = picture(24, 24, 2, true);
    auto frameOf = [&](Vec2 position, Placement placement) {
        auto root = Node::create();
        auto sprite = Sprite::createWithTexture(shape);
        sprite->setPosition(position);
        sprite->setPlacement(placement);
        root->addChild(sprite);
        Renderer renderer;
        renderer.setFrameSize(tracked_.width(), tracked_.height());
        renderer.setDesignSize(kDesign);
        DrawList list;
        root->visit(list, AffineTransform::identity());
        renderer.render(list);
        return renderer.toImage();
    };
    // Design y up, rows down: the sprite's top-left corner lands on device (x s, (H - y) s).
    const float half = shape->contentSize().width / 2;
    const Vec2 at(40.3f, 51.7f);
    const float cornerX = (at.x - half) * scale_, cornerY = (kDesign.height - at.y - half) * scale_;
    const Vec2 rounded(std::round(cornerX) / scale_ + half,
                       kDesign.height - std::round(cornerY) / scale_ - half);
    const Image snapped = frameOf(at, Placement::WholePixels);
    const Image exact = frameOf(rounded, Placement::Exact);
    int worst = 0;
    for (int y = 0; y < snapped.height(); ++y)
        for (int x = 0; x < snapped.width(); ++x)
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((snapped.pixel(x, y) >> shift) & 255) -
                                                 int((exact.pixel(x, y) >> shift) & 255)));
    EXPECT_LE(worst, 1);
    EXPECT_NE(frameOf(at, Placement::Exact).pixel(int(cornerX) + 12, int(cornerY) + 12),
              snapped.pixel(int(cornerX) + 12, int(cornerY) + 12))
        << "exactly placed, it lands between pixels";
}

INSTANTIATE_TEST_SUITE_P(ContentScales, DamageTrackingTest, ::testing::Values(1.0f, 1.5f, 2.25f),
                         [](const ::testing::TestParamInfo<float>& scale) {
                             return "x" + std::to_string(int(scale.param * 100));
                         });

}  // namespace
}  // namespace engine
