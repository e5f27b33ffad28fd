// A solved puzzle on the real game scene: stars and the leaderboard, the saved flag cleared and
// nothing saved afterwards, achievement 44, the card's star timings and sounds, and leaving by
// the continue button or the back key.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "engine/io/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "game/play/GameHelper.h"
#include "tests/game/saved/SavedWorld.h"
#include "tests/support/FullDisk.h"

using engine::Vec2;

namespace {

class CompletionTest : public SavedSceneTest {
  protected:
    engine::SettingsStore& store() { return engine::SettingsStore::shared(); }
    // Solves the open puzzle and returns how many sounds had played before the card appeared.
    std::size_t solveAndCountSounds() {
        for (const auto& p : game->getAllPieces())
            lockInPlace(p.get());
        const std::size_t before = playedSounds().size();
        for (int i = 0; i < 10 && !game->isSolved(); ++i)
            runtime->step();
        return before;
    }
    std::vector<int> leaderboard() const {
        std::vector<int> scores;
        for (const HostCall& call : env->host().callsTo("updateLeaderBoardScore"))
            scores.push_back(std::stoi(call.args.at(0)));
        return scores;
    }
};

TEST_F(CompletionTest, ThirdStarFallsAtNineTenthsOfASecondWithItsSound) {
    start({.pieces = 9});
    const std::size_t before = solveAndCountSounds();
    ASSERT_TRUE(game->isSolved());
    CompletionCard* card = game->getCompletionCard();
    ASSERT_TRUE(card);
    ASSERT_EQ(card->getStarCount(), 3);
    EXPECT_TRUE(card->getContinueButton()->isVisible());
    EXPECT_FALSE(game->getBoardFrame()->isVisible());
    EXPECT_TRUE(game->getBoard()->isHolding());
    for (const auto& p : game->getAllPieces())
        EXPECT_EQ(p->getParent(), nullptr);

    auto soundsSinceCard = [&] {
        const std::vector<std::string> all = playedSounds();
        return std::vector<std::string>(all.begin() + std::ptrdiff_t(before), all.end());
    };
    EXPECT_EQ(soundsSinceCard(), std::vector<std::string>{"Jigsaw_PuzzleComplete"});
    const Vec2 start3 = card->getStarStart(2);
    EXPECT_TRUE(dynamic_cast<engine::ParticleSystem*>(card->getTrail(2)));

    runtime->advance(0.88);
    EXPECT_EQ(soundsSinceCard(),
              (std::vector<std::string>{"Jigsaw_PuzzleComplete", "Jigsaw_StarDrop_1",
                                        "Jigsaw_StarDrop_2"}));
    EXPECT_EQ(card->getStar(2)->getPosition(), start3);
    EXPECT_NE(card->getStar(0)->getPosition(), card->getStarStart(0));

    runtime->advance(0.04);
    EXPECT_EQ(soundsSinceCard().back(), "Jigsaw_StarDrop_3");
    EXPECT_LT(card->getStar(2)->getPosition().y, start3.y);

    runtime->advance(0.56);  // 1.48 s: not yet landed
    EXPECT_NE(card->getStar(2)->getPosition(), card->getStarEnd(2));
    runtime->advance(0.04);
    EXPECT_EQ(card->getStar(2)->getPosition(), card->getStarEnd(2));
    EXPECT_EQ(card->getTrail(2), nullptr);  // trails remove themselves on landing
    EXPECT_EQ(card->getCard()->getOpacity(), 255);
    EXPECT_EQ(card->getDimmer()->getOpacity(), 226);
}

TEST_F(CompletionTest, SolvingClearsTheSavedFlagAndLeavingSavesNothing) {
    start();
    putOnBoard(piece(5), {300, 300});
    game->saveGameState();
    ASSERT_TRUE(GameHelper::sharedHelper()->isPuzzleStateSaved("free_pack", 1));
    const std::string document = store().getStringForKey("pieces_free_pack_1");

    solveAndCountSounds();
    ASSERT_TRUE(game->isSolved());
    EXPECT_FALSE(GameHelper::sharedHelper()->isPuzzleStateSaved("free_pack", 1));
    EXPECT_EQ(store().getIntegerForKey("active_puzzles_count"), 0);
    runtime->pressBack();
    runtime->step();
    EXPECT_EQ(leftTo.names(), std::vector<std::string>{"lobby"});
    EXPECT_FALSE(GameHelper::sharedHelper()->isPuzzleStateSaved("free_pack", 1));
    EXPECT_EQ(store().getStringForKey("pieces_free_pack_1"), document);
    EXPECT_EQ(store().getIntegerForKey("active_puzzles_count"), 0);

    const auto completed = env->host().callsTo("trackPuzzleCompletedEvent");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].args, (std::vector<std::string>{"Starter Pack", "1", "16", "Off"}));
}

// The catalogue fetches and stores its thumbnails in the background while a game runs; this
// waits until that has gone quiet, so that only the game's own commits are counted.
void waitForQuietDisk(engine::HeadlessRuntime& runtime, const FullDisk& disk) {
    using Clock = std::chrono::steady_clock;
    int seen = -1;
    Clock::time_point quietSince = Clock::now();
    waitInRealTime(runtime, [&] {
        if (disk.syncs() != seen) {
            seen = disk.syncs();
            quietSince = Clock::now();
        }
        return engine::TextureCache::shared().pendingDecodeCount() == 0 &&
               Clock::now() - quietSince > std::chrono::milliseconds(300);
    });
}

