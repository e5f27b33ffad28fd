// Touches on pieces that end without a release: cancelled by the system (the desktop cancels
// every touch when the window loses focus), or left hanging when the touched piece locks and
// stops listening. Each must leave the game playable, the pieces where they lay and the groups
// whole. And a cancelled finger on the board must not stay listed as down.

#include <functional>

#include "game/play/GameSceneOrder.h"
#include "tests/support/PlayFixture.h"

using engine::Vec2;

namespace {

class InterruptedTouchTest : public PlayTest {
  protected:
    // A new finger pulls the first tray piece out: the game takes touches again.
    void expectPlayable(int finger) {
        ASSERT_FALSE(game->getTray()->getPieces().empty());
        Piece* p = game->getTray()->getPieces().front().get();
        const Vec2 at = game->getTray()->convertToWorldSpace(p->getPosition());
        runtime->drag(at, at + Vec2(0, 60), 4, finger);
        settle();
        EXPECT_FALSE(p->getStorePiece()) << "the next touch was refused";
    }
    // Two joined pieces on the board, shifted from their places by `shift`.
    void putPair(int a, int b, Vec2 shift) {
        putOnBoard(piece(a), piece(a)->getCorrectPosition() + shift);
        putOnBoard(piece(b), piece(b)->getCorrectPosition() + shift);
        piece(a)->addConnectedPieceRecursively(engine::RefPtr<Piece>(piece(b)));
    }
};

TEST_F(InterruptedTouchTest, TouchesEndingWithoutAReleaseFreeTheGame) {
    struct Case {
        const char* name;
        std::function<void()> play;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"cancelled on a tray piece",
         [this] {
             Piece* p = game->getTray()->getPieces()[1].get();
             runtime->touchDown(0, game->getTray()->convertToWorldSpace(p->getPosition()));
             runtime->step();
             ASSERT_TRUE(game->isTouchLocked());
             runtime->touchCancel(0);
             runtime->step();
         },
         [this] {
             EXPECT_EQ(game->getTray()->getPieces().size(), 16u);
             EXPECT_TRUE(game->getTray()->getPieces()[1]->getStorePiece());
         }},
        {"cancelled mid-drag on the board, right over the pair's place",
         [this] {
             // Dragged back onto their places: a release there would lock both.
             putPair(5, 6, {120, 80});
             const float scale = game->getBoard()->getScale();
             const Vec2 from = onScreen(piece(5));
             runtime->touchDown(0, from);
             runtime->step();
             for (int i = 1; i <= 4; ++i) {
                 runtime->touchMove(0, from - Vec2(120, 80) * (scale * float(i) / 4));
                 runtime->step();
             }
             runtime->touchCancel(0);
             runtime->step();
         },
         [this] {
             for (int i : {5, 6}) {
                 SCOPED_TRACE(i);
                 const Piece* p = piece(i);
                 EXPECT_FALSE(p->getPlaced()) << "a cancel locks nothing";
                 EXPECT_NEAR(p->getPosition().distance(p->getCorrectPosition()), 0, 1e-3)
                     << "the pair stays where the finger left it";
                 // Set down: back among the loose pieces, with the faint shadow again.
                 EXPECT_EQ(p->getLocalZOrder(), kLooseZ);
                 EXPECT_FALSE(p->isLifted());
                 ASSERT_TRUE(p->getShadow());
                 EXPECT_EQ(p->getShadow()->getLocalZOrder(), kLooseShadowZ);
                 // At rest again: drawn where it lies, not on the whole pixels of a drag.
                 EXPECT_EQ(p->getPlacement(), engine::Placement::Exact);
                 EXPECT_EQ(p->getShadow()->getPlacement(), engine::Placement::Exact);
                 EXPECT_NE(p->getShadow()->getParent(), game->getBoardFrame())
                     << "back among the resting shadows";
             }
             EXPECT_TRUE(piece(5)->isConnectedPiece(piece(6)));
             EXPECT_TRUE(piece(6)->isConnectedPiece(piece(5)));
             EXPECT_EQ(game->getPlacedCount(), 0);
         }},
        {"cancelled just after pulling a piece out of the tray",
         [this] {
             Piece* p = game->getTray()->getPieces().front().get();
             Vec2 finger = game->getTray()->convertToWorldSpace(p->getPosition());
             runtime->touchDown(0, finger);
             runtime->step();
             for (int i = 0; i < 4; ++i) {
                 finger.y += 10;
                 runtime->touchMove(0, finger);
                 runtime->step();
             }
             ASSERT_FALSE(p->getStorePiece());
             runtime->touchCancel(0);
             runtime->step();
         },
         [this] {
             EXPECT_EQ(game->getTray()->getPieces().size(), 15u);
             int onBoard = 0;
             for (const auto& p : game->getAllPieces())
                 onBoard += p->getParent() == game->getBoardFrame() ? 1 : 0;
             EXPECT_EQ(onBoard, 1);
         }},
        {"second finger on a member of the group that locks as the first lets go",
         [this] {
             putPair(0, 1, {2, -3});
             const Vec2 first = onScreen(piece(0));
             runtime->touchDown(0, first);
             runtime->step();
             // In one frame: the first finger lifts, the second lands on the other member.
             runtime->touchUp(0, first);
             runtime->touchDown(1, onScreen(piece(1)));
             runtime->step();
             settle();
             ASSERT_TRUE(piece(1)->getPlaced());
         },
         [this] {
             EXPECT_EQ(game->getPlacedCount(), 2);
             EXPECT_EQ(piece(1)->getLocalZOrder(), kPlacedZ);
             EXPECT_FALSE(piece(1)->getShadow()) << "a locked piece lies flat";
             runtime->touchUp(1);  // its end reaches nobody now
             runtime->step();
         }},
    };
    int finger = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        c.play();
        EXPECT_FALSE(game->isTouchLocked());
        c.check();
        expectPlayable(finger++);
    }
}

TEST_F(PlayTest, CancelledFingerLeavesTheBoardSoTheNextPanDoesNotZoom) {
    start();
    PanZoomLayer* board = game->getBoard();
    board->setScale(1.5f);
    // A pan on the empty board that the system cancels half-way.
    runtime->touchDown(0, {320, 700});
    runtime->step();
    runtime->touchMove(0, {340, 720});
    runtime->step();
    runtime->touchCancel(0);
    runtime->step();
    // The next one-finger drag pans and keeps the scale.
    const Vec2 before = board->getPosition();
    runtime->drag({300, 600}, {260, 560}, 4, 1);
    EXPECT_FLOAT_EQ(board->getScale(), 1.5f);
    EXPECT_NE(board->getPosition(), before);
}

}  // namespace
