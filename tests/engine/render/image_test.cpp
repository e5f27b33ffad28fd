/*
 * Checks the engine's Image from encoded bytes to pixels and back: decoding, reading the size
 * alone, encoding, and cropping or scaling. Inputs come from the codec libraries through testfiles
 * or from gradient, and several are then cut short or altered to provoke errors. Results are
 * compared as premultiplied ARGB words, exactly where the path is lossless and through
 * maxChannelDelta where a lossy codec took part. The tests share no state, and those that touch
 * the disk each make their own ScratchDir.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "TestFiles.h"
#include "engine/render/Image.h"
#include "tests/support/PngHeader.h"

using namespace engine;
using testfiles::argb;

namespace {

// Premultiplied words of testfiles::sampleRgba(), top row first.
constexpr std::uint32_t kSampleRed = argb(255, 255, 0, 0);
// 200 x 128 / 255 is 100.4, 100 gives 50.2 and 50 gives 25.1, which round to 100, 50 and 25.
constexpr std::uint32_t kSampleHalf = argb(128, 100, 50, 25);  // (200, 100, 50) x 128 / 255
constexpr std::uint32_t kSampleBlue = argb(255, 0, 0, 255);
// The sample's last pixel has the colour (10, 20, 30) at alpha 0; premultiplying wipes the colour,
// so the whole word is zero.
constexpr std::uint32_t kSampleClear = 0;

// The result is signed so that two channels can be subtracted in either order before taking the
// absolute value.
int channel(std::uint32_t word, int shift) {
    return static_cast<int>((word >> shift) & 0xff);
}

// Largest difference of any channel, for lossy codecs.
int maxChannelDelta(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    // Shift 24 is included, so a wrong alpha counts as much as a wrong colour.
    for (int shift : {0, 8, 16, 24})
        worst = std::max(worst, std::abs(channel(a, shift) - channel(b, shift)));
    return worst;
}

// A width x height picture whose pixels all differ: a gradient with alpha.
Image gradient(int width, int height, bool withAlpha) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Alpha falls from 255 at the left edge but stays at 1 or more, because x * 255 /
            // width is below 255 for every column. At width 256 the last column gets 255 - 254 =
            // 1.
            const unsigned a = withAlpha ? 255u - static_cast<unsigned>(x * 255 / width) : 255u;
            // The colour is scaled by alpha, which keeps each channel no larger than alpha as
            // premultiplied words require.
            const unsigned r = static_cast<unsigned>(x * 255 / width) * a / 255;
            const unsigned g = static_cast<unsigned>(y * 255 / height) * a / 255;
            pixels.push_back(argb(a, r, g, 128 * a / 255));
        }
    // The result is dereferenced unchecked, so both sides must be at least 1 and at most
    // Image::kMaxSide.
    return *Image::fromPixels(width, height, std::move(pixels), withAlpha);
}

// Overwrites the height and width of the first baseline frame header of a JPEG.
std::vector<std::uint8_t> withJpegSize(std::vector<std::uint8_t> jpeg, int width, int height) {
    // The scan starts behind the two-byte start marker, and its bound keeps the furthest byte
    // written, i + 8, inside the data.
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
            // After the two marker bytes come a two-byte length and one byte of precision, so the
            // height begins at offset 5 and the width at 7. Both are stored high byte first: 9000
            // is 0x2328, written as 0x23, 0x28.
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    // This marks the test as failed but lets it go on with the unaltered bytes.
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// Cut inside the compressed pixels, after the headers, where decoders are tempted to pad.
std::vector<std::uint8_t> threeQuarters(std::vector<std::uint8_t> bytes) {
    bytes.resize(bytes.size() * 3 / 4);
    return bytes;
}

// The prefix counts towards n: 500 bytes with an 8-byte signature carry 492 bytes of noise. The
// fixed seed gives the same bytes on every run, so a failure can be repeated.
std::vector<std::uint8_t> noise(std::size_t n, std::initializer_list<std::uint8_t> prefix = {}) {
    std::vector<std::uint8_t> out(prefix);
    unsigned state = 12345;
    while (out.size() < n) {
        state = state * 1103515245u + 12345u;
        // The byte is taken from bits 16 to 23, because the lowest bits of such a generator repeat
        // after very few steps.
        out.push_back(static_cast<std::uint8_t>(state >> 16));
    }
    return out;
}

}  // namespace

TEST(ImageDecode, EachFormatFromFileAndMemoryGivesPremultipliedPixels) {
    testfiles::ScratchDir dir;
    const auto sample = testfiles::sampleRgba();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ImageFormat format;
    };
    const Case cases[] = {
        {"sample.png", testfiles::encodePngWithLibpng(sample), ImageFormat::Png},
        {"sample.webp", testfiles::encodeLosslessWebp(sample), ImageFormat::Webp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Detection sees only the bytes, without the name or its extension.
        EXPECT_EQ(Image::detectFormat(c.bytes), c.format);
        std::string error;
        auto fromFile = Image::fromFile(dir.write(c.name, c.bytes), &error);
        ASSERT_TRUE(fromFile) << error;
        auto fromMemory = Image::fromMemory(c.bytes);
        ASSERT_TRUE(fromMemory);
        // Both routes must give the same pixels, so one set of expectations runs over pointers to
        // the two images.
        for (const Image* image : {&*fromFile, &*fromMemory}) {
            EXPECT_EQ(image->width(), 2);
            EXPECT_EQ(image->height(), 2);
            EXPECT_TRUE(image->hasAlpha());
            EXPECT_EQ(image->pixel(0, 0), kSampleRed);
            EXPECT_EQ(image->pixel(1, 0), kSampleHalf);
            EXPECT_EQ(image->pixel(0, 1), kSampleBlue);
            EXPECT_EQ(image->pixel(1, 1), kSampleClear);
        }
    }
}

TEST(ImageDecode, OpaquePicturesReportNoAlpha) {
    const auto opaque = testfiles::solid(16, 8, 30, 160, 90);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int tolerance;
    };
    // The tolerance is the largest channel error allowed: none for PNG, 6 for the lossy formats.
    // The JPEG is made by the engine's own encoder from a decoded PNG, so that case depends on
    // both.
    const Case cases[] = {
        {"png", testfiles::encodePngWithLibpng(opaque), 0},
        {"lossy webp", testfiles::encodeLossyWebp(opaque), 6},
        {"jpeg", Image::fromMemory(testfiles::encodePngWithLibpng(opaque))->encodeJpeg(95), 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto image = Image::fromMemory(c.bytes, &error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->width(), 16);
        EXPECT_EQ(image->height(), 8);
        // PNG reports the channel it carries even when every pixel is opaque; the others carry
        // none here.
        if (std::string(c.name) != "png") {
            EXPECT_FALSE(image->hasAlpha());
        }
        EXPECT_LE(maxChannelDelta(image->pixel(5, 3), argb(255, 30, 160, 90)), c.tolerance);
    }
}

TEST(ImageDecode, HostileInputIsAnErrorWithAReason) {
    testfiles::ScratchDir dir;
    const auto pngBytes = gradient(256, 256, true).encodePng();
    const auto jpegBytes = gradient(256, 256, false).encodeJpeg(90);
    // Noise compresses poorly, so the WebP file keeps plenty of pixel data for the later cut to
    // fall into.
    testfiles::Rgba busy{128, 128, noise(128 * 128 * 4)};
    const auto webpBytes = testfiles::encodeLossyWebp(busy);
    struct Case {
        const char* name;
        // A function rather than a path, so that a file is written only when its case runs and the
        // cases without a file fit the same table.
        std::function<std::string()> makePath;
    };
    const auto file = [&](const char* name, std::vector<std::uint8_t> bytes) {
        // The name and bytes are captured by copy because they are parameters of the outer lambda
        // and end when it returns; dir outlives the table and can be held by reference.
        return [&dir, name, bytes] { return dir.write(name, bytes); };
    };
    // The cases cover data cut short or replaced behind a valid signature, sizes that must be
    // refused, and paths with no readable file. Joining an empty name in dir.path("") yields the
    // scratch directory itself.
    const Case cases[] = {
        {"truncated PNG", file("t.png", threeQuarters(pngBytes))},
        {"PNG signature then noise",
         file("n.png", noise(500, {0x89, 'P', 'N', 'G', 13, 10, 26, 10}))},
        {"PNG of 9000 x 10",
         file("wide.png", testfiles::encodePngWithLibpng(testfiles::solid(9000, 10, 0, 0, 0)))},
        {"truncated JPEG", file("t.jpg", threeQuarters(jpegBytes))},
        {"JPEG marker then noise", file("n.jpg", noise(500, {0xff, 0xd8, 0xff}))},
        {"JPEG header claiming 9000 x 16", file("wide.jpg", withJpegSize(jpegBytes, 9000, 16))},
        {"JPEG header claiming 0 height", file("flat.jpg", withJpegSize(jpegBytes, 64, 0))},
        {"truncated WebP", file("t.webp", threeQuarters(webpBytes))},
        {"random bytes", file("r.png", noise(1000))},
        {"zero-byte file", file("empty.webp", {})},
        {"missing file", [&dir] { return dir.path("absent.png"); }},
        {"a directory", [&dir] { return dir.path(""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Image::fromFile(c.makePath(), &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(ImageDecode, ErrorTextNamesTheProblem) {
    std::string error;
    EXPECT_FALSE(Image::fromMemory(
        testfiles::encodePngWithLibpng(testfiles::solid(9000, 10, 0, 0, 0)), &error));
    // The message must give the offending size as width x height, so that a user can tell which
    // limit the picture broke.
    EXPECT_NE(error.find("9000 x 10"), std::string::npos) << error;
    EXPECT_FALSE(Image::fromMemory(noise(64), &error));
    EXPECT_NE(error.find("unknown"), std::string::npos) << error;
}

TEST(ImageSize, ComesFromTheHeaderAloneWhateverFollows) {
    const auto pngBytes = gradient(37, 5, true).encodePng();
    const auto jpegBytes = gradient(64, 3, false).encodeJpeg(80);
    const auto webpBytes = testfiles::encodeLosslessWebp(testfiles::solid(6, 9, 1, 2, 3));
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        std::optional<ImageSize> size;
    };
    // Twelve bytes of PNG hold the 8-byte signature and a 4-byte chunk length, ending before the
    // width at byte 16. Four bytes of JPEG end before any frame header. The 9000 x 10 header still
    // yields its size, although decoding such a picture is refused.
    const Case cases[] = {
        {"png", pngBytes, ImageSize{37, 5}},
        {"jpeg", jpegBytes, ImageSize{64, 3}},
        {"webp", webpBytes, ImageSize{6, 9}},
        // Nothing after the header: the size is there, the pixels are not.
        {"huge png header", pngHeaderOnly(8192, 8192), ImageSize{8192, 8192}},
        {"beyond the decoders", pngHeaderOnly(9000, 10), ImageSize{9000, 10}},
        {"truncated png", std::vector<std::uint8_t>(pngBytes.begin(), pngBytes.begin() + 12),
         std::nullopt},
        {"truncated jpeg", std::vector<std::uint8_t>(jpegBytes.begin(), jpegBytes.begin() + 4),
         std::nullopt},
        {"garbage", std::vector<std::uint8_t>(50, 'x'), std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto size = Image::readSize(c.data, &error);
        // Once both sides agree on having a value, testing size alone is enough to make reading
        // c.size below valid.
        ASSERT_EQ(size.has_value(), c.size.has_value()) << error;
        if (!size) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(size->width, c.size->width);
        EXPECT_EQ(size->height, c.size->height);
    }
}

TEST(ImageEncode, JpegRoundTripKeepsThePictureAndFlattensAlphaOntoBlack) {
    testfiles::ScratchDir dir;
    const Image original = gradient(48, 32, false);
    const std::string path = dir.path("photo.jpg");
    std::string error;
    ASSERT_TRUE(original.saveJpeg(path, 92, &error)) << error;
    auto decoded = Image::fromFile(path, &error);
    ASSERT_TRUE(decoded) << error;
    ASSERT_EQ(decoded->width(), 48);
    ASSERT_EQ(decoded->height(), 32);
    EXPECT_FALSE(decoded->hasAlpha());
    // The worst error over the whole picture is tracked, so a single bad block or border column
    // fails the test.
    int worst = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            worst = std::max(worst, maxChannelDelta(decoded->pixel(x, y), original.pixel(x, y)));
    EXPECT_LE(worst, 12);

    // Half-transparent red is written as dark red; a transparent pixel as black.
    auto translucent =
        Image::fromPixels(8, 8, std::vector<std::uint32_t>(64, argb(128, 128, 0, 0)), true);
    // Over black, nothing is added to the premultiplied colour, so red stays 128 and only alpha
    // becomes 255. A white background would have given about (255, 127, 127).
    auto flattened = Image::fromMemory(translucent->encodeJpeg(95));
    ASSERT_TRUE(flattened);
    EXPECT_LE(maxChannelDelta(flattened->pixel(4, 4), argb(255, 128, 0, 0)), 4);
    auto clear = Image::fromPixels(8, 8, std::vector<std::uint32_t>(64, 0), true);
    EXPECT_LE(
        maxChannelDelta(Image::fromMemory(clear->encodeJpeg(95))->pixel(2, 2), argb(255, 0, 0, 0)),
        2);
}

TEST(ImageEncode, PngRoundTripIsExactIncludingAlpha) {
    // Alpha runs from 255 down to 7 across the 37 columns. PNG stores straight colour, so saving
    // divides by alpha and loading multiplies again, and the rounding of the two steps must cancel
    // out even at low alpha.
    const Image original = gradient(37, 11, true);
    auto decoded = Image::fromMemory(original.encodePng());
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->hasAlpha());
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(decoded->pixel(x, y), original.pixel(x, y)) << x << "," << y;
}

TEST(ImageEncode, SaveToFileChoosesTheFormatByExtension) {
    testfiles::ScratchDir dir;
    const Image image = gradient(4, 4, true);
    struct Case {
        const char* name;
        bool ok;
        ImageFormat format;
    };
    // The capitals show that case is ignored in extensions. The last two must fail for different
    // reasons: an extension with no encoder, and a directory that doesn't exist.
    const Case cases[] = {
        {"a.png", true, ImageFormat::Png},      {"b.PNG", true, ImageFormat::Png},
        {"c.jpg", true, ImageFormat::Jpeg},     {"d.JPEG", true, ImageFormat::Jpeg},
        {"e.bmp", false, ImageFormat::Unknown}, {"nodir/f.png", false, ImageFormat::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(image.saveToFile(dir.path(c.name), &error), c.ok);
        EXPECT_EQ(error.empty(), c.ok) << error;
        // The format is read back from the bytes written, not from the name. After a failed save
        // there is no file, readFile returns nothing and the format is Unknown.
        EXPECT_EQ(Image::detectFormat(testfiles::readFile(dir.path(c.name))), c.format);
    }
    // No temporary file is left behind, whether the save worked or not.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path("")))
        EXPECT_EQ(entry.path().extension().string().find("tmp"), std::string::npos) << entry.path();
    EXPECT_FALSE(Image().saveToFile(dir.path("empty.png")));
}

TEST(ImageEncode, SavingOverAnExistingFileReplacesIt) {
    testfiles::ScratchDir dir;
    const std::string path = dir.path("thumb.jpg");
    // The two pictures differ in size, so a width of 20 on rereading can only come from the second
    // save.
    ASSERT_TRUE(gradient(10, 10, false).saveJpeg(path, 80));
    ASSERT_TRUE(gradient(20, 6, false).saveJpeg(path, 80));
    auto reread = Image::fromFile(path);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->width(), 20);
}

TEST(ImagePixels, CropTakesTheRectangleAndRefusesOneOutside) {
    const Image image = gradient(6, 4, true);
    // Crop pixel (0, 0) is source pixel (2, 1), and the last one, (2, 1), is source pixel (4, 2).
    auto crop = image.cropped(2, 1, 3, 2);
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->width(), 3);
    EXPECT_EQ(crop->height(), 2);
    EXPECT_EQ(crop->hasAlpha(), true);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(crop->pixel(x, y), image.pixel(x + 2, y + 1));

    struct Rect {
        int x, y, w, h;
    };
    // The picture is 6 x 4. Most cases break a single limit, such as 5 + 2 = 7 columns or 3 + 2 =
    // 5 rows. The negative width needs a check of its own, since 1 - 1 = 0 passes a test of the
    // right edge alone.
    for (Rect r : {Rect{-1, 0, 2, 2}, Rect{0, -1, 2, 2}, Rect{5, 0, 2, 1}, Rect{0, 3, 1, 2},
                   Rect{0, 0, 0, 1}, Rect{0, 0, 7, 4}, Rect{1, 1, -1, 2}}) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) +
                     "x" + std::to_string(r.h));
        EXPECT_FALSE(image.cropped(r.x, r.y, r.w, r.h));
    }
}

TEST(ImagePixels, CentredSquareCutsTheLongerSideEvenly) {
    struct Case {
        int w, h, side, x0, y0;
    };
    // The offset is half the surplus: (8 - 4) / 2 = 2 columns for the wide picture, (7 - 3) / 2 =
    // 2 rows for the tall one and none for the square.
    for (Case c : {Case{8, 4, 4, 2, 0}, Case{3, 7, 3, 0, 2}, Case{5, 5, 5, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const Image image = gradient(c.w, c.h, false);
        const Image square = image.centredSquare();
        ASSERT_EQ(square.width(), c.side);
        ASSERT_EQ(square.height(), c.side);
        // Two opposite corners of a gradient pin down both the offset and the extent of the cut.
        EXPECT_EQ(square.pixel(0, 0), image.pixel(c.x0, c.y0));
        EXPECT_EQ(square.pixel(c.side - 1, c.side - 1),
                  image.pixel(c.x0 + c.side - 1, c.y0 + c.side - 1));
    }
    EXPECT_TRUE(Image().centredSquare().empty());
}

TEST(ImagePixels, ScaledAveragesWhenShrinkingAndKeepsEdgesSolid) {
    // A photo-like 640 x 480 picture to a 300 x 300 thumbnail keeps its colour up to the border.
    auto photo = Image::fromPixels(
        640, 480, std::vector<std::uint32_t>(640 * 480, argb(255, 200, 40, 90)), false);
    // The factors, 640 / 300 and 480 / 300, are not whole, so a filter at the border can reach
    // outside the picture. With a single colour throughout, mixing in transparency there would
    // change the corner pixels.
    auto thumb = photo->scaled(300, 300);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->width(), 300);
    EXPECT_EQ(thumb->height(), 300);
    EXPECT_FALSE(thumb->hasAlpha());
    for (auto [x, y] : {std::pair{0, 0}, {299, 0}, {0, 299}, {299, 299}, {150, 150}})
        EXPECT_EQ(thumb->pixel(x, y), argb(255, 200, 40, 90)) << x << "," << y;

    // Black and white columns shrunk to half become grey, not one of the two.
    std::vector<std::uint32_t> stripes;
    // The width is even, so the parity of i is the parity of its column and the stripes run
    // straight down.
    for (int i = 0; i < 16 * 16; ++i)
        stripes.push_back(i % 2 ? argb(255, 255, 255, 255) : argb(255, 0, 0, 0));
    auto grey = Image::fromPixels(16, 16, stripes, false)->scaled(8, 8);
    ASSERT_TRUE(grey);
    // Each new pixel covers one black and one white column, averaging about 128; picking a single
    // source pixel would give 0 or 255.
    EXPECT_NEAR(channel(grey->pixel(4, 4), 16), 128, 16);

    EXPECT_FALSE(photo->scaled(0, 10));
    EXPECT_FALSE(photo->scaled(10, Image::kMaxSide + 1));
    EXPECT_FALSE(Image().scaled(10, 10));
}

TEST(ImagePixels, FromPixelsChecksSizeAndCount) {
    EXPECT_TRUE(Image::fromPixels(2, 3, std::vector<std::uint32_t>(6), true));
    EXPECT_FALSE(Image::fromPixels(2, 3, std::vector<std::uint32_t>(5), true));
    EXPECT_FALSE(Image::fromPixels(0, 0, {}, true));
    // The vector has exactly the count this size needs, so only the side limit can refuse it.
    EXPECT_FALSE(Image::fromPixels(Image::kMaxSide + 1, 1,
                                   std::vector<std::uint32_t>(Image::kMaxSide + 1), true));
    Image image = gradient(3, 3, false);
    // Reading outside the picture gives a transparent pixel instead of failing.
    EXPECT_EQ(image.pixel(3, 0), 0u);
    EXPECT_EQ(image.pixel(0, -1), 0u);
    // Taking the pixels empties the image, and its size drops to zero with them, so it no longer
    // claims pixels it doesn't hold.
    EXPECT_EQ(image.takePixels().size(), 9u);
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(image.width(), 0);
}
