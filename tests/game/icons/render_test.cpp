// Rounded thumbnails: the picture inside the rounded mask, upright, transparent outside; the
// shadow of the larger variant; a picture that cannot be read.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/base/ContentScale.h"
#include "engine/scene/Label.h"
#include "game/app/MivoGame.h"
#include "game/app/Render.h"
#include "game/catalogue/CategoryIcon.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/PuzzleIcon.h"
#include "tests/game/icons/IconWorld.h"

namespace {

constexpr engine::Color4B kRed{220, 30, 30, 255};
constexpr engine::Color4B kBlue{30, 40, 210, 255};
const Rgba kRedPixel{220, 30, 30, 255};
const Rgba kBluePixel{30, 40, 210, 255};

bool transparent(const engine::Texture2D& t, int x, int y) {
    return pixel(t, x, y).a == 0;
}

// Every pixel of the two textures alike.
bool samePixels(const engine::Texture2D& a, const engine::Texture2D& b) {
    return a.pixelWidth() == b.pixelWidth() && a.pixelHeight() == b.pixelHeight() &&
           !regionDiffers(a, b, 0, 0, a.pixelWidth(), a.pixelHeight(), 2);
}

class RenderScaleTest : public ::testing::TestWithParam<float> {};

// The mask's rounded corners, the picture filling the canvas and its orientation, at two
// content scales: the picture must fill 254 units whatever the density.
TEST_P(RenderScaleTest, PictureFillsTheRoundedSquareUpright) {
    IconWorld world({.contentScale = GetParam()});
    const std::string path = world.writable() + "two_colours.png";
    writeTwoColourPicture(path, kRed, kBlue);

    engine::RefPtr<engine::Texture2D> texture = Render::createPuzzleTexture(path);
    ASSERT_TRUE(texture);
    const int side = int(254 * GetParam());
    ASSERT_EQ(texture->pixelWidth(), side);
    ASSERT_EQ(texture->pixelHeight(), side);

    // Outside the rounded corners: nothing.
    const int last = side - 1;
    for (auto [x, y] : {std::pair{1, 1}, {last - 1, 1}, {1, last - 1}, {last - 1, last - 1}})
        EXPECT_TRUE(transparent(*texture, x, y)) << x << "," << y;
    // Inside, right to the straight edges: the picture, top half red as in the file.
    EXPECT_TRUE(near(pixel(*texture, side / 2, 2), kRedPixel)) << "top edge";
    EXPECT_TRUE(near(pixel(*texture, 2, side / 4), kRedPixel)) << "left edge, upper half";
    EXPECT_TRUE(near(pixel(*texture, side / 2, side / 4), kRedPixel));
    EXPECT_TRUE(near(pixel(*texture, side / 2, side * 3 / 4), kBluePixel));
    EXPECT_TRUE(near(pixel(*texture, last - 2, side * 3 / 4), kBluePixel)) << "right edge";
    EXPECT_TRUE(near(pixel(*texture, side / 2, last - 2), kBluePixel)) << "bottom edge";
}

INSTANTIATE_TEST_SUITE_P(ContentScales, RenderScaleTest, ::testing::Values(1.0f, 2.0f));

TEST(Render, CyoSpriteShowsThePuzzleTextureAndPuzzleSpriteAddsTheShadow) {
    IconWorld world;
    const std::string path = world.writable() + "red.png";
    writePicture(path, kRed);

    engine::RefPtr<engine::Texture2D> plain = Render::createPuzzleTexture(path);
    engine::RefPtr<engine::Sprite> cyo = Render::createCYOPuzzleSprite(path);
    ASSERT_TRUE(plain && cyo && cyo->getTexture());
    EXPECT_TRUE(samePixels(*plain, *cyo->getTexture()));
    EXPECT_FALSE(cyo->isFlippedY());

    engine::RefPtr<engine::Sprite> framed = Render::createPuzzleSprite(path);
    ASSERT_TRUE(framed && framed->getTexture());
    const engine::Texture2D& t = *framed->getTexture();
    ASSERT_EQ(t.pixelWidth(), 315);
    // The 258-unit picture spans 28..286 around 157: red inside.
    EXPECT_TRUE(near(pixel(t, 157, 157), kRedPixel));
    EXPECT_TRUE(near(pixel(t, 157, 40), kRedPixel));
    // Around it the shadow: some shade outside the picture, none in the bare thumbnail.
    int shaded = 0;
    for (int x = 0; x < 315; ++x)
        shaded += pixel(t, x, 300).a > 0;
    EXPECT_GT(shaded, 100) << "no shadow below the picture";
}

// A missing file, an undecodable one and a path that is not a picture at all all give the
// placeholder thumbnail, as the icons show for a missing download.
TEST(Render, UnreadablePictureShowsThePlaceholder) {
    IconWorld world;
    std::ofstream(world.writable() + "broken.jpg") << "\xff\xd8\xff not really a jpeg";
    engine::RefPtr<engine::Texture2D> placeholder =
        Render::createPuzzleTexture(Lobby::kPlaceholderThumbnail);
    ASSERT_TRUE(placeholder);
    for (const std::string& path :
         {world.writable() + "missing.jpg", world.writable() + "broken.jpg", std::string()}) {
        engine::RefPtr<engine::Texture2D> texture = Render::createPuzzleTexture(path);
        ASSERT_TRUE(texture) << path;
        EXPECT_TRUE(samePixels(*texture, *placeholder)) << path;
    }
}

}  // namespace

