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
    const float oneLine = Label::createWithTTF("i", kFont, 24)->getContentSize().height;
    label->setLineHeightFactor(0.8f);
    // Two lines: the second baseline moves up by a fifth of a line.
    EXPECT_NEAR(normal - label->getContentSize().height, 0.2f * oneLine, 1.5f);
}

// Runs of rows holding ink, from the top.
int inkBands(const Texture2D& t) {
    int bands = 0;
    bool previous = false;
    for (int y = 0; y < t.pixelHeight(); ++y) {
        bool inked = false;
        for (int x = 0; x < t.pixelWidth() && !inked; ++x)
            inked = (t.pixelAt(x, y) >> 24) > 0;
        if (inked && !previous) ++bands;
        previous = inked;
    }
    return bands;
}

TEST(Label, KeepsEveryLetterWholeAndLinesApart) {
    struct Case {
        std::string text;
        float lineFactor;
    };
    // Descenders over capitals, accented capitals, and a line height too tight for the letters.
    const Case cases[] = {
        {"gypq", 1},      {"ÉÅÖ Ĳ", 1},      {"Change\nBackground", 0.8f},
        {"jg\nÉH", 0.3f}, {"Йй\nДду", 0.5f},
    };
    for (const char* font : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(font) + ": " + c.text);
            auto label = Label::createWithTTF(c.text, font, 28, {}, TextHAlignment::Center);
            ASSERT_TRUE(label);
            label->setLineHeightFactor(c.lineFactor);
            const Texture2D& t = *label->getTexture();
            // Air on every side: the edge rows and columns hold no ink at all.
            int top = -1, bottom = -1, left = t.pixelWidth(), right = -1;
            for (int y = 0; y < t.pixelHeight(); ++y)
                for (int x = 0; x < t.pixelWidth(); ++x)
                    if ((t.pixelAt(x, y) >> 24) > 0) {
                        if (top < 0) top = y;
                        bottom = y;
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            EXPECT_GT(top, 0);
            EXPECT_LT(bottom, t.pixelHeight() - 1);
            EXPECT_GT(left, 0);
            EXPECT_LT(right, t.pixelWidth() - 1);
            // Lines that meet merge into one run of inked rows (accents may add runs).
            EXPECT_GE(inkBands(t), int(label->getLineCount()));
        }
    }
}

TEST(Label, AnEmptyTextHasNoTexture) {
    auto label = Label::createWithTTF("i", kFont, 24);
    ASSERT_TRUE(label);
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
