// The frame renderer: blend functions against the GPU equations, quads that touch only their own
// pixels, the design-to-frame mapping and filtering.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

std::string hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

// Premultiplied ARGB, each channel within `tolerance`.
::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected, int tolerance = 2) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = (actual >> shift) & 255, e = (expected >> shift) & 255;
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << hex(actual) << " != " << hex(expected);
    }
    return ::testing::AssertionSuccess();
}

RefPtr<Texture2D> solid(int w, int h, std::uint32_t argb) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, argb);
    return Texture2D::createFromPixels(w, h, px.data());
}

// A 4 x 4 frame at design size 4 x 4 (one pixel per unit), filled with `background`.
struct Frame {
    Renderer renderer;
    RenderContext* context = nullptr;
    explicit Frame(std::uint32_t background, int size = 4) {
        renderer.setFrameSize(size, size);
        renderer.setDesignSize({float(size), float(size)});
        renderer.setClearColor({0, 0, 0, 0});
        context = &renderer.beginFrame();
        const Color4B bg{std::uint8_t(background >> 16), std::uint8_t(background >> 8),
                         std::uint8_t(background), std::uint8_t(background >> 24)};
        // Straight colour from premultiplied test values.
        const float a = bg.a ? bg.a / 255.0f : 1;
        const Color4B straight{std::uint8_t(bg.r / a + 0.5f), std::uint8_t(bg.g / a + 0.5f),
                               std::uint8_t(bg.b / a + 0.5f), bg.a};
        context->fillRect({0, 0, float(size), float(size)}, {}, straight, kBlendCopy);
    }
    // Draws `texture` over the design rectangle (x, y, w, h), texture row 0 at the top.
    void draw(const Texture2D& texture, Rect where, BlendFunc blend, std::uint8_t opacity = 255,
              Color3B color = Color3B::white()) {
        const float sx = where.size.width / texture.pixelWidth();
        const float sy = where.size.height / texture.pixelHeight();
        const AffineTransform toWorld{sx, 0, 0, -sy, where.minX(), where.maxY()};
        context->drawTexture(texture,
                             {0, 0, float(texture.pixelWidth()), float(texture.pixelHeight())},
                             toWorld, color, opacity, blend);
    }
};

