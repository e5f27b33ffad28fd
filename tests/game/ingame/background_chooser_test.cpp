// The background chooser on the real game scene: the carousel's slots, drags and taps, and
// selecting a background for the board.

#include "game/catalogue/Lobby.h"
#include "tests/game/ingame/IngameFixture.h"

using engine::Vec2;

namespace {

class BackgroundTest : public IngameTest {
  protected:
    void openChooser() {
        tapNode(game->getMenu()->getButton());
        tapMenuItem("change_bg");
        ASSERT_TRUE(game->getBackgroundChooser()->isShown());
    }
    int middleValue() const {
        return int(game->getBackgroundChooser()
                       ->getItems()
                       .at(game->getBackgroundChooser()->getMiddle())
                       ->getUserValue());
    }
    // A touch on the carousel from the middle item's place, moved by dx, then the move's time.
    void dragCarousel(float dx) {
        const Vec2 from = onDialogBox({285, 450});
        runtime->drag(from, from + Vec2(dx, 0), 4);
        settle(0.5);
    }
};

TEST_F(BackgroundTest, IsBuiltWhenFirstOpenedAndKeptForTheNextTime) {
    start();
    EXPECT_EQ(game->getBackgroundChooser(), nullptr);
    openChooser();
    const BackgroundChooser* first = game->getBackgroundChooser();
    tapNode(first->getCancelButton());
    settle(0.5);
    EXPECT_FALSE(first->isShown());
    openChooser();
    EXPECT_EQ(game->getBackgroundChooser(), first);
}

TEST_F(BackgroundTest, CarouselStartsOnTheFirstBackgroundInItsFiveSlots) {
    Lobby::sharedLobby()->setCurrentBg(3);
    start();
    openChooser();
    const auto& items = game->getBackgroundChooser()->getItems();
    const int count = Lobby::sharedLobby()->getBgCount();
    ASSERT_EQ(int(items.size()), count);
    ASSERT_GE(count, 5);
    EXPECT_EQ(middleValue(), 1);
    EXPECT_EQ(game->getBackgroundChooser()->getSelectLabel()->getString(), "Select");
    struct Slot {
        std::size_t item;
        float x, scale;
        int z;
    };
    const std::size_t last = items.size() - 1;
    for (const Slot& s : {Slot{last - 1, 100, 0.43f, 0}, Slot{last, 160, 0.61f, 1},
                          Slot{0, 285, 0.8f, 2}, Slot{1, 410, 0.61f, 1}, Slot{2, 470, 0.43f, 0}}) {
        SCOPED_TRACE(s.item);
        EXPECT_FLOAT_EQ(items[s.item]->getPositionX(), s.x);
        EXPECT_FLOAT_EQ(items[s.item]->getScale(), s.scale);
        EXPECT_EQ(items[s.item]->getLocalZOrder(), s.z);
    }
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
    EXPECT_FLOAT_EQ(game->getBackgroundChooser()->getItems()[0]->getScale(), 1.2f);
    dragCarousel(11);
    EXPECT_EQ(middleValue(), count);
    EXPECT_FALSE(game->getBackgroundChooser()->isMoving());
    const auto& items = game->getBackgroundChooser()->getItems();
    EXPECT_FLOAT_EQ(items[std::size_t(count - 1)]->getPositionX(), 285);
    EXPECT_FLOAT_EQ(items[std::size_t(count - 1)]->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(items[std::size_t(count - 3)]->getPositionX(), 100);
    EXPECT_FLOAT_EQ(items[std::size_t(count - 3)]->getScale(), 0.43f);
    EXPECT_EQ(items[2]->getScale(), 0);
    // Left twice, then a tap right of the middle moves left once more.
    dragCarousel(-30);
    dragCarousel(-30);
    EXPECT_EQ(middleValue(), 2);
    runtime->tap(onDialogBox({470, 450}));
    settle(0.5);
    EXPECT_EQ(middleValue(), 3);

    tapNode(game->getBackgroundChooser()->getSelectButton());
    settle(0.3);
    EXPECT_FALSE(game->getBackgroundChooser()->isShown());
    EXPECT_EQ(Lobby::sharedLobby()->getCurrentBg(), 3);
    EXPECT_NE(game->getBackground()->getTexture(), boardBefore);

    // Reopened, the carousel is where it was left; the current one only closes the dialog.
    const engine::Texture2D* chosen = game->getBackground()->getTexture();
    openChooser();
    EXPECT_EQ(middleValue(), 3);
    tapNode(game->getBackgroundChooser()->getSelectButton());
    EXPECT_FALSE(game->getBackgroundChooser()->isShown());
    EXPECT_EQ(game->getBackground()->getTexture(), chosen);
    EXPECT_EQ(Lobby::sharedLobby()->getCurrentBg(), 3);

    // Cancel, the close button and the dimmer close it without a change.
    for (const char* how : {"cancel", "close", "dimmer"}) {
        SCOPED_TRACE(how);
        openChooser();
        dragCarousel(30);
        if (std::string(how) == "cancel")
            tapNode(game->getBackgroundChooser()->getCancelButton());
        else if (std::string(how) == "close")
            runtime->tap(onDialogBox({510, 680}));
        else
            runtime->tap({320, 20});
        settle(0.3);
        EXPECT_FALSE(game->getBackgroundChooser()->isShown());
        EXPECT_EQ(Lobby::sharedLobby()->getCurrentBg(), 3);
    }
}

// ---- leaving

}  // namespace