TEST_F(CompletionTest, AFirstSaveAndACompletionAreEachOneCommit) {
    FullDisk disk;
    store().reopen(env->writablePath());  // its files now on the counting disk
    start();
    putOnBoard(piece(5), {300, 300});
    // One commit is one sync, or two when it starts a fresh log (its header is synced too);
    // the document, the count and the flag committed one by one would be three.
    constexpr int kOneCommit = 2;
    waitForQuietDisk(*runtime, disk);
    int before = disk.syncs();
    game->saveGameState();
    EXPECT_LE(disk.syncs() - before, kOneCommit);

    waitForQuietDisk(*runtime, disk);
    for (const auto& p : game->getAllPieces())
        lockInPlace(p.get());
    ASSERT_FALSE(game->isSolved());
    before = disk.syncs();
    for (int i = 0; i < 10 && !game->isSolved(); ++i)
        runtime->step();
    ASSERT_TRUE(game->isSolved());
    EXPECT_LE(disk.syncs() - before, kOneCommit);  // the stars, the count-down and the records
    engine::SettingsStore reread(env->writablePath());
    EXPECT_EQ(reread.getIntegerForKey("active_puzzles_count", -1), 0);
    EXPECT_FALSE(reread.getBoolForKey("puzzle_state_saved_free_pack_1"));
    EXPECT_GT(reread.getIntegerForKey("awarded_star_free_pack_1"), 0);
    EXPECT_TRUE(reread.getBoolForKey("is_puzzle_solved_free_pack_1"));
}

TEST_F(CompletionTest, ContinueButtonLeavesOnceEvenWithTheBackKeyToo) {
    start({.pieces = 4, .rotation = false, .category = "premium_pack", .index = 3});
    solveAndCountSounds();
    settle(2);
    CompletionCard* card = game->getCompletionCard();
    engine::Sprite* button = card->getContinueButton();
    const engine::Size size = button->getContentSize();
    runtime->tap(button->convertToWorldSpace({size.width / 2, size.height / 2}));
    runtime->pressBack();
    runtime->step();
    EXPECT_EQ(leftTo.names(), std::vector<std::string>{"lobby"});
}

TEST_F(CompletionTest, AchievementFortyFourNeedsMoreThanSevenPerSideAndNoPreview) {
    struct Case {
        int pieces;
        bool previewUsed;
        bool reports44;
    };
    const Case cases[] = {{8, false, true}, {8, true, false}, {6, false, false}};
    int index = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pieces << " preview " << c.previewUsed);
        start({.pieces = c.pieces, .rotation = false, .category = "free_pack", .index = index++});
        if (c.previewUsed) GameHelper::sharedHelper()->setEyeToolUsed(true);
        env->host().calls.clear();
        solveAndCountSounds();
        ASSERT_TRUE(game->isSolved());
        const std::vector<int> got = env->host().achievements();
        EXPECT_EQ(std::count(got.begin(), got.end(), 44), c.reports44 ? 1 : 0);
        // The mode report comes from the records of the same completion.
        EXPECT_EQ(std::count(got.begin(), got.end(), c.pieces == 8 ? 38 : 37), 1);
    }
}

TEST_F(CompletionTest, StarAwardsOnlyRiseAndFeedTheLeaderboardTotal) {
    GameHelper* helper = GameHelper::sharedHelper();
    struct Award {
        const char* id;
        int index;
        int stars;
        int total;          // "total_star_got" afterwards
        int leaderboardTo;  // -1: no update sent
    };
    const Award awards[] = {
        {"free_pack", 1, 5, 5, 5}, {"free_pack", 1, 4, 5, -1}, {"free_pack", 1, 5, 5, -1},
        {"free_pack", 2, 1, 6, 6}, {"free_pack", 2, 2, 7, 7},  {"premium_pack", 1, 3, 10, 10},
    };
    for (const Award& a : awards) {
        SCOPED_TRACE(testing::Message() << a.id << a.index << " " << a.stars);
        helper->init(a.id, a.index, 4, false);
        env->host().calls.clear();
        helper->setStar(a.stars);
        EXPECT_EQ(store().getIntegerForKey("total_star_got"), a.total);
        EXPECT_EQ(leaderboard(),
                  a.leaderboardTo < 0 ? std::vector<int>{} : std::vector<int>{a.leaderboardTo});
    }
    EXPECT_EQ(helper->getStar("free_pack", 1), 5);
    EXPECT_EQ(helper->getStar("free_pack", 2), 2);
}

TEST_F(CompletionTest, StarsByGridSideAndRotation) {
    struct Case {
        int pieces;
        bool rotation;
        int stars;
    };
    // Solving a rotated puzzle needs every piece upright; the award rule alone is looked at here.
    const Case cases[] = {{4, false, 1},  {4, true, 1}, {6, false, 1}, {6, true, 2},
                          {8, false, 2},  {8, true, 3}, {9, false, 3}, {9, true, 4},
                          {10, false, 4}, {10, true, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pieces << " " << c.rotation);
        start({.pieces = c.pieces, .rotation = c.rotation});
        EXPECT_EQ(game->getStar(), c.stars);
        game->populateCongrats();  // the card solving would build
        ASSERT_TRUE(game->getCompletionCard());
        EXPECT_EQ(game->getCompletionCard()->getStarCount(), c.stars);
    }
}

}  // namespace
