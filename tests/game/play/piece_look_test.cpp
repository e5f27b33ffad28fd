// How pieces look on the board: a solved board shows the picture, shadows follow the state of a
// piece, the zoom is composed lazily at the resolution shown, a lock flashes and leaves nothing
// behind, and screenshots of a drag and of a zoom at two screen sizes.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/CachedLayer.h"
#include "game/play/GameHelper.h"
#include "game/play/GameSceneOrder.h"
#include "game/play/PieceTray.h"
#include "tests/support/ArtDensities.h"
#include "tests/support/PlayFixture.h"

using engine::Vec2;

namespace {

int channelDifference(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return worst;
}

// Pixel (x, y) of `image` under design point `p` of a 640 x 1136 design.
std::uint32_t pixelUnder(const engine::Image& image, Vec2 p) {
    const int x = int(p.x * float(image.width()) / 640);
    const int y = int((1136 - p.y) * float(image.height()) / 1136);
    return image.pixel(std::clamp(x, 0, image.width() - 1), std::clamp(y, 0, image.height() - 1));
}

class PieceLookTest : public PlayTest {
  protected:
    using PlayTest::PlayTest;

    engine::Image shot(const std::string& name) {
        const std::string path = std::string(MIVO_TESTS_BINARY_DIR) + "/" + name;
        std::string error;
        EXPECT_TRUE(runtime->screenshot(path, &error)) << error;
        std::optional<engine::Image> image = engine::Image::fromFile(path);
        EXPECT_TRUE(image);
        return image ? std::move(*image) : engine::Image();
    }

    // The board's picture of resting shadows (a child of the board frame).
    const engine::CachedLayer* shadowLayer() const {
        for (const auto& child : game->getBoardFrame()->getChildren())
            if (const auto* layer = dynamic_cast<const engine::CachedLayer*>(child.get()))
                return layer;
        return nullptr;
    }
    // Every shadow on the board, resting or lifted.
    int shadowsOnBoard() const {
        int shadows = 0;
        for (const auto& child : game->getBoardFrame()->getChildren())
            shadows += dynamic_cast<Piece*>(child.get()) || child.get() == shadowLayer() ? 0 : 1;
        return shadows + (shadowLayer() ? int(shadowLayer()->getChildrenCount()) : 0);
    }

    // Whether the piece's texture is opaque all round `board` (a board-frame point) for
    // `radius` units: far from its outline, bevel and shadowing.
    bool deepInside(const Piece* p, Vec2 board, float radius) const {
        const Vec2 local = p->convertToNodeSpace(game->getBoardFrame()->convertToWorldSpace(board));
        const engine::Texture2D* t = p->getTexture();
        const float k = t->contentScale(), h = p->getContentSize().height;
        for (float dy = -radius; dy <= radius; dy += radius / 2)
            for (float dx = -radius; dx <= radius; dx += radius / 2)
                if (t->pixelAt(int((local.x + dx) * k), int((h - local.y - dy) * k)) >> 24 != 255)
                    return false;
        return true;
    }

    void lockInPlace(Piece* p) {
        putOnBoard(p, p->getCorrectPosition());
        p->setPlaced(true);
        p->setLocalZOrder(kPlacedZ);
    }
};

TEST_F(PieceLookTest, TheSolvedBoardShowsThePictureAwayFromTheSeams) {
    startAfresh({6});
    if (HasFatalFailure()) return;
    for (const auto& p : game->getAllPieces())
        lockInPlace(p.get());
    runtime->step();
    const engine::Image screen = shot("pieces_solved.png");
    const std::string file = engine::FileUtils::shared().fullPathForFilename(
        GameHelper::sharedHelper()->getPuzzleImagePath());
    const std::optional<engine::Image> picture = engine::Image::fromFile(file);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), 600);

    // Board points on a grid; each is compared where the piece covering it is opaque all round.
    const int n = 6;
    const float side = 570, body = side / n, margin = body * 0.1f;
    long total = 0, count = 0, far = 0;
    for (float y = 2; y < side - 2; y += 5) {
        for (float x = 2; x < side - 2; x += 5) {
            const Vec2 b(x, y);
            const int c = int(x / body), r = n - 1 - int(y / body);
            bool inside = false;
            for (int dr = -1; dr <= 1 && !inside; ++dr)
                for (int dc = -1; dc <= 1 && !inside; ++dc) {
                    const int rr = r + dr, cc = c + dc;
                    if (rr >= 0 && rr < n && cc >= 0 && cc < n)
                        inside = deepInside(piece(rr * n + cc), b, margin);
                }
            if (!inside) continue;
            const std::uint32_t expected =
                picture->pixel(int(x * 600 / side), int((side - y) * 600 / side));
            const int d = channelDifference(pixelUnder(screen, onScreen(b)), expected);
            total += d;
            ++count;
            far += d > 48 ? 1 : 0;
        }
    }
    // Most of the board is far from a seam. Cut right, the mean difference is about 2.5 (two
    // resamplings); every piece cut two pixels off its place makes it 4.3.
    ASSERT_GT(count, 5000);
    EXPECT_LT(double(total) / double(count), 3.5);
    EXPECT_LT(double(far) / double(count), 0.005);
}

