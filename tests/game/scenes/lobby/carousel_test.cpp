// The featured carousel along the lobby's bottom: on which screens and catalogues it is built,
// how long the lobby waits for its thumbnails, and the preview its centre icon opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/catalogue/StoreIcon.h"
#include "game/ui/Carousel.h"
#include "tests/game/scenes/lobby/LobbyWorld.h"

namespace {

using engine::Vec2;

struct CarouselCase {
    const char* name;
    LobbyScreen screen;
    int categories;
    bool thumbnails;
    bool carousel;
};

class LobbyCarouselTest : public LobbyWorld, public ::testing::WithParamInterface<CarouselCase> {
  protected:
    LobbyCarouselTest() : LobbyWorld(GetParam().screen) {}
};

const LobbyScreen kTall{{640, 1136}, 1136, PLATFORM_16_9};
const LobbyScreen kTallish{{640, 1048}, 1048, PLATFORM_16_10};
const LobbyScreen kShort{{640, 960}, 960, PLATFORM_3_2};
const LobbyScreen kShortest{{640, 854}, 854, PLATFORM_4_3};

TEST_P(LobbyCarouselTest, BuiltOnlyOnTallScreensWithFiveOrMoreCategories) {
    const CarouselCase& c = GetParam();
    useCatalogue(c.categories, c.thumbnails);
    open();
    EXPECT_NE(lobby->getSlideMenu(), nullptr);
    EXPECT_EQ(lobby->featured().isBuilt(), c.carousel);
    EXPECT_EQ(lobby->getStripHeight() > 0, c.carousel) << "no strip, no touch falls on it";
    if (c.carousel) {
        EXPECT_EQ(lobby->featured().getExpected(),
                  std::min<int>(c.categories, FeaturedCarousel::kMaximumItems));
        EXPECT_EQ(lobby->featured().carousel().getItems().size(),
                  std::min<std::size_t>(c.categories, FeaturedCarousel::kMaximumItems));
        EXPECT_TRUE(lobby->featured().carousel().getCentreItem());
    }
    // The menu works either way, and the strip never hides an item's tap.
    tap(itemCentre(LobbyScene::kPuzzleOfTheWeek));
    EXPECT_EQ(led, std::vector<std::string>{"weekly"});
}

INSTANTIATE_TEST_SUITE_P(
    Catalogues, LobbyCarouselTest,
    ::testing::Values(CarouselCase{"none", kTall, 0, true, false},
                      CarouselCase{"four", kTall, 4, true, false},
                      CarouselCase{"five", kTall, 5, true, true},
                      CarouselCase{"five_without_thumbnails", kTallish, 5, false, true},
                      CarouselCase{"five_hundred_without_thumbnails", kTall, 500, false, true},
                      CarouselCase{"five_on_960", kShort, 5, true, false},
                      CarouselCase{"five_on_854", kShortest, 5, true, false}),
    [](const ::testing::TestParamInfo<CarouselCase>& param) {
        return std::string(param.param.name);
    });

TEST_F(LobbyWorld, AThumbnailThatNeverComesHoldsTheLobbyBackOnlyForAWhile) {
    useCatalogue(5);
    stallTextureLoads();
    open(/*ready=*/false);
    runtime->advance(LobbyScene::kCarouselWaitSeconds - 0.2);
    EXPECT_FALSE(lobby->isReady());
    runtime->advance(0.3);
    ASSERT_TRUE(lobby->isReady());
    EXPECT_NE(lobby->getSlideMenu(), nullptr);
    EXPECT_FALSE(lobby->featured().isBuilt());
    // The strip is there but takes no tap until its icons are.
    tap({320, lobby->getStripHeight() / 2});
    EXPECT_FALSE(lobby->preview().isShown());
    runtime->advance(0.3);
    tap(itemCentre(LobbyScene::kMyCollection));
    EXPECT_EQ(led, std::vector<std::string>{"categories"});

    // When it does come (as a failure), the carousel is built behind the lobby.
    open(/*ready=*/false);
    runtime->advance(LobbyScene::kCarouselWaitSeconds + 0.1);
    releaseTextureLoads();
    ASSERT_TRUE(waitFor([&] { return lobby->featured().isBuilt(); }));
    tap({320, lobby->getStripHeight() / 2});
    EXPECT_TRUE(lobby->preview().isShown());
}

TEST_F(LobbyWorld, TheCentreIconOpensItsPreviewAndASwipeTurnsTheCarousel) {
    useCatalogue(6);
    open();
    Carousel& carousel = lobby->featured().carousel();
    const float stripY = lobby->getStripHeight() / 2;
    const engine::Node* centre = carousel.getCentreItem();
    // A swipe to the left brings the next icon to the centre.
    runtime->drag({400, stripY}, {250, stripY});
    runtime->advance(1);
    EXPECT_NE(carousel.getCentreItem(), centre);
    EXPECT_FALSE(lobby->preview().isShown());

    const auto* icon = dynamic_cast<const StoreIcon*>(carousel.getCentreItem());
    ASSERT_NE(icon, nullptr);
    tap({320, stripY});
    ASSERT_TRUE(lobby->preview().isShown());
    EXPECT_EQ(lobby->preview().getCategory(), icon->getId());
    // The menu is out of reach under the preview.
    tap(itemCentre(LobbyScene::kSettings));
    EXPECT_TRUE(led.empty());
    back();
    runtime->advance(0.3);
    EXPECT_FALSE(lobby->preview().isShown());
    EXPECT_EQ(callsTo("showConfirmDialog"), 0);
}

}  // namespace