TEST(RendererBlend, MatchesTheGpuEquationsInsideTheQuadAndLeavesTheRestAlone) {
    struct Case {
        const char* name;
        std::uint32_t background, source;
        BlendFunc blend;
        std::uint8_t opacity;
        Color3B color;
        std::uint32_t expected;
    };
    const Color3B white = Color3B::white();
    const Case cases[] = {
        {"copy replaces, alpha included", 0xFF0000FF, 0x80800000, kBlendCopy, 255, white,
         0x80800000},
        {"copy with opacity does not mix in the old pixel", 0xFF0000FF, 0xFFFF0000, kBlendCopy, 128,
         white, 0x80800000},
        {"copy of transparent clears", 0xFF0000FF, 0x00000000, kBlendCopy, 255, white, 0},
        {"destination alpha keeps the source by the mask", 0x80000080, 0xFFFF0000,
         kBlendDestinationAlpha, 255, white, 0x80800000},
        {"destination alpha over nothing leaves nothing", 0x00000000, 0xFFFF0000,
         kBlendDestinationAlpha, 255, white, 0},
        {"premultiplied over", 0x80000080, 0x80800000, kBlendAlphaPremultiplied, 255, white,
         0xC0800040},
        {"premultiplied over with opacity", 0xFF0000FF, 0xFFFF0000, kBlendAlphaPremultiplied, 128,
         white, 0xFF80007F},
        {"straight alpha weighs the colour by alpha again", 0xFF000000, 0x80800000,
         kBlendAlphaNonPremultiplied, 255, white, 0xFF400000},
        {"tint multiplies the texture", 0xFF000000, 0xFFFFFFFF, kBlendAlphaPremultiplied, 255,
         Color3B{0, 128, 255}, 0xFF0080FF},
        {"additive", 0xFF400000, 0xFF400000, BlendFunc{BlendFunc::ONE, BlendFunc::ONE}, 255, white,
         0xFF800000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame frame(c.background);
        frame.draw(*solid(2, 2, c.source), {1, 1, 2, 2}, c.blend, c.opacity, c.color);
        frame.renderer.endFrame();
        EXPECT_TRUE(near(frame.renderer.pixelAt(1, 1), c.expected));
        EXPECT_TRUE(near(frame.renderer.pixelAt(2, 2), c.expected));
        // Unbounded operators must not reach past the quad.
        for (auto [x, y] : {std::pair{0, 0}, {3, 3}, {0, 2}, {3, 1}})
            EXPECT_TRUE(near(frame.renderer.pixelAt(x, y), c.background)) << x << "," << y;
    }
}

TEST(RendererBlend, MaskThenPictureLeavesThePictureOnlyInsideTheMask) {
    // The composition the game uses for piece and icon textures: a mask copied in, then the
    // picture kept by the destination alpha, on a transparent target.
    constexpr int kSize = 8;
    std::vector<std::uint32_t> mask(16, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if ((x - 1.5) * (x - 1.5) + (y - 1.5) * (y - 1.5) < 2.5) mask[y * 4 + x] = 0xFFFFFFFF;
    auto maskTexture = Texture2D::createFromPixels(4, 4, mask.data());
    maskTexture->setFilter(TextureFilter::Nearest);
    auto picture = solid(4, 4, 0xFF20A040);

    Frame frame(0xFF0000FF, kSize);  // something already there, outside the quad
    frame.draw(*maskTexture, {2, 2, 4, 4}, kBlendCopy);
    frame.draw(*picture, {2, 2, 4, 4}, kBlendDestinationAlpha);
    frame.renderer.endFrame();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool inQuad = x >= 2 && x < 6 && y >= 2 && y < 6;
            const std::uint32_t expected =
                !inQuad ? 0xFF0000FF : (mask[(y - 2) * 4 + (x - 2)] ? 0xFF20A040 : 0);
            EXPECT_TRUE(near(frame.renderer.pixelAt(x, y), expected)) << x << "," << y;
        }
}

TEST(Renderer, MapsTheDesignAreaOntoTheFrameWithYUp) {
    Renderer renderer;
    ASSERT_TRUE(renderer.setFrameSize(20, 40));
    renderer.setDesignSize({10, 10});  // exact fit: 2 pixels per unit across, 4 down
    renderer.setClearColor({0, 0, 0, 255});
    RenderContext& context = renderer.beginFrame();
    // The bottom-left design unit.
    context.fillRect({0, 0, 1, 1}, {}, {255, 0, 0, 255}, kBlendAlphaPremultiplied);
    renderer.endFrame();
    EXPECT_EQ(renderer.pixelAt(0, 39), 0xFFFF0000u);
    EXPECT_EQ(renderer.pixelAt(1, 36), 0xFFFF0000u);
    EXPECT_EQ(renderer.pixelAt(2, 39), 0xFF000000u);
    EXPECT_EQ(renderer.pixelAt(0, 35), 0xFF000000u);
    EXPECT_EQ(renderer.pixelAt(0, 0), 0xFF000000u);
    EXPECT_EQ(renderer.stride() >= 20 * 4, true);
    EXPECT_FALSE(renderer.setFrameSize(0, 10));
    EXPECT_FALSE(renderer.setFrameSize(10, 9000));
    EXPECT_EQ(renderer.width(), 20);
}

TEST(Renderer, FiltersPerTexture) {
    // A 2 x 1 black-and-white texture stretched over 8 pixels: nearest keeps two hard halves,
    // linear blends across the middle.
    const std::uint32_t px[] = {0xFF000000, 0xFFFFFFFF};
    for (TextureFilter filter : {TextureFilter::Nearest, TextureFilter::Linear}) {
        auto texture = Texture2D::createFromPixels(2, 1, px);
        texture->setFilter(filter);
        Renderer renderer;
        renderer.setFrameSize(8, 1);
        renderer.setDesignSize({8, 1});
        RenderContext& context = renderer.beginFrame();
        context.drawTexture(*texture, {0, 0, 2, 1}, {4, 0, 0, -1, 0, 1}, Color3B::white(), 255,
                            kBlendAlphaPremultiplied);
        renderer.endFrame();
        const std::uint32_t grey = renderer.pixelAt(3, 0) & 0xFF;
        if (filter == TextureFilter::Nearest)
            EXPECT_EQ(grey, 0u);
        else
            EXPECT_GT(grey, 40u);
        EXPECT_EQ(renderer.pixelAt(0, 0), 0xFF000000u);
        EXPECT_EQ(renderer.pixelAt(7, 0), 0xFFFFFFFFu);
    }
}

// Frames keep scaled copies of resting sprites. A render target drawn again must show its new
// pixels in the next frame, and only its copies may be remade for it.
TEST(Renderer, ARedrawnRenderTargetShowsItsNewPixelsBesideUntouchedTextures) {
    std::unique_ptr<RenderTarget> target = RenderTarget::create(2, 2, {});
    ASSERT_TRUE(target);
    target->clear({255, 0, 0, 255});
    target->finish();
    auto other = solid(2, 2, 0xFF0000FF);
    Renderer renderer;
    // Two pixels per unit: both quads are drawn scaled, through the copies.
    ASSERT_TRUE(renderer.setFrameSize(8, 4));
    renderer.setDesignSize({4, 2});
    const auto frame = [&] {
        RenderContext& context = renderer.beginFrame();
        for (const auto& [texture, x] :
             {std::pair{target->texture().get(), 0.0f}, std::pair{other.get(), 2.0f}})
            context.drawTexture(*texture, {0, 0, 2, 2}, {1, 0, 0, -1, x, 2}, Color3B::white(), 255,
                                kBlendAlphaPremultiplied);
        renderer.endFrame();
    };
    frame();
    EXPECT_TRUE(near(renderer.pixelAt(1, 1), 0xFFFF0000));
    EXPECT_TRUE(near(renderer.pixelAt(6, 1), 0xFF0000FF));
    // Redrawn with the same size and place: nothing but the pixels changed.
    target->clear({0, 255, 0, 255});
    target->finish();
    frame();
    EXPECT_TRUE(near(renderer.pixelAt(1, 1), 0xFF00FF00));
    EXPECT_TRUE(near(renderer.pixelAt(6, 1), 0xFF0000FF));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A quad squeezed to nothing (a dialog box at scale 0 before it pops up, a non-finite move)
// draws nothing and leaves every later draw of the frame intact.
TEST(Renderer, DegenerateTransformsDrawNothingAndSpoilNothingAfter) {
    const AffineTransform degenerate[] = {
        {0, 0, 0, 0, 1, 1},
        {1, 0, 0, 0, 1, 1},
        {1, 0, 0, 1, std::numeric_limits<float>::infinity(), 0},
    };
    for (const AffineTransform& t : degenerate) {
        Frame frame(0xFF000000);
        auto red = solid(4, 4, 0xFFFF0000);
        frame.context->drawTexture(*red, {0, 0, 4, 4}, t, Color3B::white(), 255,
                                   kBlendAlphaPremultiplied);
        frame.context->fillRect({0, 0, 4, 4}, t, {0, 255, 0, 255}, kBlendCopy);
        frame.context->pushClipRect({0, 0, 4, 4}, t);
        frame.context->fillRect({0, 0, 4, 4}, {}, {0, 255, 0, 255}, kBlendCopy);  // clipped away
        frame.context->popClip();
        frame.draw(*solid(2, 2, 0xFF0000FF), {1, 1, 2, 2}, kBlendAlphaPremultiplied);
        frame.renderer.endFrame();
        EXPECT_TRUE(near(frame.renderer.pixelAt(0, 0), 0xFF000000));
        EXPECT_TRUE(near(frame.renderer.pixelAt(1, 1), 0xFF0000FF));
        EXPECT_TRUE(near(frame.renderer.pixelAt(2, 2), 0xFF0000FF));
    }
}

}  // namespace
}  // namespace engine
