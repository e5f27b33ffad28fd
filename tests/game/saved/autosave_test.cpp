// The running puzzle saves itself, as leaving would, within 2 s of a change the player would
// mind losing; a burst of changes makes one save, a finger on a piece holds the save back, and
// a solved puzzle is never saved again.

#include <gtest/gtest.h>

#include <functional>

#include "engine/io/SettingsStore.h"
#include "game/play/GameHelper.h"
#include "tests/game/saved/SavedWorld.h"

using engine::Vec2;

namespace {

// The longest a change may wait for its save.
constexpr double kPromise = 2.0;

// Drives a running puzzle with simulated touches and stepped time, then compares the autosave
// counter and the document read back from the settings store with the live pieces. Each round
// opens a fresh puzzle, may place pieces directly, makes its change by touch and lets the promised
// time pass before looking. The same grid index picks a piece in the game and in the saved list,
// which is how the two sides are matched.
class AutosaveTest : public SavedSceneTest {
  protected:
    int saves() const { return game->getAutosave()->savesMade(); }
    bool savedInProgress() const {
        return GameHelper::sharedHelper()->isPuzzleStateSaved("free_pack", 1);
    }
    // The grid side and rotation must be those of the puzzle that was saved. A refused document
    // fails the test but still gives n * n default pieces, 16 for a side of 4, so a caller can
    // index the result.
    std::vector<SavedPiece> savedPieces(int n = 4, bool rotation = false) {
        const auto pieces = saved_state::parseDocument(
            engine::SettingsStore::shared().getStringForKey("pieces_free_pack_1"), n, rotation);
        EXPECT_TRUE(pieces);
        return pieces.value_or(std::vector<SavedPiece>(std::size_t(n * n)));
    }
    // Matches by pointer, not by value; -1 means the piece is not in this game.
    int gridIndexOf(const Piece* p) const {
        const auto& all = game->getAllPieces();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].get() == p) return int(i);
        return -1;
    }
    // Pulls the first tray piece out and lets it go on the board; returns it.
    Piece* pullOut() {
        Piece* p = game->getTray()->getPieces().front().get();
        // The piece's position is in tray coordinates, while touches are given in world
        // coordinates.
        Vec2 finger = game->getTray()->convertToWorldSpace(p->getPosition());
        runtime->touchDown(0, finger);
        runtime->step();
        // Eight moves of 20 lift the finger 160 in all, with a step after each so that the game
        // sees a drag and not one jump.
        for (int i = 0; i < 8; ++i) {
            finger.y += 20;
            runtime->touchMove(0, finger);
            runtime->step();
        }
        runtime->touchUp(0);
        runtime->step();
        return p;
    }
    // A joined pair on the board, away from its place (no autosave: set up directly).
    void putPair(int a, int b) {
        // Both get the same offset, so they already lie as a joined pair should and only the link
        // is left to make.
        for (int i : {a, b})
            putOnBoard(piece(i), piece(i)->getCorrectPosition() + Vec2(120, 80));
        piece(a)->addConnectedPieceRecursively(engine::RefPtr<Piece>(piece(b)));
    }
};

