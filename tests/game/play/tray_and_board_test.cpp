// The piece tray (filling, filter, pulling out, scrolling limits, closing the gap) and the
// board's pan and zoom, through injected touches on the running game scene.

#include <algorithm>

#include "tests/game/play/PlayFixture.h"

using engine::Vec2;

namespace {

Vec2 trayPoint(GameScene* game, std::size_t i) {
    const Piece* p = game->getTrayPieces().at(i).get();
    return game->getTray()->convertToWorldSpace(p->getPosition());
}

TEST_F(PlayTest, TrayHoldsEveryPieceAndTheFilterShowsBorderPiecesOnly) {
    start();
    EXPECT_EQ(game->getTrayPieces().size(), 16u);
    EXPECT_FLOAT_EQ(game->getTrayScale(), 45 / w());
    game->onPieceButtonClick();
    EXPECT_TRUE(game->isEdgeFilterOn());
    EXPECT_EQ(game->getTrayPieces().size(), 12u);
    for (const auto& p : game->getTrayPieces())
        EXPECT_TRUE(p->isEdgePiece());
    for (const auto& p : game->getInnerPieces())
        EXPECT_FALSE(p->isVisible());
    game->onPieceButtonClick();
    EXPECT_EQ(game->getTrayPieces().size(), 16u);
}

TEST_F(PlayTest, ARiseOfThirtyOnePullsAPieceOutButTwentyThenSidewaysDoesNothing) {
    start();
    const auto positions = game->getTrayPositions();
    Piece* first = game->getTrayPieces().front().get();
    Vec2 finger = trayPoint(game, 0);
    runtime->touchDown(0, finger);
    runtime->step();
    for (float dy : {10.0f, 10.0f}) {
        finger.y += dy;
        runtime->touchMove(0, finger);
        runtime->step();
    }
    finger.x += 40;
    runtime->touchMove(0, finger);
    runtime->step();
    EXPECT_TRUE(first->getStorePiece());
    EXPECT_EQ(game->getTrayPositions(), positions) << "neither scrolled nor pulled";
    runtime->touchUp(0);
    runtime->step();

    finger = trayPoint(game, 0);
    runtime->touchDown(0, finger);
    runtime->step();
    for (float dy : {10.0f, 10.0f, 11.0f}) {
        finger.y += dy;
        runtime->touchMove(0, finger);
        runtime->step();
    }
    EXPECT_FALSE(first->getStorePiece());
    EXPECT_EQ(first->getParent(), game->getBoardFrame());
    EXPECT_EQ(first->getScale(), 1);
    EXPECT_EQ(game->getTrayPieces().size(), 15u);
    runtime->touchUp(0);
    runtime->step();
}

TEST_F(PlayTest, ScrollingIsRefusedWholeAtEitherEnd) {
    start();
    const auto start = game->getTrayPositions();
    game->scrollStorePieces({5, 0});  // the first piece already starts at 15
    EXPECT_EQ(game->getTrayPositions(), start);

    const Piece* last = game->getTrayPieces().back().get();
    const float lastEnd = start.back() + last->getContentSize().width * game->getTrayScale() / 2;
    const float room = lastEnd - 432;
    game->scrollStorePieces({-(room + 1), 0});
    EXPECT_EQ(game->getTrayPositions(), start);
    game->scrollStorePieces({-room, 0});
    EXPECT_NEAR(game->getTrayPositions().front(), start.front() - room, 1e-3);

    // A mostly sideways drag on the tray area scrolls the strip.
    const float before = game->getTrayPositions().front();
    const Vec2 at = game->getTrayArea()->convertToWorldSpace({300, 40});
    runtime->drag(at, at + Vec2(30, 0), 3);
    EXPECT_NEAR(game->getTrayPositions().front(), before + 30, 1e-3);
}

TEST_F(PlayTest, PullingAPieceClosesTheGapFromTheRightInATenthOfASecond) {
    start();
    const auto positions = game->getTrayPositions();
    Piece* third = game->getTrayPieces()[2].get();
    Piece* fourth = game->getTrayPieces()[3].get();
    Piece* second = game->getTrayPieces()[1].get();
    const float gap = 15 + third->getContentSize().width * game->getTrayScale();
    game->removeAndAdjustPiecesOnStore(third);
    EXPECT_NEAR(game->getTrayPositions()[2], positions[3] - gap, 1e-3);
    EXPECT_NEAR(fourth->getPositionX(), positions[3], 1e-3) << "moves over time";
    runtime->advance(0.05);
    EXPECT_LT(fourth->getPositionX(), positions[3] - 1);
    EXPECT_GT(fourth->getPositionX(), positions[3] - gap + 1);
    runtime->advance(0.1);
    EXPECT_NEAR(fourth->getPositionX(), positions[3] - gap, 1e-3);
    EXPECT_NEAR(second->getPositionX(), positions[1], 1e-3);
}

TEST_F(PlayTest, FilterRetiresWhenTheLastBorderPieceLeaves) {
    start();
    game->onPieceButtonClick();
    while (!game->getEdgePieces().empty())
        game->removeAndAdjustPiecesOnStore(game->getEdgePieces().front().get());
    EXPECT_FALSE(game->isEdgeFilterOn());
    EXPECT_FALSE(game->isEdgeFilterUsable());
    EXPECT_EQ(game->getTrayPieces().size(), 4u);
    game->onPieceButtonClick();
    EXPECT_FALSE(game->isEdgeFilterOn());
}

TEST_F(PlayTest, PinchStopsAtTheScaleLimitsAndKeepsTheMiddleInPlace) {
    start();
    PanZoomLayer* board = game->getBoard();
    EXPECT_FLOAT_EQ(board->getScale(), 0.85f);
    // Spread far apart in steps: stops at 2.5.
    runtime->touchDown(1, {300, 600});
    runtime->touchDown(2, {340, 600});
    runtime->step();
    for (int i = 1; i <= 10; ++i) {
        runtime->touchesMove({{1, {300.0f - 25 * i, 600}}, {2, {340.0f + 25 * i, 600}}});
        runtime->step();
    }
    EXPECT_FLOAT_EQ(board->getScale(), 2.5f);
    for (int i = 9; i >= 0; --i) {
        runtime->touchesMove({{1, {300.0f - 25 * i, 600}}, {2, {340.0f + 25 * i, 600}}});
        runtime->step();
    }
    runtime->touchesMove({{1, {318, 600}}, {2, {322, 600}}});
    runtime->step();
    EXPECT_FLOAT_EQ(board->getScale(), 0.85f);
    runtime->touchUp(1);
    runtime->touchUp(2);
    runtime->step();
}

TEST_F(PlayTest, FlickGlidesAndSlowsAndLongFramesDoNotAdvanceIt) {
    start();
    PanZoomLayer* board = game->getBoard();
    board->setScale(2);  // room to move inside the bounds
    const Vec2 from(320, 700);
    runtime->drag(from, from + Vec2(60, 0), 3);
    std::vector<float> xs{board->getPositionX()};
    for (int i = 0; i < 4; ++i) {
        runtime->step();
        xs.push_back(board->getPositionX());
    }
    for (std::size_t i = 1; i < xs.size(); ++i)
        EXPECT_GT(xs[i], xs[i - 1]) << i;
    EXPECT_LT(xs[4] - xs[3], xs[2] - xs[1]);

    runtime->director().setAnimationInterval(1.0 / 30);
    const float x = board->getPositionX();
    runtime->step(3);
    EXPECT_EQ(board->getPositionX(), x);
}

TEST_F(PlayTest, HoldingIgnoresTouchesOnTheBoard) {
    start();
    PanZoomLayer* board = game->getBoard();
    board->setScale(2);
    board->Holding();
    const Vec2 at = board->getPosition();
    runtime->drag({320, 700}, {380, 760}, 4);
    runtime->step(3);
    EXPECT_EQ(board->getPosition(), at);
}

TEST(PanZoomLayerBounds, ZeroBoundsNeverCorrectThePosition) {
    GameTestEnvironment env;
    engine::HeadlessRuntime runtime({640, 1136});
    engine::RefPtr<PanZoomLayer> layer = PanZoomLayer::create();
    layer->setPosition({-5000, 9000});
    EXPECT_EQ(layer->getPosition(), Vec2(-5000, 9000));
    layer->SetPanBoundsRect(engine::Rect(-700, -1200, 700, 1200));
    layer->setScale(1);
    layer->setPosition({-5000, 9000});
    EXPECT_NE(layer->getPosition(), Vec2(-5000, 9000));
}

}  // namespace
