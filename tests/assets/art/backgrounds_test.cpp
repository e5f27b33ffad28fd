// Board backgrounds, their thumbnails and the fixed thumbnail-sized images.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "ArtFiles.h"

namespace {

struct Profile {
    const char* dir;
    int designHeight;
};
constexpr Profile kProfiles[] = {
    {"iphone5", 1136}, {"android", 1048}, {"iphone", 960}, {"ipad", 854}};

// The factor is the density's width over 640, so w1440 gives 1440 / 640 = 2.25. w640, and a name
// not listed here, gets 1.
double scaleOf(const std::string& density) {
    if (density == "w1440") return 2.25;
    if (density == "w960") return 1.5;
    if (density == "w480") return 0.75;
    if (density == "w320") return 0.5;
    return 1.0;
}

// Pads to the two digits used in file names: 7 gives "07" and 11 gives "11".
std::string two(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

TEST(Backgrounds, ElevenPerProfileAndDensityLargerThanTheScreen) {
    const auto densities = arttest::densityDirs();
    // With no density at all the loops below would check nothing and still pass.
    ASSERT_FALSE(densities.empty());
    for (const std::string& d : densities) {
        const double s = scaleOf(d);
        for (const Profile& p : kProfiles) {
            for (int n = 1; n <= 11; ++n) {
                const std::string path =
                    arttest::resources() + "/" + d + "/bg/" + p.dir + "/bg" + two(n) + ".webp";
                SCOPED_TRACE(path);
                const auto img = arttest::decodeWebp(path);
                ASSERT_TRUE(img);
                // One and a half times the design size, so there is room to pan the board.
                EXPECT_EQ(img->width, std::lround(960 * s));
                // Rounded in two steps, first the enlarged design height and then its scaled size.
                // For ipad at w320, 854 * 1.5 = 1281 and 1281 * 0.5 = 640.5, which lround takes up
                // to 641.
                EXPECT_EQ(img->height, std::lround(std::lround(p.designHeight * 1.5) * s));
            }
            // A twelfth background must not decode, which makes eleven the exact number and not
            // just the minimum.
            EXPECT_FALSE(arttest::decodeWebp(arttest::resources() + "/" + d + "/bg/" + p.dir +
                                             "/bg12.webp"));
        }
    }
}

TEST(Backgrounds, ThumbnailsAreThreeHundredPixelsAndCalm) {
    for (int n = 1; n <= 11; ++n) {
        SCOPED_TRACE(n);
        const auto img =
            arttest::decodeWebp(arttest::resources() + "/bg/thumbnails/bg" + two(n) + ".webp");
        ASSERT_TRUE(img);
        ASSERT_EQ(img->width, 300);
        ASSERT_EQ(img->height, 300);
        // Calm: the pixels keep close to the image's mean, so pieces stand out on it.
        double mean[3] = {0, 0, 0};
        // Four bytes a pixel, so 300 x 300 gives 90000. The loops below take the three colour
        // channels and skip alpha.
        const size_t count = img->px.size() / 4;
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < 3; ++c)
                mean[c] += img->px[i * 4 + c];
        double dev = 0;
        for (int c = 0; c < 3; ++c)
            mean[c] /= count;
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < 3; ++c)
                dev += std::abs(img->px[i * 4 + c] - mean[c]);
        // The mean absolute deviation over all colour samples. A picture half at 100 and half at
        // 140 has mean 120 and deviation 20, and passes; half at 90 and half at 150 gives 30 and
        // fails.
        EXPECT_LT(dev / (3 * count), 24);
    }
}

TEST(ThumbnailFrames, MasksPlaceHolderAndMissingPicture) {
    const std::string root = arttest::resources();
    for (const char* name : {"/mask/icon_mask.png", "/mask/icon_mask2.png"}) {
        SCOPED_TRACE(name);
        const auto m = arttest::decodePng(root + name);
        ASSERT_TRUE(m);
        ASSERT_EQ(m->width, 300);
        ASSERT_EQ(m->height, 300);
        // The row length of 300 is fixed here, so this is right only after the two size checks
        // above. (150, 1) reads byte (300 + 150) * 4 + 3 = 1803.
        auto alpha = [&](int x, int y) {
            return m->px[(static_cast<size_t>(y) * 300 + x) * 4 + 3];
        };
        EXPECT_EQ(alpha(150, 150), 255);
        EXPECT_EQ(alpha(150, 1), 255);  // the rounded square fills the thumbnail's width
        EXPECT_EQ(alpha(0, 0), 0);      // rounded corner
        EXPECT_EQ(alpha(299, 299), 0);
    }
    const auto holder = arttest::decodePng(root + "/puzzles/place_holder.png");
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->width, 300);
    const auto missing = arttest::decodeWebp(root + "/puzzles/not_exist.webp");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->width, 300);
    EXPECT_EQ(missing->height, 300);
}

}  // namespace
