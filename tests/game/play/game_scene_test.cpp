// Scenario tests of the game scene in the headless runtime: cutting, snapping and joining,
// locking, pushing back above the bar, achievements, and a whole puzzle solved by dragging.

#include <algorithm>
#include <set>

#include "engine/platform/MessageBox.h"
#include "game/play/GameHelper.h"
#include "game/play/PlayEntry.h"
#include "tests/support/PlayByTouch.h"
#include "tests/support/PlayFixture.h"

using engine::Vec2;

namespace {

// Meant for inner edges only: a flat edge would come back as EDGE_IN, so the callers leave out the
// last column and row.
EDGE opposite(EDGE e) {
    return e == EDGE_IN ? EDGE_OUT : EDGE_IN;
}

TEST_F(PlayTest, CutsFourByFourIntoCornersSidesAndInnerPiecesWithMatchingNeighbours) {
    start();
    const auto& pieces = game->getAllPieces();
    ASSERT_EQ(pieces.size(), 16u);
    int corners = 0, sides = 0, inner = 0;
    for (const auto& p : pieces) {
        // Corners are tested first, since the tray counts them among its edge pieces too: 4
        // corners and 8 sides make the 12 expected below.
        if (p->isCornerPiece())
            ++corners;
        else if (p->isEdgePiece())
            ++sides;
        else
            ++inner;
        EXPECT_EQ(p->getAngle(), 0);
        EXPECT_TRUE(p->getStorePiece());
    }
    EXPECT_EQ(corners, 4);
    EXPECT_EQ(sides, 8);
    EXPECT_EQ(inner, 4);
    EXPECT_EQ(game->getTray()->getEdgePieces().size(), 12u);
    EXPECT_EQ(game->getTray()->getInnerPieces().size(), 4u);

    const float width = w(), d = GameHelper::sharedHelper()->getDesignOffset();
    // Pieces are numbered row by row from the top left, while y grows upwards: row 0 is the top
    // row, and its cells start at 3 * width.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const Piece* p = piece(r * 4 + c);
            if (c < 3) {
                EXPECT_EQ(piece(r * 4 + c + 1)->getEdgeLeft(), opposite(p->getEdgeRight()));
            }
            if (r < 3) {
                EXPECT_EQ(piece((r + 1) * 4 + c)->getEdgeTop(), opposite(p->getEdgeBottom()));
            }
            EXPECT_EQ(p->getEdgeLeft() == EDGE_FLAT, c == 0);
            EXPECT_EQ(p->getEdgeRight() == EDGE_FLAT, c == 3);
            EXPECT_EQ(p->getEdgeTop() == EDGE_FLAT, r == 0);
            EXPECT_EQ(p->getEdgeBottom() == EDGE_FLAT, r == 3);
            // The sprite box starts a knob strip before the cell on knob sides.
            const engine::Size box = p->getContentSize();
            // The correct position is the centre of the box, so half the box is taken off to reach
            // its lower left corner. Only left and bottom knobs shift that corner; right and top
            // knobs just make the box larger.
            const Vec2 boxOrigin = p->getCorrectPosition() - Vec2(box.width / 2, box.height / 2);
            EXPECT_NEAR(boxOrigin.x, c * width - (p->getEdgeLeft() == EDGE_OUT ? d : 0), 1e-3);
            EXPECT_NEAR(boxOrigin.y, (3 - r) * width - (p->getEdgeBottom() == EDGE_OUT ? d : 0),
                        1e-3);
        }
}

TEST_F(PlayTest, RotatingPuzzleDealsQuarterTurns) {
    start({.pieces = 6, .rotation = true});
    std::set<int> seen;
    for (const auto& p : game->getAllPieces()) {
        EXPECT_EQ(p->getAngle() % 90, 0);
        seen.insert(p->getAngle());
    }
    // More than one angle must turn up, or an undealt puzzle with all pieces upright would pass
    // the check above.
    EXPECT_GT(seen.size(), 1u);
}

