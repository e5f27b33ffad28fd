// Puzzle pictures: present at the paths the game asks for, at the right sizes, detailed enough
// that every piece of a 10 x 10 cut can be told apart, and drawn the same way every time.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ArtFiles.h"
#include "assets/art/PictureGen.h"

namespace {

struct Category {
    const char* id;
    int count;
};
constexpr Category kCategories[] = {
    {"free_pack", 15}, {"social_pack", 15}, {"premium_pack", 25}, {"puzzle_of_the_week", 20}};

// At most this many of a 10 x 10 grid of cells without texture (a sky, a blurred background:
// the Eiffel Tower against a clear sky has 60).
constexpr int kMaxFlatCells = 65;
// Mean per-channel difference of two pictures of a category, at least.
constexpr double kMinSiblingDifference = 25;

std::string three(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

struct CellStats {
    double mean[3], sd;
};

// Mean colour and overall deviation of each cell of an n x n grid of RGBA pixels.
std::vector<CellStats> cells(const uint8_t* px, int size, int stride, int n) {
    std::vector<CellStats> out;
    const int step = size / n;
    for (int cy = 0; cy < n; ++cy)
        for (int cx = 0; cx < n; ++cx) {
            double sum[3] = {0, 0, 0}, sq = 0;
            for (int y = cy * step; y < (cy + 1) * step; ++y)
                for (int x = cx * step; x < (cx + 1) * step; ++x)
                    for (int c = 0; c < 3; ++c) {
                        const double v = px[y * stride + x * 4 + c];
                        sum[c] += v;
                        sq += v * v;
                    }
            const double count = step * step;
            CellStats s{};
            double meanSq = 0;
            for (int c = 0; c < 3; ++c) {
                s.mean[c] = sum[c] / count;
                meanSq += s.mean[c] * s.mean[c];
            }
            s.sd = std::sqrt(std::max(0.0, sq / (3 * count) - meanSq / 3));
            out.push_back(s);
        }
    return out;
}

// Mean absolute difference of two cells' aligned pixels, per channel.
double cellDifference(const uint8_t* px, int stride, int step, int a, int b, int n) {
    const int ax = (a % n) * step, ay = (a / n) * step, bx = (b % n) * step, by = (b / n) * step;
    double sum = 0;
    for (int y = 0; y < step; ++y)
        for (int x = 0; x < step; ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(px[(ay + y) * stride + (ax + x) * 4 + c] -
                                px[(by + y) * stride + (bx + x) * 4 + c]);
    return sum / (3.0 * step * step);
}

// Every cell has texture, and each can be told from its right and lower neighbours: by colour,
// by how busy it is, or by what it shows. Returns the first offending cell, or an empty string.
std::string detailFault(const uint8_t* px, int size, int stride) {
    constexpr int kN = 10;
    const int step = size / kN;
    const auto s = cells(px, size, stride, kN);
    for (int i = 0; i < kN * kN; ++i) {
        if (s[i].sd < 4) return "flat cell " + std::to_string(i);
        for (int j : {i % kN + 1 < kN ? i + 1 : -1, i + kN < kN * kN ? i + kN : -1}) {
            if (j < 0) continue;
            double colour = 0;
            for (int c = 0; c < 3; ++c)
                colour += std::abs(s[i].mean[c] - s[j].mean[c]);
            if (colour < 6 && std::abs(s[i].sd - s[j].sd) < 3 &&
                cellDifference(px, stride, step, i, j, kN) < 6)
                return "cells " + std::to_string(i) + " and " + std::to_string(j) + " look alike";
        }
    }
    return "";
}

// The detector itself: a flat picture and a repeating pattern are caught, a busy one passes.
TEST(PictureDetail, DetectorCatchesFlatAndRepeatingPictures) {
    std::vector<uint8_t> flat(600 * 600 * 4, 128), stripes(600 * 600 * 4), busy(600 * 600 * 4);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x)
            for (int c = 0; c < 4; ++c) {
                const size_t k = (static_cast<size_t>(y) * 600 + x) * 4 + c;
                stripes[k] = (x / 10) % 2 ? 200 : 40;  // the same in every cell
                busy[k] = static_cast<uint8_t>((x * 7 + y * 13 + c * 50 + (x * y) / 37) % 256);
            }
    EXPECT_NE(detailFault(flat.data(), 600, 2400), "");
    EXPECT_NE(detailFault(stripes.data(), 600, 2400), "");
    EXPECT_EQ(detailFault(busy.data(), 600, 2400), "");
}

TEST(PackagedPictures, EveryPictureAndThumbnailExistsAtItsSize) {
    const std::string root = arttest::resources() + "/puzzles/";
    for (const Category& c : kCategories) {
        SCOPED_TRACE(c.id);
        const auto own = arttest::decodeWebp(root + c.id + "/thumbnails/" + c.id + ".webp");
        ASSERT_TRUE(own);
        EXPECT_EQ(own->width, 300);
        EXPECT_EQ(own->height, 300);
        for (int i = 1; i <= c.count; ++i) {
            SCOPED_TRACE(i);
            const auto picture = arttest::decodeWebp(root + c.id + "/" + three(i) + ".webp");
            const auto thumb =
                arttest::decodeWebp(root + c.id + "/thumbnails/" + three(i) + ".webp");
            ASSERT_TRUE(picture);
            ASSERT_TRUE(thumb);
            EXPECT_EQ(picture->width, 600);
            EXPECT_EQ(picture->height, 600);
            EXPECT_EQ(thumb->width, 300);
            EXPECT_EQ(thumb->height, 300);
        }
        // One past the end is absent: the selection scenes count on exactly this many.
        EXPECT_FALSE(arttest::decodeWebp(root + c.id + "/" + three(c.count + 1) + ".webp"));
    }
}

// The packaged categories are photographs now: a sky, calm water or a blurred background is
// plain in a photo, and those pieces are told apart by their shape as in any jigsaw, so the
// drawn pictures' every-cell test (below, for the generator) does not apply. What a photo must
// have: texture over most of it, and no two pictures of a category alike.
TEST(PackagedPictures, PhotosAreDetailedAndUnlikeTheirSiblings) {
    const std::string root = arttest::resources() + "/puzzles/";
    for (const Category& c : kCategories) {
        std::vector<arttest::Rgba> pictures;
        for (int i = 1; i <= c.count; ++i) {
            SCOPED_TRACE(std::string(c.id) + " " + three(i));
            auto picture = arttest::decodeWebp(root + c.id + "/" + three(i) + ".webp");
            ASSERT_TRUE(picture);
            int flat = 0;
            for (const CellStats& s : cells(picture->px.data(), 600, 600 * 4, 10))
                flat += s.sd < 4;
            EXPECT_LE(flat, kMaxFlatCells);
            pictures.push_back(std::move(*picture));
        }
        for (size_t a = 0; a < pictures.size(); ++a)
            for (size_t b = a + 1; b < pictures.size(); ++b) {
                double sum = 0;
                for (size_t k = 0; k < pictures[a].px.size(); k += 4)
                    for (size_t ch = 0; ch < 3; ++ch)
                        sum += std::abs(pictures[a].px[k + ch] - pictures[b].px[k + ch]);
                EXPECT_GT(sum / (600.0 * 600 * 3), kMinSiblingDifference)
                    << c.id << " " << a + 1 << " and " << b + 1;
            }
    }
}

TEST(PictureGenerator, EveryStyleIsDetailedAndDeterministic) {
    using assets::PictureStyle;
    const PictureStyle styles[] = {PictureStyle::Landscape, PictureStyle::Mosaic,
                                   PictureStyle::Flowers,   PictureStyle::Cityscape,
                                   PictureStyle::Ocean,     PictureStyle::Space,
                                   PictureStyle::Autumn,    PictureStyle::Animals,
                                   PictureStyle::Abstract,  PictureStyle::Sweets};
    for (PictureStyle style : styles) {
        for (uint32_t seed : {1u, 77u, 40213u}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(style)) + " seed " + std::to_string(seed));
            cairo_surface_t* a = assets::drawPicture(style, seed, 600);
            cairo_surface_t* b = assets::drawPicture(style, seed, 600);
            cairo_surface_t* other = assets::drawPicture(style, seed + 1, 600);
            ASSERT_EQ(cairo_image_surface_get_width(a), 600);
            ASSERT_EQ(cairo_image_surface_get_height(a), 600);
            const int stride = cairo_image_surface_get_stride(a);
            const auto* pa = cairo_image_surface_get_data(a);
            const size_t bytes = static_cast<size_t>(stride) * 600;
            EXPECT_EQ(std::memcmp(pa, cairo_image_surface_get_data(b), bytes), 0);
            EXPECT_NE(std::memcmp(pa, cairo_image_surface_get_data(other), bytes), 0);
            // cairo's native words: B, G, R, A bytes; opaque everywhere.
            bool opaque = true;
            for (size_t k = 3; k < bytes; k += 4)
                opaque = opaque && pa[k] == 255;
            EXPECT_TRUE(opaque);
            EXPECT_EQ(detailFault(pa, 600, stride), "");
            cairo_surface_destroy(a);
            cairo_surface_destroy(b);
            cairo_surface_destroy(other);
        }
    }
}

TEST(PictureGenerator, NonPositiveSizeStillGivesASurface) {
    cairo_surface_t* s = assets::drawPicture(assets::PictureStyle::Space, 3, 0);
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(s), 1);
    cairo_surface_destroy(s);
}

}  // namespace