TEST_F(AutosaveTest, EachChangeAPlayerWouldMindLosingIsSavedWithinTwoSeconds) {
    struct Change {
        const char* name;
        bool rotation;
        std::function<int()> make;  // returns the piece to look at
        std::function<void(const SavedPiece&, const Piece&)> check;
    };
    // The lambdas look up pieces when they run, so each one works on the puzzle its own round has
    // just opened.
    const Change changes[] = {
        {"a piece pulled onto the board", false, [&] { return gridIndexOf(pullOut()); },
         [](const SavedPiece& s, const Piece& p) {
             EXPECT_FALSE(p.getStorePiece());
             EXPECT_EQ(s.position, p.getPosition());
         }},
        {"a group moved", false,
         [&] {
             putPair(5, 6);
             // The drag holds piece 5 but piece 6 is looked at, which shows that the whole group's
             // move was saved.
             dragPiece(piece(5), {60, -40});
             return 6;
         },
         [](const SavedPiece& s, const Piece& p) {
             EXPECT_EQ(s.position, p.getPosition());
             EXPECT_EQ(s.connected, std::vector<int>{5});
         }},
        {"two pieces joined", false,
         [&] {
             putOnBoard(piece(5), piece(5)->getCorrectPosition() + Vec2(120, 80));
             // Piece 6 lies (20, -10) off its fit beside piece 5; the tap's release closes that
             // gap and joins them.
             putOnBoard(piece(6), piece(6)->getCorrectPosition() + Vec2(140, 70));
             tapPiece(piece(6));
             return 6;
         },
         [](const SavedPiece& s, const Piece& p) {
             EXPECT_EQ(s.connected, std::vector<int>{5});
             EXPECT_EQ(s.position, p.getPosition());
         }},
        {"a piece locked", false,
         [&] {
             // Only (4, -6) from its place, near enough for the release to lock it.
             putOnBoard(piece(9), piece(9)->getCorrectPosition() + Vec2(4, -6));
             tapPiece(piece(9));
             return 9;
         },
         [](const SavedPiece& s, const Piece& p) {
             EXPECT_TRUE(p.getPlaced());
             EXPECT_TRUE(s.placed);
         }},
        {"a group turned", true,
         [&] {
             putPair(5, 6);
             tapPiece(piece(5));
             return 6;
         },
         [](const SavedPiece& s, const Piece& p) {
             EXPECT_EQ(s.angle, p.getAngle());
             EXPECT_EQ(s.position, p.getPosition());
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        startAfresh({.rotation = change.rotation});
        // A full wait before the change shows that opening a puzzle alone brings no save.
        runtime->advance(kPromise);
        EXPECT_FALSE(savedInProgress()) << "nothing changed yet";
        const int i = change.make();
        runtime->advance(kPromise);
        // Stops here when nothing was saved, since there would be no document to read.
        ASSERT_TRUE(savedInProgress());
        EXPECT_EQ(saves(), 1);
        change.check(savedPieces(4, change.rotation)[std::size_t(i)], *piece(i));
    }
}

TEST_F(AutosaveTest, ABurstOfChangesMakesOneSave) {
    startAfresh();
    putPair(5, 6);
    // The pauses of 0.2 s are far shorter than the promise, so the changes run together.
    for (int k = 0; k < 3; ++k) {
        dragPiece(piece(5), {20, 10});
        runtime->advance(0.2);
    }
    runtime->advance(kPromise);
    EXPECT_EQ(saves(), 1);
    // The one save must hold the place after the third drag, not after the first.
    EXPECT_EQ(savedPieces()[5].position, piece(5)->getPosition());
}

TEST_F(AutosaveTest, AFingerOnAPieceHoldsTheSaveBack) {
    startAfresh();
    putPair(5, 6);
    // This finished drag leaves a change waiting for its save.
    dragPiece(piece(5), {20, 10});
    // The save comes due while the next drag goes on, for three seconds.
    Vec2 finger = onScreen(piece(5));
    runtime->touchDown(0, finger);
    runtime->step();
    // Thirty moves of 0.1 s make 3 s, longer than the 2 s a change may normally wait.
    for (int k = 0; k < 30; ++k) {
        finger += Vec2(1, 0.5f);
        runtime->touchMove(0, finger);
        runtime->advance(0.1);
    }
    EXPECT_EQ(saves(), 0);
    EXPECT_FALSE(savedInProgress());
    runtime->touchUp(0);
    // Once the finger is up, the held save must come within the usual promise.
    runtime->advance(kPromise);
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(savedPieces()[5].position, piece(5)->getPosition());
}

TEST_F(AutosaveTest, ASolvedPuzzleIsNeverSaved) {
    startAfresh();
    // Leaves a change waiting, so that there is a save for solving to cancel.
    Piece* p = pullOut();
    ASSERT_FALSE(p->getStorePiece());
    solveAll();
    ASSERT_TRUE(game->isSolved());
    // Six seconds, three times the longest wait, so a save still pending would have shown.
    runtime->advance(3 * kPromise);
    EXPECT_EQ(saves(), 0);
    EXPECT_FALSE(savedInProgress());
}

}  // namespace