// Piece 4 lies right below piece 0. With cells 142.5 wide, a sideways error of 0.3 is 42.75 units
// and joins, while 0.35 is 49.875 units and must leave the piece where it was: the limit itself is
// outside the tolerance.
TEST_F(PlayTest, SnapsToTheUpperNeighbourWithinToleranceOnly) {
    for (float ratio : {0.3f, 0.35f}) {
        SCOPED_TRACE(ratio);
        // The second round needs an unsaved puzzle, or it could resume what the first one left.
        startAfresh();
        Piece* upper = piece(0);
        Piece* lower = piece(4);
        // Away from their correct places, so nothing locks.
        const Vec2 shift(40, 120);
        putOnBoard(upper, upper->getCorrectPosition() + shift);
        const Vec2 offset(ratio * w(), 0);
        putOnBoard(lower, lower->getCorrectPosition() + shift + offset);
        const Vec2 before = lower->getPosition();
        tapPiece(lower);
        settle();
        if (ratio < 0.35f) {
            EXPECT_TRUE(lower->isConnectedPiece(upper));
            EXPECT_TRUE(upper->isConnectedPiece(lower));
            // The join slides at 100 units a second: 42.75 units take 0.4275 s.
            EXPECT_NEAR(game->getJoinDuration(), ratio * w() / 100, 1e-4);
            EXPECT_NEAR(lower->getPosition().x, before.x - offset.x, 1e-3);
        } else {
            EXPECT_FALSE(lower->isConnectedPiece(upper));
            EXPECT_EQ(lower->getPosition(), before);
        }
        EXPECT_EQ(game->getPlacedCount(), 0);
    }
}

TEST_F(PlayTest, LockingAGroupOfFiveLocksAllAndCountsFive) {
    start();
    const int members[] = {0, 1, 2, 3, 4};
    // Five units from home, near enough to lock; each piece gets the same nudge, so the group
    // keeps its shape.
    const Vec2 nudge(3, -4);
    for (int i : members)
        putOnBoard(piece(i), piece(i)->getCorrectPosition() + nudge);
    // The group is joined by hand, so the test depends on locking alone and not on snapping. Piece
    // 0 is the one the others are added to.
    for (int i : members)
        if (i != 0) piece(0)->addConnectedPieceRecursively(engine::RefPtr<Piece>(piece(i)));
    tapPiece(piece(0));
    settle();
    EXPECT_EQ(game->getPlacedCount(), 5);
    for (int i : members) {
        EXPECT_TRUE(piece(i)->getPlaced());
        EXPECT_EQ(piece(i)->getPosition(), piece(i)->getCorrectPosition());
        // Locked pieces drop to order 0, under the loose ones that putOnBoard() adds at 1.
        EXPECT_EQ(piece(i)->getLocalZOrder(), 0);
    }
    // Locked pieces take no touches any more.
    const Vec2 at = piece(1)->getPosition();
    dragPiece(piece(1), {60, 60});
    EXPECT_EQ(piece(1)->getPosition(), at);
}

TEST_F(PlayTest, RotatedPieceLocksOnlyOnceTurnedUpright) {
    start({.rotation = true});
    Piece* p = piece(5);
    // Ends within three turns, as dealt angles are multiples of 90.
    while (p->getAngle() != 90)
        p->rotate();
    const float scale = game->getBoard()->getScale();
    // Drags are in screen units and positions in board units: at scale 0.85, 40 on screen is about
    // 47.06 on the board, so the drag below ends exactly at the correct position.
    putOnBoard(p, p->getCorrectPosition() - Vec2(0, 40 / scale));
    dragPiece(p, {0, 40});  // a drag: no turn
    settle();
    EXPECT_NEAR(p->getPosition().distance(p->getCorrectPosition()), 0, 0.01);
    EXPECT_EQ(p->getAngle(), 90);
    EXPECT_FALSE(p->getPlaced());
    // The piece is already home, so only its angle keeps it from locking: 90 turns to 180, then
    // 270, and the last tap brings it to 0.
    for (int expected : {180, 270}) {
        tapPiece(p);
        settle();
        EXPECT_EQ(p->getAngle(), expected);
        EXPECT_FALSE(p->getPlaced());
    }
    tapPiece(p);
    settle();
    EXPECT_EQ(p->getAngle(), 0);
    EXPECT_TRUE(p->getPlaced());
}