namespace {

// "NEW" in every language and the widest progress, at both badge sizes: the text sits inside the
// round badge, shrunk evenly when it has to be, and stays mirrored for the icon's composition.
TEST(Render, BadgeTextsFitTheirBadgeInEveryLanguage) {
    IconWorld world;
    MivoGame* game = MivoGame::sharedGame();
    int shrunk = 0;
    for (int language = 0; language < game->getTotalLanguages(); ++language) {
        game->setLocalLanguage(language);
        SCOPED_TRACE(game->getLanguageCode(language));
        for (const auto& [text, size] :
             {std::pair{game->getLocalizedString("new_capital"), CategoryIcon::kBadgeFontSize},
              std::pair{std::string("100%"), PuzzleIcon::kBadgeFontSize},
              std::pair{std::string("45%"), PuzzleIcon::kBadgeFontSize}}) {
            SCOPED_TRACE(text);
            engine::RefPtr<engine::Sprite> badge = Render::createBadge(text, size);
            ASSERT_TRUE(badge);
            ASSERT_EQ(badge->getChildren().size(), 1u);
            const auto* label = dynamic_cast<engine::Label*>(badge->getChildren().front().get());
            ASSERT_TRUE(label);
            const float width = label->getContentSize().width * std::abs(label->getScaleX());
            EXPECT_LE(width, badge->getContentSize().width * 0.6f + 0.01f);
            EXPECT_FLOAT_EQ(label->getScaleY(), -label->getScaleX());
            if (label->getScaleX() < 1) ++shrunk;
        }
    }
    EXPECT_GT(shrunk, 0);
    // A short text keeps its size.
    engine::RefPtr<engine::Sprite> small = Render::createBadge("5%", PuzzleIcon::kBadgeFontSize);
    ASSERT_TRUE(small && !small->getChildren().empty());
    EXPECT_FLOAT_EQ(small->getChildren().front()->getScaleX(), 1);
}

}  // namespace

namespace {

// A title wider than its plate shrinks evenly to stay clear of the plate's rounded ends; a short
// one keeps its size.
TEST(Render, TitlesFitTheirPlate) {
    IconWorld world;
    const struct {
        std::string title;
        bool shrinks;
    } cases[] = {{"Стартовый набор", true}, {"Rompecabezas gratuitos", true}, {"Cats", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        engine::RefPtr<engine::Sprite> plate = Render::createTitlePlate(
            "icon_label_frame.png", {100, 160}, c.title, CategoryIcon::kTitleFontSize, true);
        ASSERT_TRUE(plate && plate->getChildren().size() == 1);
        const engine::Node* label = plate->getChildren().front().get();
        const float width = label->getContentSize().width * label->getScaleX();
        EXPECT_LE(width, plate->getContentSize().width * 0.92f + 0.01f);
        EXPECT_EQ(label->getScaleX() < 1, c.shrinks);
        EXPECT_FLOAT_EQ(label->getScaleY(), -label->getScaleX());
    }
}

}  // namespace
