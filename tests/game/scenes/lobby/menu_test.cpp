// The lobby's nine items: where each leads, their labels and badges, and how touches pick them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "game/app/MivoGame.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "game/play/GameHelper.h"
#include "tests/game/scenes/lobby/LobbyWorld.h"

namespace {

using engine::Vec2;

// Puzzles in progress as the store would hold them after `n` saved games.
void setActivePuzzles(int n) {
    GameHelper::sharedHelper()->changeActivePuzzlesCount(
        n - MyCollection::sharedCollection()->getActivePuzzlesCount());
}

TEST_F(LobbyWorld, ItemsStandInThreeColumnsAndLeadWhereTheirNamesSay) {
    setActivePuzzles(2);
    open();
    for (int k = 0; k < LobbyScene::kItemCount; ++k) {
        const Vec2 at = lobby->getItem(k)->getPosition();
        EXPECT_FLOAT_EQ(at.x, 113.5f + float(k % 3) * 206.5f) << k;
        EXPECT_FLOAT_EQ(at.y, designHeight - 120 - (116 + float(k / 3) * 202)) << k;
    }

    struct Case {
        int item;
        std::vector<std::string> led;
        std::string hostCall;
        std::string sound;
    };
    const std::vector<Case> cases = {
        {LobbyScene::kActivePuzzles, {"active"}, "", "Jigsaw_Forward_Transition"},
        {LobbyScene::kMyCollection, {"categories"}, "", "Jigsaw_Forward_Transition"},
        {LobbyScene::kStore, {"store"}, "", "Jigsaw_Forward_Transition"},
        {LobbyScene::kPuzzleOfTheWeek, {"weekly"}, "", "Jigsaw_Forward_Transition"},
        {LobbyScene::kAchievements, {}, "showGameCircle", "Jigsaw_Popup"},
        {LobbyScene::kLeaderboard, {}, "showLeaderBoard", "Jigsaw_Popup"},
        {LobbyScene::kMoreApps, {}, "moreApps", "Jigsaw_Popup"},
        {LobbyScene::kSettings, {"settings"}, "", "Jigsaw_Forward_Transition"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(LobbyScene::kItemNames[c.item]);
        open();
        led.clear();
        tap(itemCentre(c.item));
        EXPECT_EQ(led, c.led);
        if (!c.hostCall.empty()) {
            EXPECT_EQ(callsTo(c.hostCall), 1);
        }
        EXPECT_EQ(takeSounds(), std::vector<std::string>{c.sound});
    }

    // The create-your-own dialog opens in the lobby's own box.
    open();
    tap(itemCentre(LobbyScene::kCreateYourOwn));
    EXPECT_TRUE(lobby->createDialog().isShown());
    EXPECT_TRUE(led.empty() || led.back() != "game 4");
}

TEST_F(LobbyWorld, StoreMissingFromTheBuildLeavesTheLobbyQuietly) {
    withStore = false;
    open();
    tap(itemCentre(LobbyScene::kStore));
    EXPECT_TRUE(led.empty());
    EXPECT_TRUE(takeSounds().empty());
    // Still in front and usable.
    tap(itemCentre(LobbyScene::kMyCollection));
    EXPECT_EQ(led, std::vector<std::string>{"categories"});
}

TEST_F(LobbyWorld, LabelsAndBadges) {
    MivoGame* game = MivoGame::sharedGame();
    struct Case {
        int active;
        bool allSeen;
    };
    for (const Case c : {Case{0, false}, Case{3, false}, Case{1, true}}) {
        SCOPED_TRACE(std::to_string(c.active) + (c.allSeen ? " all seen" : " unseen"));
        setActivePuzzles(c.active);
        Lobby* catalogue = Lobby::sharedLobby();
        if (c.allSeen) {
            catalogue->setCategorySeen(catalogue->getPremiumPackId());
            for (const std::string& id : MyCollection::sharedCollection()->getAllCategories())
                catalogue->setCategorySeen(id);
        }
        open();
        EXPECT_EQ(lobby->getActivePuzzlesCount(), c.active);
        if (c.active == 0) {
            EXPECT_EQ(lobby->getActiveBadge(), nullptr);
        } else {
            ASSERT_NE(lobby->getActiveBadgeLabel(), nullptr);
            EXPECT_EQ(lobby->getActiveBadgeLabel()->getString(), std::to_string(c.active));
            EXPECT_EQ(lobby->getActiveBadge()->getPosition(), Vec2(170, 170));
        }
        ASSERT_NE(lobby->getNewBadge(), nullptr);
        EXPECT_EQ(lobby->getNewBadge()->isVisible(), !c.allSeen);
    }
    // Every item carries its localized name; a "%s" breaks it onto two lines.
    for (int k = 0; k < LobbyScene::kItemCount; ++k) {
        const auto* label =
            dynamic_cast<engine::Label*>(lobby->getItem(k)->getChildren().front().get());
        ASSERT_NE(label, nullptr);
        const std::string text = game->getLocalizedString(LobbyScene::kItemNames[k]);
        const bool twoLines = text.find("%s") != std::string::npos;
        EXPECT_EQ(label->getString().find('%'), std::string::npos) << text;
        EXPECT_EQ(label->getPositionY(), twoLines ? 34 : 26) << text;
    }
}

// The touch rules of the items: what the end of a touch acts on.
TEST_F(LobbyWorld, ATouchActsOnTheItemUnderItsEndUnlessItDraggedOrWasCancelled) {
    open();
    const Vec2 collection = itemCentre(LobbyScene::kMyCollection);
    const Vec2 weekly = itemCentre(LobbyScene::kPuzzleOfTheWeek);

    // Pressed: enlarged while held.
    runtime->touchDown(0, collection);
    runtime->step();
    EXPECT_EQ(lobby->getPressedItem(), lobby->getItem(LobbyScene::kMyCollection));
    EXPECT_FLOAT_EQ(lobby->getItem(LobbyScene::kMyCollection)->getScale(), 1.05f);
    // A vertical drag of more than 5 units in its last move does nothing.
    runtime->touchMove(0, collection + Vec2(0, 12));
    runtime->step();
    runtime->touchUp(0);
    runtime->step();
    EXPECT_TRUE(led.empty());
    EXPECT_FLOAT_EQ(lobby->getItem(LobbyScene::kMyCollection)->getScale(), 1.0f);

    // A cancelled touch does nothing either.
    runtime->touchDown(0, collection);
    runtime->step();
    runtime->touchCancel(0);
    runtime->step();
    EXPECT_TRUE(led.empty());
    EXPECT_EQ(lobby->getPressedItem(), nullptr);
    EXPECT_FLOAT_EQ(lobby->getItem(LobbyScene::kMyCollection)->getScale(), 1.0f);

    // A second finger neither presses nor acts; the first one's release does.
    runtime->touchDown(0, collection);
    runtime->step();
    runtime->touchDown(1, weekly);
    runtime->step();
    runtime->touchUp(1);
    runtime->step();
    EXPECT_TRUE(led.empty());
    EXPECT_FLOAT_EQ(lobby->getItem(LobbyScene::kPuzzleOfTheWeek)->getScale(), 1.0f);
    // Begun on the collection, ended on the weekly puzzles: the weekly puzzles.
    runtime->touchMove(0, weekly);
    runtime->touchMove(0, weekly);
    runtime->step();
    runtime->touchUp(0);
    runtime->step();
    EXPECT_EQ(led, std::vector<std::string>{"weekly"});
    EXPECT_FLOAT_EQ(lobby->getItem(LobbyScene::kMyCollection)->getScale(), 1.0f);
}

TEST_F(LobbyWorld, TheTopBarNeverActsOnAnItem) {
    open();
    // An item grown up into the bar: a release in the bar, on the item, still does nothing (the
    // menu button's area answers there, or nothing does).
    engine::Sprite* store = lobby->getItem(LobbyScene::kStore);
    store->setScale(2.5f);
    const Vec2 inBar{itemCentre(LobbyScene::kStore).x, designHeight - 100};
    ASSERT_TRUE(
        store->getBoundingBox().containsPoint(lobby->getMenuLayer()->convertToNodeSpace(inBar)));
    tap(inBar);
    runtime->advance(0.5);
    EXPECT_TRUE(led.empty());
    tap({inBar.x, designHeight - 150});
    EXPECT_EQ(led, std::vector<std::string>{"store"});
}

TEST_F(LobbyWorld, WithoutPuzzlesInProgressTheFirstItemOpensTheNoPuzzlesDialog) {
    setActivePuzzles(0);
    open();
    NoPuzzlesDialog& dialog = lobby->noPuzzlesDialog();
    tap(itemCentre(LobbyScene::kActivePuzzles));
    ASSERT_TRUE(dialog.isShown());
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Jigsaw_Popup"});
    runtime->advance(0.3);
    EXPECT_EQ(dialog.overlay().getDimLayer()->getOpacity(), NoPuzzlesDialog::kDimOpacity);
    EXPECT_NEAR(dialog.overlay().getBox()->getScale(), 1, 1e-4);
    // Items under the dialog are out of reach.
    tap(itemCentre(LobbyScene::kSettings));
    EXPECT_TRUE(led.empty());
    EXPECT_TRUE(dialog.isShown());

    // Go back, the close button and the dim layer close it; the box itself does nothing.
    struct Way {
        const char* name;
        std::function<Vec2()> point;
        bool closes;
    };
    const std::vector<Way> ways = {
        {"box", [&] { return centreOf(dialog.overlay().getBox()) + Vec2(0, -20); }, false},
        {"go back", [&] { return centreOf(dialog.getGoBackButton()); }, true},
        {"close button", [&] { return centreOf(dialog.overlay().getCloseButton()); }, true},
        {"dim layer", [&] { return Vec2(20, 40); }, true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        if (!dialog.isShown()) {
            tap(itemCentre(LobbyScene::kActivePuzzles));
            runtime->advance(0.3);
        }
        takeSounds();
        tap(way.point());
        EXPECT_EQ(dialog.isShown(), !way.closes);
        if (way.closes) {
            EXPECT_EQ(takeSounds(), std::vector<std::string>{"Jigsaw_Back_Transition"});
            runtime->advance(0.2);
            EXPECT_EQ(dialog.overlay().getDimLayer()->getOpacity(), 0);
        }
        EXPECT_TRUE(led.empty());
    }

    // Its collection button leads to category browsing.
    tap(itemCentre(LobbyScene::kActivePuzzles));
    runtime->advance(0.3);
    tap(centreOf(dialog.getCollectionButton()));
    EXPECT_EQ(led, std::vector<std::string>{"categories"});
}

}  // namespace