TEST_F(PlayTest, TapTurnsTheGroupClockwiseAboutTheTappedPiece) {
    start({.rotation = true});
    Piece* a = piece(5);
    Piece* b = piece(6);
    while (a->getAngle() != 0)
        a->rotate();
    while (b->getAngle() != 0)
        b->rotate();
    putOnBoard(a, {200, 400});
    putOnBoard(b, {200 + w(), 400});
    // Both pieces are upright and one cell apart. The tapped one is the pivot and keeps its place,
    // while the other swings from (342.5, 400) to (200, 257.5).
    a->addConnectedPieceRecursively(engine::RefPtr<Piece>(b));
    tapPiece(a);
    settle();
    EXPECT_EQ(a->getAngle(), 90);
    EXPECT_EQ(b->getAngle(), 90);
    EXPECT_EQ(a->getPosition(), Vec2(200, 400));
    // The right neighbour goes below a clockwise quarter turn.
    EXPECT_NEAR(b->getPosition().x, 200, 1e-3);
    EXPECT_NEAR(b->getPosition().y, 400 - w(), 1e-3);
}

TEST_F(PlayTest, GroupDroppedBelowTheBarRisesAndDoesNotSnap) {
    start();
    // At scale 1 a distance on screen equals one on the board, so the heights below need no
    // conversion.
    game->getBoard()->setScale(1);
    ASSERT_EQ(game->getBoard()->getScale(), 1);
    Piece* upper = piece(0);
    Piece* lower = piece(4);
    const Vec2 boardAt = game->getBoardFrame()->convertToNodeSpace({200, 0});
    putOnBoard(upper, {boardAt.x, 0});
    const float h = lower->getContentSize().height;
    // The bar's limit is at 115 on screen, so a bottom at 95 has to rise by 20.
    const float wantedBottom = 95;
    putOnBoard(lower,
               {boardAt.x, game->getBoardFrame()->convertToNodeSpace({0, wantedBottom + h / 2}).y});
    // The upper piece sits where the lower one would snap to it.
    upper->setPosition(lower->getPosition() + upper->getCorrectPosition() -
                       lower->getCorrectPosition());
    ASSERT_NEAR(bottomOnScreen(lower), 95, 0.01);
    const float y0 = lower->getPositionY();
    tapPiece(lower);
    // The scene is not ready while the group rises; 0.06 s is enough for the move to end and for
    // play to go on.
    EXPECT_FALSE(game->isReady());
    runtime->advance(0.06);
    EXPECT_NEAR(lower->getPositionY(), y0 + 20, 0.01);
    EXPECT_TRUE(game->isReady());
    EXPECT_FALSE(lower->isConnectedPiece(upper));
}

