// GameHelper's geometry and picture paths; Piece's data, image, corners and joining.

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Texture2D.h"
#include "game/play/GameHelper.h"
#include "game/play/Piece.h"
#include "game/play/PieceImage.h"
#include "game/play/PlayEntry.h"
#include "tests/support/GameTestEnvironment.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

// One row of expectations: mode is the number of pieces along a side, w the design width of a
// piece's body and d the depth of its knob. The rows follow w = 570 / mode and d = w / 3, so mode
// 4 gives 142.5 and 47.5.
struct GeometryCase {
    int mode;
    float w, d;
};

TEST(GameHelperGeometry, FollowsTheGameMode) {
    GameTestEnvironment env;
    const GeometryCase cases[] = {
        {4, 142.5f, 47.5f}, {6, 95, 31.67f}, {8, 71.25f, 23.75f}, {9, 63.33f, 21.11f}, {10, 57, 19},
    };
    for (const GeometryCase& c : cases) {
        // init overwrites the state of the one shared helper, so each row has to call it before
        // reading any value.
        GameHelper::sharedHelper()->init("free_pack", 1, c.mode, false);
        const GameHelper* h = GameHelper::sharedHelper();
        EXPECT_NEAR(h->getPieceDesignWidth(), c.w, 0.01) << c.mode;
        EXPECT_NEAR(h->getDesignOffset(), c.d, 0.01) << c.mode;
        // The frame values measure the same piece in the 600-unit picture instead of the 570-unit
        // design. At mode 4 the body is 150 and the knob 50, and a factor of 0.95 leads from these
        // to 142.5 and 47.5.
        EXPECT_NEAR(h->getPieceFrameWidth(), 600.0f / c.mode, 0.01) << c.mode;
        EXPECT_NEAR(h->getFrameOffset(), 200.0f / c.mode, 0.01) << c.mode;
        EXPECT_EQ(h->getTextureSize(), 600);
        EXPECT_EQ(h->getDesignSize(), 570);
    }
}

TEST(GameHelperGeometry, FrameWidthIsInTexturePointsAtTheContentScale) {
    GameEnvironmentOptions options;
    // The scale goes into the options before the environment is built from them. A tenth of the
    // 600-pixel picture is 60 pixels, which is 30 points at scale 2.
    options.contentScale = 2;
    GameTestEnvironment env(options);
    GameHelper::sharedHelper()->init("free_pack", 1, 10, false);
    EXPECT_FLOAT_EQ(GameHelper::sharedHelper()->getPieceFrameWidth(), 30);
}

TEST(GameHelperPaths, ByCategory) {
    GameTestEnvironment env;
    // Packs stored outside the bundle have paths that depend on this run's writable directory, so
    // their expected values are put together here rather than written as constants.
    const std::string writable = env.writablePath();
    const struct {
        const char* id;
        int index;
        std::string path;
    } cases[] = {
        {"free_pack", 3, "puzzles/free_pack/003.webp"},
        {"social_pack", 12, "puzzles/social_pack/012.webp"},
        {"premium_pack", 1, "puzzles/premium_pack/001.webp"},
        {"puzzle_of_the_week", 7, "puzzles/puzzle_of_the_week/007.webp"},
        {"create_your_own", 2, writable + "create_your_own/puzzles/002.jpg"},
        {"animals", 15, writable + "animals/puzzles/015.webp"},
        // An id from outside that would climb out of the writable directory names nothing.
        {"../../etc", 1, ""},
    };
    for (const auto& c : cases) {
        GameHelper::sharedHelper()->init(c.id, c.index, 4, false);
        EXPECT_EQ(GameHelper::sharedHelper()->getPuzzleImagePath(), c.path) << c.id;
    }
}

// Only the range of the resulting mode is pinned, at least 2 and at most 10, not the exact value
// that a refused count turns into.
TEST(GameHelperGeometry, RefusesPieceCountsThatMakeNoPuzzle) {
    GameTestEnvironment env;
    GameHelper::sharedHelper()->init("free_pack", 1, 0, false);
    EXPECT_GE(GameHelper::sharedHelper()->getGameMode(), 2);
    GameHelper::sharedHelper()->init("free_pack", 1, 100000, false);
    EXPECT_LE(GameHelper::sharedHelper()->getGameMode(), 10);
}

// A 600 x 600 picture whose pixels encode their own coordinates.
RefPtr<engine::Texture2D> codedPicture() {
    // Bits 16 to 23 carry the column and bits 8 to 15 the row, both stretched from 0..599 to
    // 0..255, with full alpha. Column 225 becomes 225 * 255 / 599 = 95. One level covers about
    // 2.35 pixels, so a sampled colour tells where in the picture it came from.
    std::vector<std::uint32_t> px(600 * 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x)
            px[std::size_t(y * 600 + x)] = 0xFF000000u | std::uint32_t(x * 255 / 599) << 16 |
                                           std::uint32_t(y * 255 / 599) << 8;
    return engine::Texture2D::createFromPixels(600, 600, px.data());
}