TEST_F(PieceLookTest, ShadowsShowWhileAPieceIsLooseAndDeepenWhileItIsHeld) {
    startAfresh();
    if (HasFatalFailure()) return;
    Piece* a = piece(5);
    Piece* b = piece(6);
    EXPECT_FALSE(a->getShadow()) << "a piece in the tray casts none";

    // Pulled out of the tray, it is lifted from the first frame on the board.
    Piece* pulled = game->getTray()->getPieces().front().get();
    pressAndRise(game->getTray()->convertToWorldSpace(pulled->getPosition()));
    ASSERT_FALSE(pulled->getStorePiece());
    EXPECT_TRUE(pulled->isLifted());
    EXPECT_EQ(pulled->getLocalZOrder(), kDraggedZ);
    ASSERT_TRUE(pulled->getShadow());
    EXPECT_EQ(pulled->getShadow()->getLocalZOrder(), kDraggedShadowZ);
    runtime->touchUp(0);
    settle();

    // A joined pair lying loose, away from its place.
    putOnBoard(a, a->getCorrectPosition() + Vec2(120, 90));
    putOnBoard(b, b->getCorrectPosition() + Vec2(120, 90));
    a->addConnectedPieceRecursively(engine::RefPtr<Piece>(b));
    ASSERT_TRUE(a->getShadow());
    const engine::Sprite* resting = a->getShadow();
    ASSERT_TRUE(shadowLayer());
    EXPECT_EQ(resting->getParent(), shadowLayer()) << "resting, it joins the board's shadows";
    EXPECT_EQ(resting->getLocalZOrder(), kLooseShadowZ);
    const Vec2 restOffset = resting->getPosition() - a->getPosition();
    EXPECT_LT(restOffset.y, 0) << "the shadow lies below the piece";
    const int restOpacity = resting->getOpacity();

    // Held: both members lift above the loose pieces, their shadows deeper and further off.
    const Vec2 from = onScreen(a);
    runtime->touchDown(0, from);
    runtime->step();
    runtime->touchMove(0, from + Vec2(20, 10));
    runtime->step();
    for (Piece* p : {a, b}) {
        EXPECT_TRUE(p->isLifted());
        EXPECT_EQ(p->getLocalZOrder(), kDraggedZ);
        ASSERT_TRUE(p->getShadow());
        EXPECT_EQ(p->getShadow()->getLocalZOrder(), kDraggedShadowZ);
        EXPECT_EQ(p->getShadow()->getParent(), game->getBoardFrame()) << "over the loose pieces";
        // Moving every frame: copied onto whole pixels rather than resampled.
        EXPECT_EQ(p->getPlacement(), engine::Placement::WholePixels);
        EXPECT_EQ(p->getShadow()->getPlacement(), engine::Placement::WholePixels);
        EXPECT_GT(p->getShadow()->getOpacity(), restOpacity);
        const Vec2 offset = p->getShadow()->getPosition() - p->getPosition();
        EXPECT_GT(offset.length(), restOffset.length() * 1.5f) << "it follows the moving piece";
    }
    runtime->touchUp(0);
    runtime->step();
    settle();
    EXPECT_FALSE(a->isLifted());
    ASSERT_TRUE(a->getShadow());
    EXPECT_EQ(a->getShadow()->getLocalZOrder(), kLooseShadowZ);

    // Beyond the cached picture of shadows (the table can be larger), a resting shadow is drawn
    // on its own, and joins the picture again when the piece comes back.
    const Vec2 home = a->getPosition();
    a->setPosition({shadowLayer()->getArea().maxX() + 200, home.y});
    ASSERT_TRUE(a->getShadow());
    EXPECT_EQ(a->getShadow()->getParent(), game->getBoardFrame());
    EXPECT_EQ(a->getShadow()->getLocalZOrder(), kLooseShadowZ);
    a->setPosition(home);
    EXPECT_EQ(a->getShadow()->getParent(), shadowLayer());

    // Turned, the shadow turns with the piece and still falls below it on screen.
    a->rotate();
    EXPECT_EQ(a->getShadow()->getRotation(), a->getRotation());
    EXPECT_NEAR(a->getShadow()->getPosition().y - a->getPosition().y, restOffset.y, 1e-3);

    // Locked: none, and nothing of it is left on the board.
    for (Piece* p : {a, b}) {
        p->setPosition(p->getCorrectPosition());
        p->setRotation(0);
    }
    while (a->getAngle() != 0)
        a->rotate();
    game->placePieces(a, false);
    settle();
    ASSERT_TRUE(a->getPlaced());
    EXPECT_FALSE(a->getShadow());
    EXPECT_FALSE(b->getShadow());
    int loose = 0;
    for (const auto& child : game->getBoardFrame()->getChildren()) {
        const auto* p = dynamic_cast<Piece*>(child.get());
        loose += p && !p->getPlaced() ? 1 : 0;
    }
    EXPECT_EQ(loose, 1) << "the piece pulled out first";
    EXPECT_EQ(shadowsOnBoard(), loose) << "a shadow outlived its loose piece";
}

