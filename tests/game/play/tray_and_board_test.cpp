// The piece tray (filling, filter, pulling out, scrolling limits, closing the gap) and the
// board's pan and zoom, through injected touches on the running game scene.

#include <algorithm>

#include "engine/scene/HitTest.h"
#include "tests/support/PlayFixture.h"

using engine::Vec2;

namespace {

// Piece positions are relative to the strip, while injected touches need screen points. The result
// holds only until the strip scrolls or closes a gap, so callers ask again before a new touch.
Vec2 trayPoint(GameScene* game, std::size_t i) {
    const Piece* p = game->getTray()->getPieces().at(i).get();
    return game->getTray()->getStrip()->convertToWorldSpace(p->getPosition());
}

TEST_F(PlayTest, TrayHoldsEveryPieceAndTheFilterShowsBorderPiecesOnly) {
    start();
    EXPECT_EQ(game->getTray()->getPieces().size(), 16u);
    // At this scale a width of w() comes out as 45 units in the tray.
    EXPECT_FLOAT_EQ(game->getTray()->getPieceScale(), 45 / w());
    game->getTray()->toggleEdgeFilter();
    EXPECT_TRUE(game->getTray()->isEdgeFilterOn());
    // A 4 x 4 puzzle has 12 border pieces and 4 inner ones. The inner ones leave this list but
    // stay held by the tray, hidden, so that a second toggle can bring them back.
    EXPECT_EQ(game->getTray()->getPieces().size(), 12u);
    for (const auto& p : game->getTray()->getPieces())
        EXPECT_TRUE(p->isEdgePiece());
    for (const auto& p : game->getTray()->getInnerPieces())
        EXPECT_FALSE(p->isVisible());
    game->getTray()->toggleEdgeFilter();
    EXPECT_EQ(game->getTray()->getPieces().size(), 16u);
}

TEST_F(PlayTest, ARiseOfThirtyOnePullsAPieceOutButTwentyThenSidewaysDoesNothing) {
    start();
    const auto positions = game->getTray()->getPositions();
    Piece* first = game->getTray()->getPieces().front().get();
    Vec2 finger = trayPoint(game, 0);
    runtime->touchDown(0, finger);
    runtime->step();
    // Two moves make a rise of 20, which is too little to pull the piece out. The 40 sideways that
    // follow must not turn the same touch into a scroll either.
    for (float dy : {10.0f, 10.0f}) {
        finger.y += dy;
        runtime->touchMove(0, finger);
        runtime->step();
    }
    finger.x += 40;
    runtime->touchMove(0, finger);
    runtime->step();
    EXPECT_TRUE(first->getStorePiece());
    EXPECT_EQ(game->getTray()->getPositions(), positions) << "neither scrolled nor pulled";
    runtime->touchUp(0);
    runtime->step();

    // The finger was moved during the first attempt, so the second starts from a fresh point on
    // the piece. Its rise of 10 + 10 + 11 = 31 is enough.
    finger = trayPoint(game, 0);
    runtime->touchDown(0, finger);
    runtime->step();
    for (float dy : {10.0f, 10.0f, 11.0f}) {
        finger.y += dy;
        runtime->touchMove(0, finger);
        runtime->step();
    }
    EXPECT_FALSE(first->getStorePiece());
    // A pulled piece changes its parent from the strip to the board frame and loses the tray's
    // shrinking.
    EXPECT_EQ(first->getParent(), game->getBoardFrame());
    EXPECT_EQ(first->getScale(), 1);
    EXPECT_EQ(game->getTray()->getPieces().size(), 15u);
    runtime->touchUp(0);
    runtime->step();
}

// A visible tray piece under the screen point, if any.
Piece* trayPieceAt(GameScene* game, Vec2 at) {
    // Pieces hidden by the filter are skipped, and the first match in tray order wins.
    for (const auto& p : game->getTray()->getPieces())
        if (p->isVisible() && engine::containsWorldPoint(*p, at)) return p.get();
    return nullptr;
}

TEST_F(PlayTest, OnlyPiecesInsideTheTraysWindowAnswerTouches) {
    struct Case {
        const char* where;
        float scroll;   // the strip is scrolled by this first
        float windowX;  // strip x of the touch: the window spans 0 to 447
        bool pulls;
    };
    // The tray's first piece starts at 15 and is at least 45 wide. Scrolled by -40 it begins at
    // -25 and still covers x = -4, so the last case touches a piece that sticks out to the left of
    // the window.
    const Case cases[] = {
        {"inside", 0, 200, true},
        {"just right of the window", 0, 452, false},
        {"just left of the window", -40, -4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // A new scene for each case keeps an earlier scroll or a pulled piece from affecting the
        // next one.
        start();
        game->getTray()->scroll({c.scroll, 0});
        engine::Node* strip = game->getTray()->getStrip();
        const Vec2 at = strip->convertToWorldSpace({c.windowX, 62});
        Piece* under = trayPieceAt(game, at);
        // Without a piece under the point, a refused touch would prove nothing; the filter button
        // must not be there either, as it could take the touch itself.
        ASSERT_TRUE(under) << "a piece lies under the touch";
        ASSERT_FALSE(engine::containsWorldPoint(*game->getTray()->getFilterButton(), at));
        pressAndRise(at);
        runtime->touchUp(0);
        runtime->step();
        // A piece still in the tray reports getStorePiece() as true, so the negation means that it
        // was pulled.
        EXPECT_EQ(!under->getStorePiece(), c.pulls);
        EXPECT_EQ(game->getTray()->getPieces().size(), c.pulls ? 15u : 16u);
        // Neither outcome may leave the scene's touch lock set after the finger is lifted.
        EXPECT_FALSE(game->isTouchLocked());
    }
}

TEST_F(PlayTest, ScrollingIsRefusedWholeAtEitherEnd) {
    start();
    const auto start = game->getTray()->getPositions();
    game->getTray()->scroll({5, 0});  // the first piece already starts at 15
    EXPECT_EQ(game->getTray()->getPositions(), start);

    const Piece* last = game->getTray()->getPieces().back().get();
    // Positions are piece centres, so half the scaled width is added to reach the right end of the
    // last piece.
    const float lastEnd =
        start.back() + last->getContentSize().width * game->getTray()->getPieceScale() / 2;
    // The last piece may move left until its end is at 432, which leaves a margin of 15 inside the
    // 447-wide window. One unit more is refused outright instead of being cut down to the room
    // left; exactly the room is accepted.
    const float room = lastEnd - 432;
    game->getTray()->scroll({-(room + 1), 0});
    EXPECT_EQ(game->getTray()->getPositions(), start);
    game->getTray()->scroll({-room, 0});
    EXPECT_NEAR(game->getTray()->getPositions().front(), start.front() - room, 1e-3);

    // A mostly sideways drag on the tray area scrolls the strip.
    const float before = game->getTray()->getPositions().front();
    const Vec2 at = game->getTray()->getTouchArea()->convertToWorldSpace({300, 40});
    // The finger stays at one height, so the drag cannot count as a rise, and the strip follows it
    // by the full 30.
    runtime->drag(at, at + Vec2(30, 0), 3);
    EXPECT_NEAR(game->getTray()->getPositions().front(), before + 30, 1e-3);
}

TEST_F(PlayTest, PullingAPieceClosesTheGapFromTheRightInATenthOfASecond) {
    start();
    const auto positions = game->getTray()->getPositions();
    Piece* third = game->getTray()->getPieces()[2].get();
    Piece* fourth = game->getTray()->getPieces()[3].get();
    Piece* second = game->getTray()->getPieces()[1].get();
    // The gap to close is the removed piece's scaled width plus the spacing of 15.
    const float gap = 15 + third->getContentSize().width * game->getTray()->getPieceScale();
    game->getTray()->remove(third);
    // The list of target positions changes at once, and index 2 now belongs to the former fourth
    // piece. The node itself still stands at its old place and slides there afterwards.
    EXPECT_NEAR(game->getTray()->getPositions()[2], positions[3] - gap, 1e-3);
    EXPECT_NEAR(fourth->getPositionX(), positions[3], 1e-3) << "moves over time";
    // Halfway through the tenth of a second the piece must be clearly under way, at least 1 unit
    // from both ends. The next advance brings the total to 0.15 and so past the end.
    runtime->advance(0.05);
    EXPECT_LT(fourth->getPositionX(), positions[3] - 1);
    EXPECT_GT(fourth->getPositionX(), positions[3] - gap + 1);
    runtime->advance(0.1);
    EXPECT_NEAR(fourth->getPositionX(), positions[3] - gap, 1e-3);
    // Pieces to the left of the gap keep their places.
    EXPECT_NEAR(second->getPositionX(), positions[1], 1e-3);
}

TEST_F(PlayTest, FilterRetiresWhenTheLastBorderPieceLeaves) {
    start();
    game->getTray()->toggleEdgeFilter();
    // Each removal changes the list, so its front is read anew every time. The loop ends only
    // because remove() takes the piece out of the edge list.
    while (!game->getTray()->getEdgePieces().empty())
        game->getTray()->remove(game->getTray()->getEdgePieces().front().get());
    EXPECT_FALSE(game->getTray()->isEdgeFilterOn());
    EXPECT_FALSE(game->getTray()->isEdgeFilterUsable());
    // With the filter off again, the 4 inner pieces are back in the tray's list, and a further
    // toggle has no effect.
    EXPECT_EQ(game->getTray()->getPieces().size(), 4u);
    game->getTray()->toggleEdgeFilter();
    EXPECT_FALSE(game->getTray()->isEdgeFilterOn());
}

TEST_F(PlayTest, PinchStopsAtTheScaleLimitsAndKeepsTheMiddleInPlace) {
    start();
    PanZoomLayer* board = game->getBoard();
    EXPECT_FLOAT_EQ(board->getScale(), 0.85f);
    // Spread far apart in steps: stops at 2.5.
    runtime->touchDown(1, {300, 600});
    runtime->touchDown(2, {340, 600});
    runtime->step();
    // Both fingers move in one call and by equal amounts, so their middle stays at x = 320. The
    // distance grows from 40 to 540, 13.5 times, which would take 0.85 far beyond 2.5.
    for (int i = 1; i <= 10; ++i) {
        runtime->touchesMove({{1, {300.0f - 25 * i, 600}}, {2, {340.0f + 25 * i, 600}}});
        runtime->step();
    }
    EXPECT_FLOAT_EQ(board->getScale(), 2.5f);
    for (int i = 9; i >= 0; --i) {
        runtime->touchesMove({{1, {300.0f - 25 * i, 600}}, {2, {340.0f + 25 * i, 600}}});
        runtime->step();
    }
    // The fingers close to 4 units, a tenth of their first distance, so the scale has to stop at
    // its lower limit, which is also the starting scale.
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
    // The first sample is taken after the finger has left, so any further movement comes from the
    // glide alone.
    std::vector<float> xs{board->getPositionX()};
    for (int i = 0; i < 4; ++i) {
        runtime->step();
        xs.push_back(board->getPositionX());
    }
    for (std::size_t i = 1; i < xs.size(); ++i)
        EXPECT_GT(xs[i], xs[i - 1]) << i;
    // The fourth frame must cover less distance than the second, which shows that the glide slows
    // down.
    EXPECT_LT(xs[4] - xs[3], xs[2] - xs[1]);

    // Steps now last a thirtieth of a second. The glide may still have speed left, yet three such
    // frames must not move the board.
    runtime->director().setAnimationInterval(1.0 / 30);
    const float x = board->getPositionX();
    runtime->step(3);
    EXPECT_EQ(board->getPositionX(), x);
}

TEST_F(PlayTest, HoldingIgnoresTouchesOnTheBoard) {
    start();
    PanZoomLayer* board = game->getBoard();
    // The larger scale gives the board room to move, so a still board shows that the touches were
    // ignored and not that the bounds stopped it.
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
    // No bounds have been set yet, so even a position this far out is kept. Once a real rectangle
    // is set, the same call has to end up somewhere else.
    layer->setPosition({-5000, 9000});
    EXPECT_EQ(layer->getPosition(), Vec2(-5000, 9000));
    layer->SetPanBoundsRect(engine::Rect(-700, -1200, 700, 1200));
    layer->setScale(1);
    layer->setPosition({-5000, 9000});
    EXPECT_NE(layer->getPosition(), Vec2(-5000, 9000));
}

}  // namespace
