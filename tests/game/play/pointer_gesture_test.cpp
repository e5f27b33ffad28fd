// A desktop pointer's zoom and pan (the wheel's pinch, a middle-button drag) move the board
// wherever the pointer is, over pieces too, and leave the pieces where they lie; real fingers
// on a piece still take it.

#include "engine/event/Touch.h"
#include "tests/support/PlayFixture.h"

using engine::Vec2;

namespace {

constexpr int kPinchA = engine::kFirstPointerGestureTouchId;
constexpr int kPinchB = engine::kFirstPointerGestureTouchId + 1;
constexpr int kPan = engine::kLastPointerGestureTouchId;

TEST_F(PlayTest, PointerZoomAndPanOverAPieceMoveTheBoardNotThePiece) {
    start();
    Piece* p = piece(5);
    putOnBoard(p, {320, 500});
    settle();
    const Vec2 at = onScreen(p);
    PanZoomLayer* board = game->getBoard();
    const float scale = board->getScale();

    // The wheel: two fingers spreading about the pointer, over the piece.
    runtime->touchDown(kPinchA, at - Vec2(40, 0));
    runtime->touchDown(kPinchB, at + Vec2(40, 0));
    runtime->step();
    runtime->touchesMove({{kPinchA, at - Vec2(60, 0)}, {kPinchB, at + Vec2(60, 0)}});
    runtime->step();
    runtime->touchUp(kPinchA);
    runtime->touchUp(kPinchB);
    runtime->step();
    EXPECT_GT(board->getScale(), scale);
    EXPECT_EQ(p->getPosition(), Vec2(320, 500)) << "the wheel moved the piece";

    // A middle-button drag that starts on the piece pans the board.
    const Vec2 boardAt = board->getPosition();
    const Vec2 from = onScreen(p);
    runtime->touchDown(kPan, from);
    runtime->step();
    runtime->touchMove(kPan, from + Vec2(-30, 20));
    runtime->step();
    runtime->touchUp(kPan);
    runtime->step();
    EXPECT_EQ(p->getPosition(), Vec2(320, 500)) << "the pan dragged the piece";
    EXPECT_NE(board->getPosition(), boardAt);

    // A real finger there drags the piece, as ever.
    dragPiece(p, {0, 60});
    settle();
    EXPECT_NE(p->getPosition(), Vec2(320, 500));
}

}  // namespace