TEST_F(PlayTest, DraggingDownStopsBelowTheBarButUpAndSidewaysStillWork) {
    start();
    Piece* p = piece(5);
    putOnBoard(p, game->getBoardFrame()->convertToNodeSpace({320, 200}));
    const float scale = game->getBoard()->getScale();
    const Vec2 from = onScreen(p);
    runtime->touchDown(0, from);
    runtime->step();
    Vec2 finger = from;
    for (int i = 0; i < 20; ++i) {
        finger.y -= 10;
        runtime->touchMove(0, finger);
        runtime->step();
    }
    // The finger goes down 200 units in steps of 10. The step that crosses 115 is still applied
    // and later ones are refused, so the bottom rests less than one step below the limit, with
    // 0.01 for rounding.
    EXPECT_LT(bottomOnScreen(p), 115);
    EXPECT_GT(bottomOnScreen(p), 115 - 10.01);
    const Vec2 low = p->getPosition();
    runtime->touchMove(0, finger + Vec2(30, 0));
    runtime->step();
    EXPECT_NEAR(p->getPositionX(), low.x + 30 / scale, 1e-3);
    // The piece follows the change since the last touch, not the finger's place: though the finger
    // is far below the piece by now, 20 up lifts it at once by 20 / scale.
    runtime->touchMove(0, finger + Vec2(30, 20));
    runtime->step();
    EXPECT_NEAR(p->getPositionY(), low.y + 20 / scale, 1e-3);
    runtime->touchUp(0);
    runtime->step();
}

TEST_F(PlayTest, CornersFirstAndLoneFirstAchievements) {
    {
        start();
        const int corners[] = {0, 3, 12, 15};
        for (int i = 0; i < 4; ++i) {
            Piece* p = piece(corners[i]);
            // Two units off in x and y, so that the tap has something to lock.
            putOnBoard(p, p->getCorrectPosition() + Vec2(2, 2));
            tapPiece(p);
            settle();
            const auto got = env->host().achievements();
            // Achievement 16 must be absent after the first three corners and present after the
            // fourth.
            EXPECT_EQ(std::count(got.begin(), got.end(), 16) > 0, i == 3) << i;
        }
        EXPECT_EQ(game->getPlacedCount(), 4);
    }
    // Forgets the calls of the first half, so the counts below cover the second game only.
    env->host().calls.clear();
    startAfresh();
    // Piece 5 is an inner piece. Locked as the first of a new game, it must report 17 exactly once
    // and not 16.
    Piece* lone = piece(5);
    putOnBoard(lone, lone->getCorrectPosition() + Vec2(2, 2));
    tapPiece(lone);
    settle();
    const auto got = env->host().achievements();
    EXPECT_EQ(std::count(got.begin(), got.end(), 17), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), 16), 0);
}

TEST_F(PlayTest, SolvesAWholePuzzleByDraggingEveryPieceOutOfTheTray) {
    start();
    const std::size_t total = game->getAllPieces().size();
    for (std::size_t n = 0; n < total; ++n) {
        // The helper takes the tray's first piece each time, so a piece that failed to leave would
        // be taken again; the tray must still hold one on each of the rounds.
        ASSERT_FALSE(game->getTray()->getPieces().empty());
        EXPECT_TRUE(dragFirstTrayPieceHome(*runtime, *game)) << n;
    }
    EXPECT_EQ(game->getPlacedCount(), int(total));
    EXPECT_TRUE(game->isSolved());
}

TEST_F(PlayTest, MissingPictureTellsThePlayerAndLeaves) {
    engine::RefPtr<engine::Scene> scene;
    {
        // Index 99 has no file.
        PuzzleChoice choice;
        choice.index = 99;
        scene = nullptr;
        ASSERT_TRUE(play::registerGameSheets());
        GameHelper::sharedHelper()->init("free_pack", 99, 4, false);
        // The scene is built here and not through start(), which asserts that loading succeeds.
        scene = GameScene::createScene(GameScene::kFromLobby);
    }
    ASSERT_TRUE(scene);
    auto* layer = static_cast<GameScene*>(scene->getChildren().front().get());
    runtime->director().runWithScene(scene);
    // Returns as soon as the load fails, well before its ten seconds are up. The local `scene`
    // keeps `layer` alive for the checks below, even after the game has left for the lobby.
    waitForLoad(*runtime, *layer);
    EXPECT_TRUE(layer->hasLoadFailed());
    EXPECT_FALSE(layer->isReady());
    EXPECT_EQ(leftTo.names(), std::vector<std::string>{"lobby"});
    EXPECT_EQ(engine::recordedMessageBoxes().size(), 1u);
}

}  // namespace
