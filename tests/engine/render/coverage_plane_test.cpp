// Coverage planes: polygons filled and stroked with antialiasing, distances inside a shape,
// blurring, resampling a texture region and textures at a scale of their own.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "engine/base/ContentScale.h"
#include "engine/render/CoveragePlane.h"

using namespace engine;

namespace {

// The corners run around the outline in order, without repeating the first one at the end.
std::vector<Vec2> square(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The 180 corners stand 2 degrees apart. At radius 27.3 the chords stray less than 0.01 pixel from
// the true circle, so the polygon can be measured against the exact formula.
std::vector<Vec2> circle(Vec2 centre, float radius) {
    std::vector<Vec2> points;
    for (int i = 0; i < 180; ++i) {
        const float a = float(i) * 2 * 3.14159265f / 180;
        points.push_back(centre + Vec2(std::cos(a), std::sin(a)) * radius);
    }
    return points;
}

}  // namespace

TEST(CoveragePlane, FillsAndStrokesPolygonsWithAntialiasedEdges) {
    // The right edge at 8.5 cuts through the pixels of column 8, which span 8 to 9, so they are
    // half covered: 255 / 2 is about 128. The other edges lie on pixel borders.
    const std::vector<Vec2> box = square(2, 2, 8.5f, 8);
    const CoveragePlane fill = rasterizePolygon(10, 10, box);
    ASSERT_EQ(fill.alpha.size(), 100u);
    EXPECT_EQ(fill.at(5, 5), 255);
    EXPECT_EQ(fill.at(1, 5), 0);
    EXPECT_NEAR(fill.at(8, 5), 128, 2) << "half a pixel covered";
    EXPECT_EQ(fill.at(-1, 5), 0) << "outside the plane reads as empty";
    EXPECT_NEAR(fill.sample(5, 5), 1.0f, 1e-6);

    // A width of 2 reaches one unit to either side of the outline. Around the left edge x = 2 that
    // covers 1 to 3, so column 2 is full, while column 5 is clear of both this band and the one
    // around 8.5.
    const CoveragePlane line = rasterizePolygon(10, 10, box, 2);
    EXPECT_EQ(line.at(2, 5), 255) << "on the edge";
    EXPECT_EQ(line.at(5, 5), 0) << "the middle is left alone";

    // Sizes and shapes that make no plane.
    EXPECT_TRUE(rasterizePolygon(0, 10, box).alpha.empty());
    EXPECT_TRUE(rasterizePolygon(10, Image::kMaxSide + 1, box).alpha.empty());
    EXPECT_TRUE(rasterizePolygon(10, 10, std::vector<Vec2>{{1, 1}, {5, 5}}).alpha.empty());
}

TEST(CoveragePlane, InsideDistancesMeasureToTheNearestEdgeInAnyDirection) {
    struct Case {
        const char* name;
        std::vector<Vec2> shape;
        // The true distance of pixel centre (x + 0.5, y + 0.5) from the edge, inside.
        float (*truth)(float x, float y);
    };
    // The square checks distances along the axes, the circle those in slanting directions, where a
    // measure that only counts steps across and down would be too long.
    const Case cases[] = {
        {"square", square(4, 4, 60, 60),
         [](float x, float y) {
             return std::min(std::min(x - 4, 60 - x), std::min(y - 4, 60 - y));
         }},
        {"circle", circle({32, 32}, 27.3f),
         [](float x, float y) { return 27.3f - std::hypot(x - 32, y - 32); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CoveragePlane plane = rasterizePolygon(64, 64, c.shape);
        const std::vector<float> d = insideDistances(plane);
        ASSERT_EQ(d.size(), plane.alpha.size());
        float worst = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float truth = c.truth(float(x) + 0.5f, float(y) + 0.5f);
                if (plane.at(x, y) == 0) {
                    // Pixels without coverage must be exactly zero, not merely close to it.
                    EXPECT_EQ(d[std::size_t(y * 64 + x)], 0);
                } else if (truth > 0 && truth < 12) {
                    // The band the outlines are drawn in: within half a pixel and a few percent.
                    const float off = std::abs(d[std::size_t(y * 64 + x)] - truth);
                    // The allowance grows with depth: at a true distance of 10, an error of up to
                    // 0.8 + 0.5 = 1.3 passes. Starting from 0 keeps pixels within their share from
                    // lowering the result.
                    worst = std::max(worst, off - 0.08f * truth);
                }
            }
        EXPECT_LT(worst, 0.5f);
    }
}

TEST(CoveragePlane, BlurSpreadsCoverageAndKeepsItsSum) {
    // The square stands 15 pixels from each side of the plane, leaving room for the blur to spread
    // without losing coverage over the border. Its sum is 100 x 255 = 25500, so 2 percent allows a
    // rounding drift of 510.
    CoveragePlane plane = rasterizePolygon(40, 40, square(15, 15, 25, 25));
    const long before = std::accumulate(plane.alpha.begin(), plane.alpha.end(), 0L);
    blurPlane(plane, 2);
    const long after = std::accumulate(plane.alpha.begin(), plane.alpha.end(), 0L);
    EXPECT_NEAR(double(after), double(before), double(before) * 0.02);
    EXPECT_GT(plane.at(13, 20), 0) << "soft beyond the edge";
    EXPECT_LT(plane.at(15, 20), 255);
    EXPECT_EQ(plane.at(2, 2), 0);
}

TEST(CoveragePlane, ResamplesATextureRegionAndMakesTexturesAtAScaleOfTheirOwn) {
    // Left half red, right half blue.
    std::vector<std::uint32_t> pixels(8 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels[std::size_t(y * 8 + x)] = x < 4 ? 0xFFFF0000u : 0xFF0000FFu;
    RefPtr<Texture2D> texture = Texture2D::createFromPixels(8, 8, pixels.data());
    ASSERT_TRUE(texture);
    // The right half, doubled; and a region reaching past the right edge, which repeats it.
    const std::vector<std::uint32_t> right = resampleTexture(*texture, Rect(4, 0, 4, 8), 8, 16);
    ASSERT_EQ(right.size(), 128u);
    EXPECT_EQ(right[5 * 8 + 4], 0xFF0000FFu);
    const std::vector<std::uint32_t> past = resampleTexture(*texture, Rect(6, 0, 6, 8), 6, 8);
    // One pixel per texel from x = 6 puts column 5 at x = 11, three columns past the last texel at
    // 7.
    EXPECT_EQ(past[3 * 6 + 5], 0xFF0000FFu) << "no fade beyond the texture";
    EXPECT_TRUE(resampleTexture(*texture, Rect(0, 0, 0, 8), 4, 4).empty());

    const float saved = contentScaleFactor();
    // A global factor different from the scale asked for shows which one counts: 8 / 4 = 2 units
    // wide is expected, where 1.5 would give about 5.3.
    setContentScaleFactor(1.5f);
    RefPtr<Texture2D> scaled = createTextureAtScale(8, 16, right, 4);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->contentSize(), Size(2, 4)) << "8 x 16 pixels at 4 a unit";
    EXPECT_EQ(contentScaleFactor(), 1.5f) << "the factor in force is left as it was";
    EXPECT_FALSE(createTextureAtScale(8, 16, right, 0));
    // 8 x 8 needs 64 words, but the vector holds 128.
    EXPECT_FALSE(createTextureAtScale(8, 8, right, 2)) << "pixel count does not match";
    setContentScaleFactor(saved);
}
