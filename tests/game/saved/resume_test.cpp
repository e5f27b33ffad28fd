// Saving and resuming on the real game scene: a round trip of locked pieces, a joined group and
// loose pieces; a saved size winning over the chosen one; a damaged saved state starting the
// puzzle afresh; saving when the application goes to the background or ends.

#include <gtest/gtest.h>

#include "engine/io/SettingsStore.h"
#include "game/app/AppDelegate.h"
#include "game/play/GameHelper.h"
#include "tests/game/saved/SavedWorld.h"

using engine::Vec2;

namespace {

class ResumeTest : public SavedSceneTest {
  protected:
    engine::SettingsStore& store() { return engine::SettingsStore::shared(); }
    bool inTray(const Piece* p) const { return p->getParent() == game->getTray()->getStrip(); }
    bool onBoard(const Piece* p) const { return p->getParent() == game->getBoardFrame(); }
};

TEST_F(ResumeTest, RoundTripKeepsLockedPiecesGroupsAndSendsLoosePiecesToTheTray) {
    start();
    lockInPlace(piece(0));
    settle();
    ASSERT_TRUE(piece(0)->getPlaced());
    // A group of three, joined but away from its place, at positions that are not round.
    const int group[] = {5, 6, 10};
    for (int i : group)
        putOnBoard(piece(i), piece(i)->getCorrectPosition() + Vec2(33.3f, -71.7f));
    piece(5)->addConnectedPieceRecursively(engine::RefPtr<Piece>(piece(6)));
    piece(5)->addConnectedPieceRecursively(engine::RefPtr<Piece>(piece(10)));
    // A loose piece alone on the board.
    putOnBoard(piece(15), {123.4f, 56.7f});
    std::vector<Vec2> groupAt;
    for (int i : group)
        groupAt.push_back(piece(i)->getPosition());
    std::vector<std::vector<EDGE>> edges;
    for (const auto& p : game->getAllPieces())
        edges.push_back({p->getEdgeLeft(), p->getEdgeTop(), p->getEdgeRight(), p->getEdgeBottom()});

    game->callBackScene();
    EXPECT_EQ(leftTo.names(), std::vector<std::string>{"lobby"});
    EXPECT_TRUE(GameHelper::sharedHelper()->isPuzzleStateSaved("free_pack", 1));
    EXPECT_EQ(GameHelper::sharedHelper()->getSavedPercenatgePlaced("free_pack", 1), 6);

    env->host().calls.clear();
    reopen({});
    ASSERT_EQ(game->getAllPieces().size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
        const Piece* p = piece(int(i));
        EXPECT_EQ(edges[i], (std::vector<EDGE>{p->getEdgeLeft(), p->getEdgeTop(), p->getEdgeRight(),
                                               p->getEdgeBottom()}))
            << i;
    }
    EXPECT_EQ(game->getPlacedCount(), 1);
    EXPECT_TRUE(piece(0)->getPlaced());
    EXPECT_TRUE(onBoard(piece(0)));
    EXPECT_EQ(piece(0)->getPosition(), piece(0)->getCorrectPosition());
    for (std::size_t k = 0; k < 3; ++k) {
        const Piece* p = piece(group[k]);
        SCOPED_TRACE(group[k]);
        EXPECT_TRUE(onBoard(p));
        EXPECT_FALSE(p->getStorePiece());
        EXPECT_EQ(p->getPosition(), groupAt[k]);  // exact to the float
        EXPECT_EQ(p->connectedPieces().size(), 2u);
    }
    EXPECT_TRUE(piece(5)->isConnectedPiece(piece(10)));
    EXPECT_TRUE(piece(10)->isConnectedPiece(piece(6)));
    EXPECT_TRUE(inTray(piece(15)));
    EXPECT_TRUE(piece(15)->getStorePiece());
    EXPECT_EQ(game->getTray()->getPieces().size(), 12u);
    EXPECT_FLOAT_EQ(game->getTray()->getPieceScale(), 50 / w());
    // A resumed puzzle is no new start.
    EXPECT_TRUE(env->host().callsTo("trackPuzzleStartedEvent").empty());

    // The group still moves as one.
    const Vec2 before = piece(10)->getPosition();
    game->moveConnectedPieces(piece(5), {10, 0});
    EXPECT_EQ(piece(10)->getPosition(), before + Vec2(10, 0));
}

TEST_F(ResumeTest, SixBySixSaveReopenedFromAnEightBySixChoiceResumesAsSix) {
    start({.pieces = 6, .rotation = true});
    std::vector<int> angles;
    for (const auto& p : game->getAllPieces())
        angles.push_back(p->getAngle());
    game->callBackScene();

    reopen({.pieces = 8, .rotation = false});
    ASSERT_EQ(game->getAllPieces().size(), 36u);
    EXPECT_EQ(GameHelper::sharedHelper()->getGameMode(), 6);
    EXPECT_TRUE(GameHelper::sharedHelper()->getRotationEnabled());
    for (std::size_t i = 0; i < 36; ++i)
        EXPECT_EQ(game->getAllPieces()[i]->getAngle(), angles[i]) << i;
}

TEST_F(ResumeTest, DamagedSavedStateStartsThePuzzleAfresh) {
    start();
    putOnBoard(piece(5), {200, 200});
    piece(5)->addConnectedPieceRecursively(engine::RefPtr<Piece>(piece(6)));
    putOnBoard(piece(6), {200 + w(), 200});
    game->callBackScene();
    // Edited by hand: connected to a piece that does not exist.
    std::string document = store().getStringForKey("pieces_free_pack_1");
    const std::size_t at = document.find("\"connected_pieces\":[");
    ASSERT_NE(at, std::string::npos);
    document.insert(at + 20, document[at + 20] == ']' ? "99" : "99,");
    store().setStringForKey("pieces_free_pack_1", document);
    store().flush();

    env->host().calls.clear();
    reopen({});
    ASSERT_EQ(game->getAllPieces().size(), 16u);
    EXPECT_EQ(game->getTray()->getPieces().size(), 16u);
    EXPECT_FLOAT_EQ(game->getTray()->getPieceScale(), 45 / w());
    EXPECT_EQ(env->host().callsTo("trackPuzzleStartedEvent").size(), 1u);
}

TEST_F(ResumeTest, FreshStartRecordsTheStartTimeAndResumingKeepsIt) {
    runtime->bindWallClock(1.7e9);
    start();
    const double started = store().getDoubleForKey("puzzle_started_time_free_pack_1");
    EXPECT_NEAR(started, 1.7e9, 10);
    game->callBackScene();
    settle(100);
    reopen({});
    EXPECT_EQ(store().getDoubleForKey("puzzle_started_time_free_pack_1"), started);
}

TEST_F(ResumeTest, GoingToTheBackgroundSavesAsLeavingWould) {
    start();
    putOnBoard(piece(9), {300, 100});
    piece(9)->addConnectedPieceRecursively(engine::RefPtr<Piece>(piece(13)));
    AppDelegate app;
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_TRUE(GameHelper::sharedHelper()->isPuzzleStateSaved("free_pack", 1));
    EXPECT_TRUE(leftTo.reached.empty());  // the game goes on
    EXPECT_EQ(store().getIntegerForKey("active_puzzles_count"), 1);

    // The process ends here; a new launch resumes the group where it lay.
    env->relaunchServices();
    reopen({});
    EXPECT_EQ(piece(9)->getPosition(), Vec2(300, 100));
    EXPECT_TRUE(piece(9)->isConnectedPiece(piece(13)));
}

TEST_F(ResumeTest, EndingTheGameSavesTheRunningPuzzle) {
    start({.pieces = 4, .rotation = false, .category = "premium_pack", .index = 2});
    lockInPlace(piece(3));
    settle();
    // What the desktop quit path runs before the process ends.
    AppDelegate app;
    app.applicationWillQuit();
    EXPECT_TRUE(GameHelper::sharedHelper()->isPuzzleStateSaved("premium_pack", 2));
    EXPECT_EQ(GameHelper::sharedHelper()->getSavedPercenatgePlaced("premium_pack", 2), 6);
    // Saving again (then leaving) still counts one puzzle in progress.
    game->callBackScene();
    EXPECT_EQ(store().getIntegerForKey("active_puzzles_count"), 1);
}

}  // namespace