class PieceTest : public ::testing::Test {
  protected:
    // The members are initialized before this body runs, env first and picture second as they are
    // declared, so the environment already exists when the sheets are registered and the helper is
    // set up.
    PieceTest() {
        EXPECT_TRUE(play::registerGameSheets());
        // Mode 4 has to agree with the 150 and 50 that make() uses as body and knob size.
        GameHelper::sharedHelper()->init("free_pack", 1, 4, false);
    }
    // Cuts a piece whose body is the 150 x 150 square at (150, 150) of the picture. Each side with
    // EDGE_OUT widens the rectangle by the knob depth of 50; on the left and top the origin moves
    // back as well, so the body stays put. Knobs on the left and at the bottom give origin (100,
    // 150) and size 200 x 200, or 190 x 190 in design units.
    RefPtr<Piece> make(EDGE l, EDGE t, EDGE r, EDGE b, Vec2 at = {}, int angle = 0) {
        const EDGE edges[4] = {l, t, r, b};
        const float f = 150, fo = 50;
        engine::Rect rect(150, 150, f, f);
        if (l == EDGE_OUT) rect.origin.x -= fo, rect.size.width += fo;
        if (t == EDGE_OUT) rect.origin.y -= fo, rect.size.height += fo;
        if (r == EDGE_OUT) rect.size.width += fo;
        if (b == EDGE_OUT) rect.size.height += fo;
        RefPtr<Piece> p = Piece::create(picture, rect, edges, at, angle);
        // With the anchor in the middle, setPosition places the centre of the box, which the
        // corner test relies on. A failed create is passed on as null, so callers assert the
        // result before using it.
        if (p) p->setAnchorPoint({0.5f, 0.5f});
        return p;
    }
    GameTestEnvironment env;
    RefPtr<engine::Texture2D> picture = codedPicture();
};

TEST_F(PieceTest, SizesItsBoxByKnobs) {
    RefPtr<Piece> p = make(EDGE_FLAT, EDGE_FLAT, EDGE_OUT, EDGE_IN, {10, 20});
    ASSERT_TRUE(p);
    // Only the right knob adds to the box: 150 + 50 picture units are 190 design units, which is
    // 142.5 * 4 / 3. The socket at the bottom leaves the height at one body.
    EXPECT_NEAR(p->getContentSize().width, 142.5 * 4 / 3, 1);
    EXPECT_NEAR(p->getContentSize().height, 142.5, 1);
    // The position given to create is the box's bottom-left corner, while the correct position is
    // its centre: 10 + 95 = 105 across and 20 + 71.25 = 91.25 up.
    EXPECT_NEAR(p->getCorrectPosition().x, 10 + p->getContentSize().width / 2, 1e-3);
    EXPECT_NEAR(p->getCorrectPosition().y, 20 + p->getContentSize().height / 2, 1e-3);
    EXPECT_FALSE(p->getPlaced());
    EXPECT_TRUE(p->getStorePiece());
}