TEST_F(PieceLookTest, ASettledZoomRecomposesThePiecesOnScreenAtTheScaleShown) {
    startAfresh();
    if (HasFatalFailure()) return;
    PanZoomLayer* board = game->getBoard();
    const float start = board->getScale();
    Piece* near = piece(5);
    Piece* away = piece(15);
    putOnBoard(near, {285, 285});
    putOnBoard(away, {20, 20});
    const float startScale = near->getComposedScale();
    EXPECT_NEAR(startScale, start, 0.03f) << "composed at the scale the board shows";
    const engine::Size box = near->getContentSize();

    // Zoomed about the middle of the board: the near piece stays on screen, the other leaves.
    board->setScale(2.5f);
    const Vec2 middle = onScreen(Vec2(285, 285));
    board->setPosition(board->getPosition() + (Vec2(320, 568) - middle));
    runtime->step();
    EXPECT_EQ(near->getComposedScale(), startScale) << "nothing is composed while it moves";
    settle(1);
    EXPECT_NEAR(near->getComposedScale(), 2.5f, 0.03f);
    EXPECT_NEAR(near->getTexture()->pixelWidth(), box.width * near->getComposedScale(), 0.01);
    EXPECT_EQ(near->getContentSize(), box) << "a sharper picture, the same piece";
    EXPECT_EQ(away->getComposedScale(), startScale) << "out of sight: left as it was";
    EXPECT_EQ(shadowsOnBoard(), 2) << "one shadow for each loose piece, however often composed";
    ASSERT_TRUE(near->getShadow());
    EXPECT_GT(near->getShadow()->getTexture()->contentScale(), startScale)
        << "the shadow is made again with its piece";
    EXPECT_EQ(piece(0)->getComposedScale(), startScale) << "the tray shows pieces small";

    // Back out: the memory of the sharp picture goes.
    board->setScale(start);
    settle(1);
    EXPECT_EQ(near->getComposedScale(), startScale);
}

// Where a piece's box lies on the 640 x 1136 design screen: 1 wholly on it, 0 partly, -1 off it.
int sightOf(const Piece* p) {
    const engine::Size box = p->getContentSize();
    Vec2 low = p->convertToWorldSpace({0, 0}), high = low;
    for (Vec2 corner : {Vec2(box.width, 0), Vec2(0, box.height), Vec2(box.width, box.height)}) {
        const Vec2 w = p->convertToWorldSpace(corner);
        low = {std::min(low.x, w.x), std::min(low.y, w.y)};
        high = {std::max(high.x, w.x), std::max(high.y, w.y)};
    }
    if (high.x <= 0 || low.x >= 640 || high.y <= 0 || low.y >= 1136) return -1;
    return low.x >= 0 && high.x <= 640 && low.y >= 0 && high.y <= 1136 ? 1 : 0;
}

TEST_F(PieceLookTest, PiecesOutOfSightAreComposedOnlyWhenTheyComeIntoView) {
    startAfresh({6});
    if (HasFatalFailure()) return;
    runtime->step();
    PieceTray* tray = game->getTray();
    int waiting = 0;
    for (const auto& p : tray->getPieces()) {
        const int sight = sightOf(p.get());
        if (sight == 1) {
            EXPECT_TRUE(p->getTexture() && !p->isComposePending());
        } else if (sight == -1) {
            EXPECT_TRUE(!p->getTexture() && p->isComposePending());
        }
        waiting += p->isComposePending() ? 1 : 0;
    }
    EXPECT_GT(waiting, 20) << "most of the strip lies out of sight";

    // Scrolled to its end, the strip shows its last piece, composed at the scale it waits for.
    Piece* last = tray->getPieces().back().get();
    const engine::Size box = last->getContentSize();
    for (int i = 0; i < 200 && sightOf(last) != 1; ++i)
        tray->scroll({-20, 0});
    ASSERT_EQ(sightOf(last), 1);
    runtime->step();
    ASSERT_FALSE(last->isComposePending());
    ASSERT_TRUE(last->getTexture());
    EXPECT_NEAR(last->getTexture()->pixelWidth(), box.width * last->getComposedScale(), 0.01);
    EXPECT_EQ(last->getContentSize(), box);
}

