// The drawn pictures of the sample catalogue, as a player sees them in a category: strong
// contrast in every one, and no two of a category alike (a category of near copies is a dull
// collection). Photographs are distinct shots already (the photo list refuses a file twice) and
// keep the light they were taken in: a nebula is mostly black sky.

#include <gtest/gtest.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "DataFiles.h"

namespace {

// Spread of luminance between the 2nd and 98th percentile, at least (of 255).
constexpr int kMinContrast = 150;
// Mean per-channel difference of two thumbnails of a category, at least (of 255).
constexpr double kMinSiblingDifference = 25;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

Picture decode(const std::string& path) {
    const std::string bytes = assets::data::readWholeFile(path);
    Picture p;
    uint8_t* px = WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                 &p.width, &p.height);
    if (px) p.rgba.assign(px, px + static_cast<size_t>(p.width) * p.height * 4);
    WebPFree(px);
    return p;
}

int contrast(const Picture& p) {
    std::vector<int> lum;
    for (size_t k = 0; k + 3 < p.rgba.size(); k += 4)
        lum.push_back((p.rgba[k] * 77 + p.rgba[k + 1] * 150 + p.rgba[k + 2] * 29) >> 8);
    std::sort(lum.begin(), lum.end());
    return lum[lum.size() * 98 / 100] - lum[lum.size() * 2 / 100];
}

double difference(const Picture& a, const Picture& b) {
    double sum = 0;
    for (size_t k = 0; k < a.rgba.size(); k += 4)
        for (size_t c = 0; c < 3; ++c)
            sum += std::abs(a.rgba[k + c] - b.rgba[k + c]);
    return sum / (static_cast<double>(a.rgba.size()) / 4 * 3);
}

// The measures themselves: a washed-out picture and a pair of near copies are caught.
TEST(CataloguePictures, MeasuresCatchWashedOutPicturesAndNearCopies) {
    Picture washed{10, 10, std::vector<uint8_t>(400)}, other = washed;
    for (size_t k = 0; k < washed.rgba.size(); ++k) {
        washed.rgba[k] = static_cast<uint8_t>(150 + k % 40);  // all in a band of 40
        other.rgba[k] = static_cast<uint8_t>(washed.rgba[k] + 6);
    }
    EXPECT_LT(contrast(washed), kMinContrast);
    EXPECT_LT(difference(washed, other), kMinSiblingDifference);
}

TEST(CataloguePictures, DrawnOnesHaveStrongContrastAndNoTwoAlike) {
    const auto doc = datatest::readJson(datatest::content() + "store_gplay.json");
    ASSERT_TRUE(doc.IsArray());
    int drawnCategories = 0;
    for (const auto& c : doc.GetArray()) {
        const std::string id = c["id"].GetString();
        std::vector<Picture> pictures;
        for (int i = 1; i <= 15; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%03d.webp", i);
            pictures.push_back(decode(datatest::content() + c["base_url"].GetString() + name));
            ASSERT_EQ(pictures.back().width, 300) << id << " " << name;
        }
        const auto credits =
            datatest::readJson(datatest::content() + c["base_url"].GetString() + "credits.json");
        const bool drawn =
            std::string(credits["pictures"][0]["licence"].GetString()) == "drawn for the game";
        if (!drawn) continue;
        ++drawnCategories;
        for (size_t a = 0; a < pictures.size(); ++a) {
            EXPECT_GE(contrast(pictures[a]), kMinContrast) << id << " " << a + 1;
            for (size_t b = a + 1; b < pictures.size(); ++b)
                EXPECT_GT(difference(pictures[a], pictures[b]), kMinSiblingDifference)
                    << id << " " << a + 1 << " and " << b + 1;
        }
    }
    EXPECT_GT(drawnCategories, 0);
}

}  // namespace