TEST_F(PieceTest, ComposedImageIsThePictureInsideTheShapeWithTheOutlineOnTheEdge) {
    RefPtr<Piece> p = make(EDGE_OUT, EDGE_IN, EDGE_IN, EDGE_OUT);
    ASSERT_TRUE(p);
    const engine::Texture2D* image = p->getTexture();
    ASSERT_TRUE(image);
    const int pw = image->pixelWidth(), ph = image->pixelHeight();
    // Box 190 x 190 units with knob strips on the left and at the bottom, composed at about the
    // content scale (1) in whole pixels: the box keeps its exact size.
    const float k = image->contentScale();
    EXPECT_NEAR(k, 1, 0.02);
    EXPECT_NEAR(pw, 190 * k, 0.01);
    EXPECT_NEAR(ph, 190 * k, 0.01);
    EXPECT_FLOAT_EQ(p->getContentSize().width, 190);
    // The left knob takes 50 of the 200 picture units in the box's width, so the body starts a
    // quarter of the way in.
    const int strip = pw / 4;

    // The body's centre shows the picture at the matching point, upright (rows from the top).
    const int cx = strip + int(71 * k), cy = int(71 * k);
    const std::uint32_t centre = image->pixelAt(cx, cy);
    // Converts the same point back to picture pixels: 71 * 150 / 142 = 75, so column and row are
    // both 225. The tolerance of 6 levels below allows a shift of about 14 picture pixels.
    const std::uint32_t expected = picture->pixelAt(150 + 71 * 150 / 142, 150 + 71 * 150 / 142);
    EXPECT_EQ(centre >> 24, 0xFFu);
    EXPECT_NEAR(int(centre >> 16 & 0xFF), int(expected >> 16 & 0xFF), 6);
    EXPECT_NEAR(int(centre >> 8 & 0xFF), int(expected >> 8 & 0xFF), 6);
    // The bottom-left corner of the box lies outside the knobs: transparent.
    EXPECT_EQ(image->pixelAt(2, ph - 3) >> 24, 0u);
    // The right side is a socket and adds no strip, so this corner is empty because the knob does
    // not fill the whole width of the bottom strip.
    EXPECT_EQ(image->pixelAt(pw - 2, ph - 2) >> 24, 0u);
    // Along the body's top edge, away from the socket, the stroke covers the picture.
    const std::uint32_t edge = image->pixelAt(strip + 10, 1);
    const std::uint32_t under = picture->pixelAt(150 + 10 * 150 / 142, 151);
    EXPECT_NE(edge >> 24, 0u);
    // The channel differences are added up, so the stroke may differ from the picture in any
    // channel, but by more than resampling alone would explain.
    EXPECT_GT(std::abs(int(edge >> 16 & 0xFF) - int(under >> 16 & 0xFF)) +
                  std::abs(int(edge >> 8 & 0xFF) - int(under >> 8 & 0xFF)) +
                  std::abs(int(edge & 0xFF) - int(under & 0xFF)),
              30);
}

TEST_F(PieceTest, TheOutlineIsAsWideOnAStraightSideAsAroundAKnob) {
    // A plain grey picture, so that only the outline and the bevel change a pixel.
    std::vector<std::uint32_t> grey(600 * 600, 0xFF808080u);
    RefPtr<engine::Texture2D> plain = engine::Texture2D::createFromPixels(600, 600, grey.data());
    // A knob on top, the other sides straight; at 2 pixels a unit the body is 285 pixels.
    const EDGE edges[4] = {EDGE_FLAT, EDGE_OUT, EDGE_FLAT, EDGE_FLAT};
    // The knob on top makes the rectangle 50 taller and starts it 50 higher. At 0.95 design units
    // per picture unit and 2 pixels a unit, 150 x 200 becomes 285 x 380 pixels.
    RefPtr<Piece> p = Piece::create(plain, engine::Rect(150, 100, 150, 200), edges, {}, 0, 2);
    ASSERT_TRUE(p);
    const engine::Texture2D* image = p->getTexture();
    ASSERT_EQ(image->pixelWidth(), 285);
    ASSERT_EQ(image->pixelHeight(), 380);
    const auto luminance = [image](int x, int y) {
        const std::uint32_t v = image->pixelAt(x, y);
        return int(v >> 16 & 0xFF) + int(v >> 8 & 0xFF) + int(v & 0xFF);
    };
    // The reference is taken well inside the body: the knob fills the top 95 rows, so row 250 is
    // 155 rows down the 285-pixel body, away from the outline.
    const int inside = luminance(142, 250);
    // Pixels darker than the picture, counted down from the first opaque one in a column: the
    // straight top of the body at x = 50, the top of the knob's head at its middle.
    const auto lineWidth = [&](int x) {
        int y = 0;
        while (y < 380 && image->pixelAt(x, y) >> 24 < 128)
            ++y;
        int dark = 0;
        for (; y < 380 && luminance(x, y) < inside - 36; ++y)
            ++dark;
        return dark;
    };
    const int straight = lineWidth(50), knob = lineWidth(142);
    EXPECT_GE(straight, 2) << "a line a player can see";
    EXPECT_LE(std::abs(straight - knob), 1) << "straight " << straight << ", knob " << knob;
}

TEST_F(PieceTest, RotatesInQuarterTurnsAndClassifiesItsBorder) {
    RefPtr<Piece> p = make(EDGE_IN, EDGE_OUT, EDGE_IN, EDGE_OUT);
    ASSERT_TRUE(p);
    // The fourth turn has to come back to 0, not 360, and the node's rotation has to match the
    // stored angle after each turn.
    for (int expected : {90, 180, 270, 0}) {
        p->rotate();
        EXPECT_EQ(p->getAngle(), expected);
        EXPECT_EQ(p->getRotation(), float(expected));
    }
    EXPECT_FALSE(p->isEdgePiece());
    EXPECT_FALSE(p->isCornerPiece());
    RefPtr<Piece> side = make(EDGE_FLAT, EDGE_OUT, EDGE_IN, EDGE_OUT);
    EXPECT_TRUE(side->isEdgePiece());
    EXPECT_FALSE(side->isCornerPiece());
    RefPtr<Piece> corner = make(EDGE_FLAT, EDGE_FLAT, EDGE_IN, EDGE_OUT);
    EXPECT_TRUE(corner->isCornerPiece());
}

