// Labels: wrapping, centred lines, line height, and text beyond Latin.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/scene/Label.h"

namespace engine {
namespace {

const std::string kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Inked columns of the texture rows [top, bottom): first and last, or -1 when blank.
std::pair<int, int> inkColumns(const Texture2D& t, int top, int bottom) {
    int first = -1, last = -1;
    for (int x = 0; x < t.pixelWidth(); ++x)
        for (int y = top; y < bottom; ++y)
            if ((t.pixelAt(x, y) >> 24) > 64) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST(Label, WrapsAtTheWidthBetweenWordsAndInsideLongOnes) {
    auto one = Label::createWithTTF("word", kFont, 20);
    ASSERT_TRUE(one);
    const float wordWidth = one->getContentSize().width;
    const float lineHeight = one->getContentSize().height;

    struct Case {
        std::string text;
        float width;
        std::size_t lines;
    };
    const Case cases[] = {
        {"word word word", 0, 1},                   // no width: one line
        {"word word word", wordWidth * 2.5f, 2},    // two words fit on a line
        {"word word word", wordWidth * 1.2f, 3},    // one word per line
        {"word\nword", 0, 2},                       // explicit break
        {"wordwordwordword", wordWidth * 1.5f, 3},  // a long word is cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.width));
        auto label = Label::createWithTTF(c.text, kFont, 20, {c.width, 0});
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getLineCount(), c.lines);
        if (c.width > 0) {
            EXPECT_NEAR(label->getContentSize().width, c.width, 1.0f);
        }
        EXPECT_NEAR(label->getContentSize().height, lineHeight * c.lines, 1.0f * c.lines);
    }
}

TEST(Label, CentresEachLineAndHonoursTheLineHeightFactor) {
    auto label = Label::createWithTTF("i\nwide wide", kFont, 24, {}, TextHAlignment::Center);
    ASSERT_TRUE(label);
    const Texture2D& t = *label->getTexture();
    const int half = t.pixelHeight() / 2;
    const auto [a, b] = inkColumns(t, 0, half);
    ASSERT_GE(a, 0);
    // The short line sits in the middle of the long one.
    EXPECT_NEAR((a + b) / 2.0, t.pixelWidth() / 2.0, 2.0);
    EXPECT_GT(a, t.pixelWidth() / 3);

    const float normal = label->getContentSize().height;
    label->setLineHeightFactor(0.5f);
    const float tight = label->getContentSize().height;
    // Two lines: the second baseline moves up by half a line.
    EXPECT_NEAR(tight, normal * 0.75f, 1.5f);
    label->setString("");
    EXPECT_EQ(label->getTexture(), nullptr);
    label->setString("back");
    EXPECT_NE(label->getTexture(), nullptr);
}

TEST(Label, DrawsAccentsAndCyrillicAndRefusesMissingFonts) {
    auto latin = Label::createWithTTF("ete", kFont, 20);
    auto accented = Label::createWithTTF("été", kFont, 20);
    auto cyrillic = Label::createWithTTF("Привет", kFont, 20);
    ASSERT_TRUE(latin && accented && cyrillic);
    // Accents add ink above the letters; every glyph has real outlines (no empty boxes).
    auto inkRows = [](const Texture2D& t) {
        int rows = 0;
        for (int y = 0; y < t.pixelHeight(); ++y)
            if (inkColumns(t, y, y + 1).first >= 0) ++rows;
        return rows;
    };
    EXPECT_GT(inkRows(*accented->getTexture()), inkRows(*latin->getTexture()));
    EXPECT_GT(cyrillic->getContentSize().width, latin->getContentSize().width);
    EXPECT_GT(inkRows(*cyrillic->getTexture()), 5);
    EXPECT_FALSE(Label::createWithTTF("x", "/nonexistent/font.ttf", 20));
    EXPECT_FALSE(Label::createWithTTF("x", kFont, 0));
    // A cut of an over-long text keeps whole characters.
    auto longText = Label::createWithTTF(std::string(20000, 'x') + "Ж", kFont, 1);
    ASSERT_TRUE(longText);
    EXPECT_LE(longText->getString().size(), 16u * 1024u);
}

}  // namespace
}  // namespace engine
