// The lobby's back key: what it closes first, the host's exit confirmation and the delay before
// the game ends, and answers or keys that come when the lobby did not ask or is leaving.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "game/app/MivoGame.h"
#include "game/catalogue/MyCollection.h"
#include "game/play/GameHelper.h"
#include "tests/game/scenes/lobby/LobbyWorld.h"

namespace {

using engine::Vec2;

// Every round opens a new lobby, so nothing an earlier round left open can take the key. The
// host's call count runs on through the whole test, so zero in each round also covers the rounds
// before it.
TEST_F(LobbyWorld, TheBackKeyClosesWhatIsOpenFirst) {
    useCatalogue(5);
    struct Case {
        const char* open;
        std::function<void()> openIt;
        std::function<bool()> isOpen;
        // The back key leaves it open.
        bool stays;
    };
    // The lambdas reach the lobby through the fixture's member when they are called, not when the
    // table is built, so each one acts on the lobby that its own round's open() put there.
    const std::vector<Case> cases = {
        {"no-puzzles dialog", [&] { tap(itemCentre(LobbyScene::kActivePuzzles)); },
         [&] { return lobby->noPuzzlesDialog().isShown(); }, false},
        {"create-your-own dialog", [&] { tap(itemCentre(LobbyScene::kCreateYourOwn)); },
         [&] { return lobby->createDialog().isShown(); }, false},
        {"category preview", [&] { lobby->showPreviewDialog(catalogueIds[0]); },
         [&] { return lobby->preview().isShown(); }, false},
        {"slide menu", [&] { lobby->getSlideMenu()->showSlideMenu(); },
         [&] { return lobby->getSlideMenu()->isVisible(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        open();
        c.openIt();
        runtime->advance(0.5);
        ASSERT_TRUE(c.isOpen());
        back();
        runtime->advance(0.5);
        EXPECT_EQ(c.isOpen(), c.stays);
        EXPECT_EQ(callsTo("showConfirmDialog"), 0) << "nothing was open but the " << c.open;
    }
    // Nothing open: the host is asked.
    open();
    back();
    const std::vector<HostCall> asked = env->host().callsTo("showConfirmDialog");
    // Four back presses came before this one, one for each case; exactly one call shows that only
    // the press with nothing open reached the host.
    ASSERT_EQ(asked.size(), 1u);
    const MivoGame* game = MivoGame::sharedGame();
    // The order matters: title, message, the confirming button, then the cancelling one.
    EXPECT_EQ(asked[0].args,
              (std::vector<std::string>{game->getLocalizedString("please_confirm"),
                                        game->getLocalizedString("please_confirm_exit_msg"),
                                        game->getLocalizedString("yes"),
                                        game->getLocalizedString("cancel")}));
}

TEST_F(LobbyWorld, ConfirmingTheExitEndsTheGameAThirdOfASecondLaterAndCancelDoesNothing) {
    open();
    back();
    answerConfirm(false);
    // One second outlasts the exit delay of about a third of a second, so an exit wrongly
    // scheduled by the cancel would have ended the game by now.
    runtime->advance(1);
    EXPECT_FALSE(runtime->director().isQuitRequested());
    EXPECT_FALSE(lobby->isExitScheduled());

    // Asked again, then confirmed.
    back();
    ASSERT_EQ(callsTo("showConfirmDialog"), 2);
    answerConfirm(true);
    EXPECT_TRUE(lobby->isExitScheduled());
    // The two advances bracket the delay: 0.05 s before its end the game must still run, and 0.1 s
    // more lands 0.05 s past it, where the quit must have been requested.
    runtime->advance(LobbyScene::kExitDelaySeconds - 0.05);
    EXPECT_FALSE(runtime->director().isQuitRequested());
    // Meanwhile the lobby takes nothing more.
    tap(itemCentre(LobbyScene::kMyCollection));
    back();
    EXPECT_TRUE(led.empty());
    EXPECT_EQ(callsTo("showConfirmDialog"), 2);
    runtime->advance(0.1);
    EXPECT_TRUE(runtime->director().isQuitRequested());
}

TEST_F(LobbyWorld, AnExitAnswerTheLobbyDidNotAskForDoesNothing) {
    struct Case {
        const char* when;
        std::function<void()> before;
    };
    // The three ways an answer can be out of place: no question was put, the question was already
    // answered, or the lobby that put it has since led elsewhere.
    const std::vector<Case> cases = {
        {"never asked", [] {}},
        {"asked, answered no, then a stray yes",
         [&] {
             back();
             answerConfirm(false);
         }},
        {"asked, then the lobby went on to another scene",
         [&] {
             back();
             tap(itemCentre(LobbyScene::kMyCollection));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        open();
        c.before();
        answerConfirm(true);
        runtime->advance(1);
        EXPECT_FALSE(runtime->director().isQuitRequested());
        EXPECT_FALSE(lobby->isExitScheduled());
    }
}

TEST_F(LobbyWorld, KeysAndTouchesWhileLeavingDoNothing) {
    // With one puzzle in progress the active puzzles item would lead to "active"; with none it
    // would open a dialog, and led would stay unchanged even if the tap had been taken.
    GameHelper::sharedHelper()->changeActivePuzzlesCount(1);
    open();
    tap(itemCentre(LobbyScene::kMyCollection));
    ASSERT_EQ(led, std::vector<std::string>{"categories"});
    // Mid-slide: the back key asks nothing, another item opens nothing.
    runtime->advance(0.1);
    back();
    tap(itemCentre(LobbyScene::kActivePuzzles));
    EXPECT_EQ(callsTo("showConfirmDialog"), 0);
    EXPECT_EQ(led, std::vector<std::string>{"categories"});
    runtime->advance(0.5);
    EXPECT_FALSE(runtime->director().isQuitRequested());
}

TEST_F(LobbyWorld, WhileTheCarouselLoadsNeitherTheMenuNorTheBackKeyReacts) {
    useCatalogue(5);
    // Has to come before open(), since only textures loaded after it are held back.
    stallTextureLoads();
    open(/*ready=*/false);
    // This must stay shorter than kCarouselWaitSeconds, after which the lobby becomes ready
    // without its thumbnails and the checks below would lose their point.
    runtime->advance(0.5);
    ASSERT_FALSE(lobby->isReady());
    back();
    tap(itemCentre(LobbyScene::kMyCollection));
    EXPECT_EQ(callsTo("showConfirmDialog"), 0);
    EXPECT_TRUE(led.empty());
    EXPECT_EQ(lobby->getSlideMenu(), nullptr);
    releaseTextureLoads();
    ASSERT_TRUE(waitFor([&] { return lobby->isReady(); }));
    EXPECT_TRUE(lobby->featured().isBuilt());
    EXPECT_NE(lobby->getSlideMenu(), nullptr);
    // open(false) did not wait for the bar to be in place, so the time is given here before the
    // key is tried again.
    runtime->advance(0.3);
    back();
    // One call, not two: the key pressed during loading was dropped, not kept for later.
    EXPECT_EQ(callsTo("showConfirmDialog"), 1);
}

}  // namespace