TEST_F(PieceTest, SquareCornersFollowKnobsAndRotation) {
    RefPtr<Piece> p = make(EDGE_OUT, EDGE_IN, EDGE_IN, EDGE_OUT);
    ASSERT_TRUE(p);
    p->setPosition(300, 200);
    // Knob depth and body width at mode 4. With knobs on the left and at the bottom, the body's
    // bottom-left corner lies d inside the box in both directions: the box starts at (205, 105),
    // so the corner is at (252.5, 152.5).
    const float d = 47.5f, w = 142.5f;
    const engine::Size box = p->getContentSize();
    const Vec2 boxBottomLeft(300 - box.width / 2, 200 - box.height / 2);
    const Vec2 bl = p->getSquarePosition(Piece::kBottomLeft);
    EXPECT_NEAR(bl.x, boxBottomLeft.x + d, 1e-3);
    EXPECT_NEAR(bl.y, boxBottomLeft.y + d, 1e-3);
    EXPECT_NEAR(p->getSquarePosition(Piece::kTopRight).x, bl.x + w, 1e-3);
    EXPECT_NEAR(p->getSquarePosition(Piece::kTopRight).y, bl.y + w, 1e-3);
    EXPECT_EQ(p->getSquarePosition({0.5f, 0.5f}), bl);  // anything else is bottom-left

    p->rotate();
    p->rotate();
    // Half a turn about the centre (300, 200) mirrors the corner through it: 600 - 252.5 = 347.5
    // and 400 - 152.5 = 247.5.
    const Vec2 turned = p->getSquarePosition(Piece::kBottomLeft);
    EXPECT_NEAR(turned.x, 600 - bl.x, 1e-3);
    EXPECT_NEAR(turned.y, 400 - bl.y, 1e-3);
    // A quarter turn clockwise takes the bottom-left corner to the top-left on screen.
    p->rotate();
    // The piece now stands at 270 degrees. The corner's offset from the centre, (-47.5, -47.5),
    // has become (47.5, -47.5), which puts it at (347.5, 152.5).
    const Vec2 quarter = p->getSquarePosition(Piece::kBottomLeft);
    EXPECT_NEAR(quarter.x, 300 - (bl.y - 200), 1e-3);
    EXPECT_NEAR(quarter.y, 200 + (bl.x - 300), 1e-3);
}

TEST_F(PieceTest, JoiningMergesGroupsSymmetricallyWithoutRepeats) {
    std::vector<RefPtr<Piece>> p;
    for (int i = 0; i < 5; ++i)
        p.push_back(make(EDGE_IN, EDGE_IN, EDGE_IN, EDGE_IN));
    // Joining a piece to itself must leave its list empty.
    p[0]->addConnectedPiece(p[0]);
    EXPECT_TRUE(p[0]->getConnectedPieces().empty());

    // These calls build two groups, {0, 1, 2} and {3, 4}. Piece 1 then lists 0 and 2 once each,
    // although 0 is added to it again.
    p[0]->addConnectedPieceRecursively(p[1]);
    p[1]->addConnectedPieceRecursively(p[2]);
    p[1]->addConnectedPiece(p[0]);  // already listed
    p[3]->addConnectedPieceRecursively(p[4]);
    EXPECT_EQ(p[1]->getConnectedPieces().size(), 2u);

    // One join between members of the two groups has to link all five pieces: each lists the other
    // four, and never itself.
    p[2]->addConnectedPieceRecursively(p[4]);
    for (const RefPtr<Piece>& piece : p) {
        const std::vector<RefPtr<Piece>> listed = piece->getConnectedPieces();
        EXPECT_EQ(listed.size(), 4u);
        for (const RefPtr<Piece>& other : p)
            EXPECT_EQ(piece->isConnectedPiece(other.get()), other != piece);
    }
    // Both pieces now lie at the same spot, so distance cannot decide. Piece 1 joined piece 0
    // before piece 3 did and must win.
    p[3]->setPosition(0, -50);
    p[1]->setPosition(0, -50);
    EXPECT_EQ(p[0]->getPieceConnectedToBottom(), p[1].get()) << "ties keep the earlier one";
    // Joined pieces appear in each other's lists; emptying every list ends these mutual references
    // before p goes out of scope.
    for (const RefPtr<Piece>& piece : p)
        piece->clearConnectedPieces();
}

}  // namespace
