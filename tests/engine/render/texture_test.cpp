/*
 * Checks how textures are made from images, raw words and cairo surfaces, and what they report
 * back. Pixels are compared as premultiplied ARGB words with the top row first, while sizes come
 * out in design units, that is pixels divided by the content scale factor. Tests of the drawing
 * side reach the underlying cairo surface through the detail functions and read the result with
 * pixelAt.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "engine/base/ContentScale.h"
#include "engine/render/Texture2D.h"
#include "engine/render/detail/TextureSurface.h"

using namespace engine;
using testfiles::argb;

namespace {

constexpr std::uint32_t kTop = argb(255, 255, 0, 0);
// Premultiplied: blue is stored as 128 because full blue is scaled by the alpha of 128.
constexpr std::uint32_t kBottom = argb(128, 0, 0, 128);

// 3 x 2: a red top row over a half-transparent blue bottom row.
Image twoRows() {
    return *Image::fromPixels(3, 2, {kTop, kTop, kTop, kBottom, kBottom, kBottom}, true);
}

// The factor is shared state, so it is put back on every way out of the test, including the early
// return of a failed ASSERT.
struct ContentScaleGuard {
    explicit ContentScaleGuard(float f) : saved(contentScaleFactor()) { setContentScaleFactor(f); }
    ~ContentScaleGuard() { setContentScaleFactor(saved); }
    float saved;
};

}  // namespace

TEST(Texture2D, KeepsPixelsTopRowFirstAndSizeInDesignUnits) {
    ContentScaleGuard scale(2.0f);
    Image image = twoRows();
    auto copied = Texture2D::create(image);
    // Has to follow the copy, since moving the image in leaves it empty.
    auto adopted = Texture2D::create(std::move(image));
    EXPECT_TRUE(image.empty());
    for (const auto& t : {copied, adopted}) {
        ASSERT_TRUE(t);
        EXPECT_EQ(t->pixelWidth(), 3);
        EXPECT_EQ(t->pixelHeight(), 2);
        // 3 by 2 pixels at a factor of 2 make 1.5 by 1 design units.
        EXPECT_EQ(t->contentSize(), Size(1.5f, 1.0f));
        EXPECT_TRUE(t->hasAlpha());
        EXPECT_EQ(t->pixelAt(1, 0), kTop);
        EXPECT_EQ(t->pixelAt(2, 1), kBottom);
        // x = 3 and y = 2 are each one past the edge, and reading there gives 0 rather than a
        // neighbouring pixel.
        EXPECT_EQ(t->pixelAt(3, 0), 0u);
        EXPECT_EQ(t->pixelAt(0, 2), 0u);
    }
    // The scale belongs to the texture: changing the factor later does not resize it.
    setContentScaleFactor(1.0f);
    EXPECT_EQ(copied->contentSize(), Size(1.5f, 1.0f));
    EXPECT_EQ(Texture2D::create(twoRows())->contentSize(), Size(3.0f, 2.0f));
}

TEST(Texture2D, CreationRefusesBadInput) {
    const std::uint32_t pixels[8] = {};
    EXPECT_FALSE(Texture2D::create(Image()));
    EXPECT_FALSE(Texture2D::createFromPixels(2, 2, nullptr));
    EXPECT_FALSE(Texture2D::createFromPixels(0, 2, pixels));
    EXPECT_FALSE(Texture2D::createFromPixels(2, 2, pixels, 4));  // stride shorter than a row
    EXPECT_FALSE(Texture2D::createBlank(Image::kMaxSide + 1, 1));
    EXPECT_FALSE(Texture2D::createBlank(1, -1));
}

TEST(Texture2D, RawPixelsHonourTheStride) {
    // Two rows of two pixels, each row padded by one word that must not show.
    const std::uint32_t rows[6] = {1, 2, 0xdeadbeef, 3, 4, 0xdeadbeef};
    // The stride is in bytes: 12 is three 32-bit words, two pixels and the padding.
    auto t = Texture2D::createFromPixels(2, 2, rows, 12, false);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->hasAlpha());
    const Image back = t->toImage();
    EXPECT_EQ(std::vector<std::uint32_t>(back.pixels().begin(), back.pixels().end()),
              (std::vector<std::uint32_t>{1, 2, 3, 4}));
}

TEST(Texture2D, BlankTextureIsTransparentAndDrawableThroughItsSurface) {
    auto t = Texture2D::createBlank(4, 4);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->pixelAt(2, 2), 0u);

    cairo_surface_t* surface = detail::textureSurface(*t);
    ASSERT_EQ(cairo_image_surface_get_format(surface), CAIRO_FORMAT_ARGB32);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0, 1, 0, 0.5);
    cairo_rectangle(cr, 0, 0, 4, 1);  // the top row in surface coordinates
    cairo_fill(cr);
    cairo_destroy(cr);
    // Half of 255 is 127.5, which rounds to 128 for the alpha and, premultiplied, for the green as
    // well. The row below stays 0, as the rectangle is one pixel high.
    EXPECT_EQ(t->pixelAt(3, 0), argb(128, 0, 128, 0));
    EXPECT_EQ(t->pixelAt(3, 1), 0u);
}

TEST(Texture2D, WrapsARenderedSurfaceAndMapsTheFilter) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 5, 3);
    auto t = detail::TextureSurfaceAccess::wrap(surface);
    // The texture holds its own reference, so the caller may let go.
    cairo_surface_destroy(surface);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->pixelWidth(), 5);
    // The same pointer comes back, so the surface was wrapped and its pixels were not copied.
    EXPECT_EQ(detail::textureSurface(*t), surface);

    EXPECT_TRUE(t->isAntialiased());
    EXPECT_EQ(detail::textureFilter(*t), CAIRO_FILTER_BILINEAR);
    t->setAntialiased(false);
    EXPECT_EQ(t->filter(), TextureFilter::Nearest);
    EXPECT_EQ(detail::textureFilter(*t), CAIRO_FILTER_NEAREST);

    // An alpha-only surface has no 32-bit colour pixels and is refused. The caller still owns its
    // reference and releases it.
    cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, 5, 3);
    EXPECT_FALSE(detail::TextureSurfaceAccess::wrap(a8));
    cairo_surface_destroy(a8);
    EXPECT_FALSE(detail::TextureSurfaceAccess::wrap(nullptr));
}
