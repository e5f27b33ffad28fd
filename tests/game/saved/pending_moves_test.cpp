// Saving while pieces are still on their way: whichever way the running puzzle is saved
// (leaving, the background, quitting, the autosave), moves under way count at their end, and a
// puzzle that their end solves is completed rather than saved in progress.

#include <gtest/gtest.h>

#include <functional>

#include "engine/io/SettingsStore.h"
#include "game/app/AppDelegate.h"
#include "game/play/GameHelper.h"
#include "tests/game/saved/SavedWorld.h"

using engine::Vec2;

namespace {

class PendingMovesTest : public SavedSceneTest {
  protected:
    engine::SettingsStore& store() { return engine::SettingsStore::shared(); }
    bool savedInProgress() {
        return GameHelper::sharedHelper()->isPuzzleStateSaved("free_pack", 1);
    }
    // The stored document, read as resuming reads it (null when it is refused).
    std::optional<std::vector<SavedPiece>> savedPieces() {
        return saved_state::parseDocument(store().getStringForKey("pieces_free_pack_1"), 4, false);
    }
};

TEST_F(PendingMovesTest, ASaveTakesMovesUnderWayAtTheirEnd) {
    struct Save {
        const char* name;
        std::function<void()> run;
        bool playGoesOn;
    };
    AppDelegate app;
    const Save saves[] = {
        {"leaving",
         [&] {
             // The back key where the game takes it, else the menu's quit (which it always takes).
             if (game->isReady())
                 runtime->pressBack();
             else
                 game->callBackScene();
         },
         false},
        {"background", [&] { app.applicationDidEnterBackground(); }, true},
        {"quit", [&] { app.applicationWillQuit(); }, true},
        {"autosave", [&] { settle(Autosave::kDelay + 1); }, true},
    };

    struct State {
        const char* name;
        std::function<void()> setUp;  // ends with a release whose moves still run
        std::function<void()> check;
    };
    const State states[] = {
        {"the whole puzzle as one group, locking",
         [&] {
             // No neighbour outside the group, so nothing snaps: the lock moves over 0.36 s and
             // play input is taken again meanwhile.
             for (int i = 0; i < 16; ++i)
                 putOnBoard(piece(i), piece(i)->getCorrectPosition() + Vec2(30, 20));
             for (int i = 1; i < 16; ++i)
                 piece(0)->addConnectedPieceRecursively(engine::RefPtr<Piece>(piece(i)));
             tapPiece(piece(0));
             runtime->step(2);
             ASSERT_TRUE(game->isReady());
             ASSERT_FALSE(game->isSolved());
         },
         [&] {
             EXPECT_TRUE(game->isSolved());
             EXPECT_FALSE(savedInProgress()) << "a solved puzzle is no puzzle in progress";
             EXPECT_EQ(store().getIntegerForKey("awarded_star_free_pack_1"), 1);
             EXPECT_EQ(store().getIntegerForKey("active_puzzles_count"), 0);
         }},
        {"a loose piece snapping onto a locked one",
         [&] {
             lockInPlace(piece(0));
             settle();
             putOnBoard(piece(1), piece(1)->getCorrectPosition() + Vec2(15, 10));
             tapPiece(piece(1));
             ASSERT_TRUE(piece(1)->isConnectedPiece(piece(0)));
             ASSERT_FALSE(piece(1)->getPlaced());
         },
         [&] {
             ASSERT_TRUE(savedInProgress());
             const auto pieces = savedPieces();
             ASSERT_TRUE(pieces) << "the saved document is refused";
             EXPECT_TRUE((*pieces)[1].placed) << "the snap ends in a lock";
             EXPECT_TRUE((*pieces)[0].placed);
             EXPECT_EQ(GameHelper::sharedHelper()->getSavedPercenatgePlaced("free_pack", 1), 12);
         }},
        {"a loose pair half-way together",
         [&] {
             const Vec2 away(120, 80);
             putOnBoard(piece(5), piece(5)->getCorrectPosition() + away);
             putOnBoard(piece(6), piece(6)->getCorrectPosition() + away + Vec2(30, -12));
             tapPiece(piece(6));
             ASSERT_TRUE(piece(6)->isConnectedPiece(piece(5)));
         },
         [&] {
             ASSERT_TRUE(savedInProgress());
             const auto pieces = savedPieces();
             ASSERT_TRUE(pieces);
             const SavedPiece &a = (*pieces)[5], &b = (*pieces)[6];
             EXPECT_FALSE(a.placed || b.placed);
             EXPECT_EQ(a.connected, std::vector<int>{6});
             EXPECT_EQ(b.connected, std::vector<int>{5});
             const Vec2 apart = b.position - a.position;
             const Vec2 fits = piece(6)->getCorrectPosition() - piece(5)->getCorrectPosition();
             EXPECT_NEAR(apart.x, fits.x, 1e-3);
             EXPECT_NEAR(apart.y, fits.y, 1e-3);
         }},
    };

    for (const State& state : states) {
        for (const Save& save : saves) {
            SCOPED_TRACE(std::string(state.name) + ", " + save.name);
            store().setIntegerForKey("awarded_star_free_pack_1", 0);
            leftTo.reached.clear();
            startAfresh();
            state.setUp();
            save.run();
            state.check();
            if (save.playGoesOn) {
                EXPECT_TRUE(leftTo.names().empty());
                EXPECT_TRUE(game->isReady() || game->isSolved());
            } else {
                EXPECT_EQ(leftTo.names(), std::vector<std::string>{"lobby"});
            }
            app.applicationWillEnterForeground();
        }
    }
}

}  // namespace