TEST_F(PieceLookTest, ALockFlashesTheGroupAndASaveMidFlashKeepsEveryPiece) {
    startAfresh();
    if (HasFatalFailure()) return;
    Piece* p = piece(0);
    putOnBoard(p, p->getCorrectPosition() + Vec2(3, -2));
    runtime->tap(onScreen(p));
    runtime->step(3);
    ASSERT_TRUE(p->getPlaced());
    ASSERT_TRUE(p->getFlash()) << "the lock glows";
    EXPECT_GT(p->getFlash()->getOpacity(), 0);

    // Saved mid-flash: the piece is in place in the record, the flash plays on.
    game->saveGameState();
    const GameHelper* helper = GameHelper::sharedHelper();
    ASSERT_TRUE(GameHelper::sharedHelper()->loadSavedGameState());
    EXPECT_TRUE(helper->isSavedPiecePlaced(0));
    EXPECT_EQ(helper->getSavedPieceCount(), 16);

    settle();
    EXPECT_FALSE(p->getFlash());
    EXPECT_TRUE(p->getChildren().empty()) << "the glow is gone from the piece";
    EXPECT_EQ(p->getNumberOfRunningActions(), 0u) << "nothing keeps moving once it has faded";
}

// Screenshots of a drag under way and of a zoom at 2.5, at two screen sizes: the dragged
// piece's shadow darkens the board below it.
class PieceShotTest : public PieceLookTest, public ::testing::WithParamInterface<PlayScreen> {
  protected:
    PieceShotTest() : PieceLookTest(GetParam()) {}
};

TEST_P(PieceShotTest, DragUnderWayAndZoomAtTwoAndAHalf) {
    startAfresh({6});
    if (HasFatalFailure()) return;
    const std::string size = std::to_string(int(GetParam().frame.width)) + "x" +
                             std::to_string(int(GetParam().frame.height));
    for (int i : {7, 8, 14})
        putOnBoard(piece(i), piece(i)->getCorrectPosition() + Vec2(40.0f * float(i % 3), 60));
    piece(8)->addConnectedPieceRecursively(engine::RefPtr<Piece>(piece(14)));
    piece(14)->setPosition(piece(8)->getPosition() +
                           (piece(14)->getCorrectPosition() - piece(8)->getCorrectPosition()));
    Piece* held = piece(7);
    const Vec2 from = onScreen(held);
    runtime->touchDown(0, from);
    runtime->step();
    runtime->touchMove(0, from + Vec2(30, 40));
    runtime->step();
    ASSERT_TRUE(held->isLifted());
    const engine::Image withShadow = shot("pieces_drag_" + size + ".png");
    held->getShadow()->setVisible(false);
    runtime->step();
    const engine::Image without = shot("pieces_drag_noshadow_" + size + ".png");
    held->getShadow()->setVisible(true);
    // Just below the held piece's bottom edge, in the middle: shadow there, board otherwise.
    const float below = held->getContentSize().height * game->getBoard()->getScale() / 2 + 4;
    const Vec2 under = onScreen(held) - Vec2(0, below);
    const auto luminance = [](std::uint32_t p) {
        return int(p >> 16 & 0xFF) + int(p >> 8 & 0xFF) + int(p & 0xFF);
    };
    EXPECT_LT(luminance(pixelUnder(withShadow, under)) + 30, luminance(pixelUnder(without, under)));
    runtime->touchUp(0);
    settle();

    game->getBoard()->setScale(2.5f);
    const Vec2 middle = onScreen(piece(8));
    game->getBoard()->setPosition(game->getBoard()->getPosition() + (Vec2(320, 600) - middle));
    settle(1);
    EXPECT_NEAR(piece(8)->getComposedScale(), 2.5f * GetParam().frame.width / 640, 0.05f);
    shot("pieces_zoom_" + size + ".png");
}

INSTANTIATE_TEST_SUITE_P(Screens, PieceShotTest,
                         ::testing::ValuesIn(screensWithArt<PlayScreen>({
                             PlayScreen{{720, 1280}, "w640", 1.0f},
                             PlayScreen{{1080, 1920}, "w960", 1.5f},
                         })),
                         [](const ::testing::TestParamInfo<PlayScreen>& screen) {
                             return std::to_string(int(screen.param.frame.width));
                         });

}  // namespace
