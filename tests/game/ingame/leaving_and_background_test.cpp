// The background chooser on the real game scene, and leaving the scene for its origin.

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "game/play/GameHelper.h"
#include "game/play/PlayEntry.h"
#include "tests/game/ingame/IngameFixture.h"

using engine::Vec2;

namespace {

// The helpers work on the current game, so a test calls start() before any of them.
class BackgroundTest : public IngameTest {
  protected:
    void openChooser() {
        tapNode(game->getMoreOptionsButton());
        tapMenuItem("change_bg");
        ASSERT_TRUE(game->isBgDialogShown());
    }
    int middleValue() const {
        // The middle is an index into the items, while the user value is the background's number
        // counted from 1: item 0 in the middle gives 1.
        return int(game->getBgItems().at(game->getBgMiddle())->getUserValue());
    }
    // A touch on the carousel from the middle item's place, moved by dx, then the move's time.
    void dragCarousel(float dx) {
        // 285 is the x of the middle slot, so a touch too short to be a drag lands on the middle
        // item as a tap.
        const Vec2 from = onDialogBox({285, 450});
        runtime->drag(from, from + Vec2(dx, 0), 4);
        settle(0.5);
    }
};

TEST_F(BackgroundTest, CarouselStartsOnTheFirstBackgroundInItsFiveSlots) {
    // A background other than the first is in use, which shows that the first opening does not
    // start from the current one.
    Lobby::sharedLobby()->setCurrentBg(3);
    start();
    const auto& items = game->getBgItems();
    const int count = Lobby::sharedLobby()->getBgCount();
    ASSERT_EQ(int(items.size()), count);
    // The five slots need five different items. With four, last - 1 would be 2, and one item would
    // have to fill both outer slots.
    ASSERT_GE(count, 5);
    openChooser();
    EXPECT_EQ(middleValue(), 1);
    EXPECT_EQ(game->getBgSelectLabel()->getString(), "Select");
    struct Slot {
        std::size_t item;
        float x, scale;
        int z;
    };
    const std::size_t last = items.size() - 1;
    // The list wraps round: the last two items stand left of item 0. The slots mirror each other
    // about x 285, at distances of 125 and 185, and scale and z-order fall towards the edges.
    for (const Slot& s : {Slot{last - 1, 100, 0.43f, 0}, Slot{last, 160, 0.61f, 1},
                          Slot{0, 285, 0.8f, 2}, Slot{1, 410, 0.61f, 1}, Slot{2, 470, 0.43f, 0}}) {
        SCOPED_TRACE(s.item);
        EXPECT_FLOAT_EQ(items[s.item]->getPositionX(), s.x);
        EXPECT_FLOAT_EQ(items[s.item]->getScale(), s.scale);
        EXPECT_EQ(items[s.item]->getLocalZOrder(), s.z);
    }
    // Leaves out items 0 to 2 and the last two, which fill the slots; with 8 items it checks 3, 4
    // and 5. Adding 2 to i avoids subtracting from an unsigned size.
    for (std::size_t i = 3; i + 2 < items.size(); ++i)
        EXPECT_EQ(items[i]->getScale(), 0) << i;
}

TEST_F(BackgroundTest, DragsAndTapsMoveTheCarouselAndSelectChangesTheBoard) {
    start();
    const int count = Lobby::sharedLobby()->getBgCount();
    openChooser();
    const engine::Texture2D* boardBefore = game->getBackground()->getTexture();

    // Exactly ten units is a tap on the middle item: it grows, nothing moves.
    dragCarousel(10);
    EXPECT_EQ(middleValue(), 1);
    EXPECT_FLOAT_EQ(game->getBgItems()[0]->getScale(), 1.2f);
    // One unit past the tap limit, so it is a drag. Moving right brings in the previous item, and
    // from the first that wraps to the last, whose number is count.
    dragCarousel(11);
    EXPECT_EQ(middleValue(), count);
    EXPECT_FALSE(game->isBgCarouselMoving());
    const auto& items = game->getBgItems();
    EXPECT_FLOAT_EQ(items[std::size_t(count - 1)]->getPositionX(), 285);
    EXPECT_FLOAT_EQ(items[std::size_t(count - 1)]->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(items[std::size_t(count - 3)]->getPositionX(), 100);
    EXPECT_FLOAT_EQ(items[std::size_t(count - 3)]->getScale(), 0.43f);
    // Item 2 held the rightmost slot before the move; now items 0 and 1 stand on the right and it
    // drops out of sight.
    EXPECT_EQ(items[2]->getScale(), 0);
    // Left twice, then a tap right of the middle moves left once more.
    dragCarousel(-30);
    // The two drags go from count to 1 and then to 2, wrapping forwards this time.
    dragCarousel(-30);
    EXPECT_EQ(middleValue(), 2);
    // 470 is the outermost slot, two places from the middle, yet the tap moves the carousel by
    // one: from 2 to 3.
    runtime->tap(onDialogBox({470, 450}));
    settle(0.5);
    EXPECT_EQ(middleValue(), 3);

    tapNode(game->getBgSelectButton());
    settle(0.3);
    EXPECT_FALSE(game->isBgDialogShown());
    EXPECT_EQ(Lobby::sharedLobby()->getCurrentBg(), 3);
    EXPECT_NE(game->getBackground()->getTexture(), boardBefore);

    // Reopened, the carousel is where it was left; the current one only closes the dialog.
    const engine::Texture2D* chosen = game->getBackground()->getTexture();
    openChooser();
    EXPECT_EQ(middleValue(), 3);
    tapNode(game->getBgSelectButton());
    EXPECT_FALSE(game->isBgDialogShown());
    EXPECT_EQ(game->getBackground()->getTexture(), chosen);
    EXPECT_EQ(Lobby::sharedLobby()->getCurrentBg(), 3);

    // Cancel, the close button and the dimmer close it without a change.
    for (const char* how : {"cancel", "close", "dimmer"}) {
        SCOPED_TRACE(how);
        openChooser();
        // Brings another background to the middle first, so each way of closing is tried with a
        // choice that differs from the current one.
        dragCarousel(30);
        if (std::string(how) == "cancel")
            tapNode(game->getBgCancelButton());
        else if (std::string(how) == "close")
            runtime->tap(onDialogBox({510, 680}));
        else
            runtime->tap({320, 20});
        settle(0.3);
        EXPECT_FALSE(game->isBgDialogShown());
        EXPECT_EQ(Lobby::sharedLobby()->getCurrentBg(), 3);
    }
}

// ---- leaving

struct Destination {
    const char* name;
    // Not owned and never dereferenced here; it is only compared with the running scene's address.
    engine::Scene* scene = nullptr;
};

// Replaces the scenes a game can leave for with empty ones and records which were asked for, in
// order.
class LeavingTest : public IngameTest {
  protected:
    LeavingTest() {
        // Returns a factory that captures the name's pointer by value; the names are string
        // literals, so the pointer stays valid.
        auto make = [this](const char* name) { return [this, name]() { return record(name); }; };
        // This factory also receives a category id, so it is written out to keep that id for the
        // test.
        GameScene::setPuzzleSelectSceneFactory([this](const std::string& id) {
            categoryAsked = id;
            return record("puzzle select");
        });
        GameScene::setActivePuzzlesSceneFactory(make("active puzzles"));
        GameScene::setWeeklyPuzzlesSceneFactory(make("weekly puzzles"));
        GameScene::setLobbySceneFactory(make("lobby"));
        GameScene::setCreateYourOwnSceneFactory(make("create your own"));
    }
    ~LeavingTest() override {
        // The factories are static and capture this fixture, so they must be cleared before it
        // goes away or a later test would call into a dead object.
        GameScene::setPuzzleSelectSceneFactory(nullptr);
        GameScene::setActivePuzzlesSceneFactory(nullptr);
        GameScene::setWeeklyPuzzlesSceneFactory(nullptr);
        GameScene::setLobbySceneFactory(nullptr);
        GameScene::setCreateYourOwnSceneFactory(nullptr);
    }
    engine::RefPtr<engine::Scene> record(const char* name) {
        engine::RefPtr<engine::Scene> scene = engine::Scene::create();
        reached.push_back({name, scene.get()});
        return scene;
    }
    std::vector<Destination> reached;
    std::string categoryAsked;
};

TEST_F(LeavingTest, QuitGoesToTheSceneOfOriginAndShowsTheAdOnlyOnTheWayToTheLobby) {
    struct Case {
        int origin;
        const char* to;
        bool ad;
    };
    // Origin 9 has no scene of its own and falls back to the lobby, with the ad that goes with it.
    for (const Case& c : {Case{1, "puzzle select", false}, Case{2, "active puzzles", false},
                          Case{3, "weekly puzzles", false}, Case{4, "lobby", true},
                          Case{5, "create your own", false}, Case{9, "lobby", true}}) {
        SCOPED_TRACE(c.origin);
        // Scenes and host calls are counted per case, so both records start empty each time round.
        reached.clear();
        env->host().calls.clear();
        engine::RefPtr<engine::Scene> scene =
            play::createPuzzleScene("free_pack", 2, 4, false, c.origin);
        ASSERT_TRUE(scene);
        // The scene is built here without start(), so the fixture's pointer is set by hand; the
        // tap helpers and the wait below use it.
        game = static_cast<GameScene*>(scene->getChildren().front().get());
        // Only the first case may find no running scene; later ones replace the scene the previous
        // quit led to. The cast makes both arms of the conditional void.
        runtime->director().getRunningScene() ? runtime->director().replaceScene(scene)
                                              : (void)runtime->director().runWithScene(scene);
        waitForLoad(*runtime, *game);
        ASSERT_TRUE(game->isReady());

        tapNode(game->getMoreOptionsButton());
        tapMenuItem("quit");
        ASSERT_EQ(reached.size(), 1u);
        EXPECT_STREQ(reached[0].name, c.to);
        EXPECT_EQ(runtime->director().getRunningScene(), reached[0].scene);
        EXPECT_EQ(env->host().callsTo("showFullscreenAd").size(), c.ad ? 1u : 0u);
        // The unfinished puzzle was saved on the way out.
        EXPECT_TRUE(GameHelper::sharedHelper()->isPuzzleStateSaved("free_pack", 2));
        // Only the puzzle select factory writes the id, so it says something about this case
        // alone.
        if (c.origin == 1) {
            EXPECT_EQ(categoryAsked, "free_pack");
        }
    }
}

TEST_F(LeavingTest, SolvedPuzzleFromTheActiveListReturnsToTheLobbyWhenNoneIsLeft) {
    engine::RefPtr<engine::Scene> scene = play::createPuzzleScene("free_pack", 1, 4, false, 2);
    ASSERT_TRUE(scene);
    game = static_cast<GameScene*>(scene->getChildren().front().get());
    ASSERT_TRUE(runtime->director().runWithScene(scene));
    waitForLoad(*runtime, *game);
    ASSERT_TRUE(game->isReady());
    for (const auto& p : game->getAllPieces()) {
        // Pieces still in the store are moved to their place on the board first; placing then
        // works on the position they have.
        if (p->getStorePiece()) putOnBoard(p.get(), p->getCorrectPosition());
        game->placePieces(p.get(), false);
    }
    settle(2);
    ASSERT_TRUE(game->isSolved());
    // This is what changes the destination: with origin 2 an unfinished puzzle goes to the active
    // puzzles, as the quit test shows.
    ASSERT_EQ(MyCollection::sharedCollection()->getActivePuzzlesCount(), 0);
    runtime->pressBack();
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_STREQ(reached[0].name, "lobby");
    // The ad follows the scene actually reached, not the origin: quitting to the active puzzles
    // from origin 2 shows none.
    EXPECT_EQ(env->host().callsTo("showFullscreenAd").size(), 1u);
}

TEST_F(LeavingTest, WithoutAFactoryTheScenePopsItselfAsBefore) {
    // Only the weekly factory is removed, the one that origin 3 asks for; the others stay and
    // would record a wrong turn.
    GameScene::setWeeklyPuzzlesSceneFactory(nullptr);
    engine::RefPtr<engine::Scene> under = engine::Scene::create();
    ASSERT_TRUE(runtime->director().runWithScene(under));
    runtime->step();
    engine::RefPtr<engine::Scene> scene = play::createPuzzleScene("free_pack", 1, 4, false, 3);
    game = static_cast<GameScene*>(scene->getChildren().front().get());
    // Pushed, not replaced, so that the scene below survives and is there to return to.
    runtime->director().pushScene(scene);
    waitForLoad(*runtime, *game);
    ASSERT_TRUE(game->isReady());
    runtime->pressBack();
    runtime->step();
    EXPECT_TRUE(reached.empty());
    EXPECT_EQ(runtime->director().getRunningScene(), under.get());
}

}  // namespace

namespace {

class OfferTest : public IngameTest {
  protected:
    // The handlers are static and refer to a test's local variables, so they are cleared after
    // each test.
    ~OfferTest() override { GameScene::setCategoryOfferHandlers(nullptr, nullptr); }
    void solve() {
        for (const auto& p : game->getAllPieces()) {
            if (p->getStorePiece()) putOnBoard(p.get(), p->getCorrectPosition());
            game->placePieces(p.get(), false);
        }
        runtime->step(2);
    }
};

TEST_F(OfferTest, WeeklyPuzzleOffersItsCategoryAfterTheStarsAndBackClosesTheOfferFirst) {
    std::vector<std::string> shown;
    int hidden = 0;
    GameScene::setCategoryOfferHandlers(
        [&shown](GameScene&, const std::string& id) { shown.push_back(id); },
        [&hidden](GameScene&) { ++hidden; });
    std::vector<int> leftTo;
    GameScene::setLeaveHandler([&leftTo](int origin) { leftTo.push_back(origin); });

    start({.category = "puzzle_of_the_week", .index = 2});
    const std::string category = Lobby::sharedLobby()->getPuzzleOfTheWeekId(2);
    ASSERT_FALSE(category.empty());
    // The category is already known before the puzzle is solved; only showing it waits.
    EXPECT_EQ(game->getOfferedCategory(), category);
    solve();
    ASSERT_TRUE(game->isSolved());
    // Right after solving nothing is offered yet. The handler runs during the wait that follows,
    // and exactly once.
    EXPECT_TRUE(shown.empty());
    settle(4);
    EXPECT_EQ(shown, std::vector<std::string>{category});
    EXPECT_TRUE(game->isOfferingCategory());

    runtime->pressBack();
    // The first back press only hides the offer, and the leave handler stays uncalled; the second
    // leaves, passing origin 4, which the quit test sends to the lobby.
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(game->isOfferingCategory());
    EXPECT_TRUE(leftTo.empty());
    runtime->pressBack();
    EXPECT_EQ(leftTo, std::vector<int>{4});
    // The handler refers to the local list above, and the fixture's destructor clears only the
    // category handlers.
    GameScene::setLeaveHandler(nullptr);
}

TEST_F(OfferTest, NoOfferOutsideTheWeeklyPuzzleOrForACollectedCategory) {
    start();
    EXPECT_TRUE(game->getOfferedCategory().empty());
    const std::string category = Lobby::sharedLobby()->getPuzzleOfTheWeekId(1);
    // Collected before the game starts. The weekly puzzle then has nothing to offer, unlike the
    // one in the test above.
    MyCollection::sharedCollection()->addNewCategory(category);
    start({.category = "puzzle_of_the_week", .index = 1});
    EXPECT_TRUE(game->getOfferedCategory().empty());
}

}  // namespace
