// The lobby on two phone screens (pictures for a look by eye, written to the build tree), taps at
// a content scale other than 1, and a lobby that draws nothing once it stands still.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/GameHelper.h"
#include "tests/game/scenes/lobby/LobbyWorld.h"
#include "tests/support/ArtDensities.h"

namespace {

using engine::Vec2;

class LobbyLookTest : public LobbyWorld, public ::testing::WithParamInterface<LobbyScreen> {
  protected:
    LobbyLookTest() : LobbyWorld(GetParam()) {}
    std::string picture(const std::string& name) const {
        return std::string(MIVO_TESTS_BINARY_DIR) + "/lobby_" +
               std::to_string(int(GetParam().frame.width)) + "_" + name + ".png";
    }
};

TEST_P(LobbyLookTest, PicturesOfTheMenuAndItsDialogs) {
    GameHelper::sharedHelper()->changeActivePuzzlesCount(3);
    useCatalogue(6);
    open();
    // Every density shows the design sizes.
    EXPECT_NEAR(lobby->getItem(0)->getBoundingBox().size.width,
                lobby->getItem(0)->getContentSize().width, 0.5);
    std::string error;
    EXPECT_TRUE(runtime->screenshot(picture("menu"), &error)) << error;

    tap(itemCentre(LobbyScene::kCreateYourOwn));
    runtime->advance(0.5);
    EXPECT_TRUE(runtime->screenshot(picture("create_your_own"), &error)) << error;
    back();
    runtime->advance(0.5);

    GameHelper::sharedHelper()->changeActivePuzzlesCount(-3);
    open();
    tap(itemCentre(LobbyScene::kActivePuzzles));
    runtime->advance(0.5);
    ASSERT_TRUE(lobby->noPuzzlesDialog().isShown());
    EXPECT_TRUE(runtime->screenshot(picture("no_puzzles"), &error)) << error;
}

TEST_P(LobbyLookTest, TapsLandOnTheItemsAtEveryContentScale) {
    open();
    for (const int item : {LobbyScene::kMyCollection, LobbyScene::kSettings}) {
        open();
        tap(itemCentre(item));
    }
    EXPECT_EQ(led, (std::vector<std::string>{"categories", "settings"}));
    // Just outside an item's edge: nothing.
    open();
    led.clear();
    const engine::Sprite* item = lobby->getItem(LobbyScene::kStore);
    tap(item->getParent()->convertToWorldSpace(item->getBoundingBox().origin) + Vec2(-2, -2));
    EXPECT_TRUE(led.empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, LobbyLookTest,
                         ::testing::ValuesIn(screensWithArt<LobbyScreen>(
                             {LobbyScreen{{720, 1280}, 1136, PLATFORM_16_9, "w640", 1.0f},
                              LobbyScreen{{1080, 1920}, 1136, PLATFORM_16_9, "w960", 1.5f},
                              LobbyScreen{{1440, 2560}, 1136, PLATFORM_16_9, "w1440", 2.25f}})),
                         [](const ::testing::TestParamInfo<LobbyScreen>& screen) {
                             return std::to_string(int(screen.param.frame.width));
                         });

TEST_F(LobbyWorld, AStillLobbyComposesNoFrames) {
    useCatalogue(6);
    open();
    // The bar's entrance and the carousel's first placing are over.
    runtime->advance(1);
    EXPECT_EQ(runtime->step(60), 0);
    // A tap on nothing changes nothing either; a dialog's opening draws until it settles.
    tap({320, 700});
    tap(itemCentre(LobbyScene::kCreateYourOwn));
    EXPECT_GT(runtime->step(5), 0);
    runtime->advance(1);
    EXPECT_EQ(runtime->step(60), 0);
}

}  // namespace
