// The store on the screens of two densities: touches land on the tabs, icons and carousel drawn
// at a content scale other than 1, and pictures at 720 x 1280 and 1080 x 1920 for a look by eye
// (written to the build tree).

#include <string>

#include "game/catalogue/StoreIcon.h"
#include "tests/game/scenes/store/StoreWorld.h"
#include "tests/support/ArtDensities.h"

using engine::Vec2;
using Tab = StoreScene::Tab;

namespace {

class StoreScreensTest : public StoreTest, public ::testing::WithParamInterface<StoreScreen> {
  protected:
    StoreScreensTest() : StoreTest(GetParam()) { launch(); }

    void shoot(const std::string& name) {
        const std::string path = std::string(MIVO_TESTS_BINARY_DIR) + "/store_" + name + "_" +
                                 std::to_string(int(GetParam().frame.width)) + ".png";
        std::string error;
        EXPECT_TRUE(runtime.screenshot(path, &error)) << error;
    }
};

TEST_P(StoreScreensTest, TouchesFindTheirTargetsAndThePicturesAreTaken) {
    StoreScene* store = openStore();
    ASSERT_TRUE(store);
    runtime.advance(0.5);
    shoot("new");

    tap(store->getTabButton(Tab::All));
    ASSERT_EQ(store->getSelectedTab(), Tab::All);
    dragBy(iconCentre(store, Tab::All, 7), 150);
    runtime.advance(0.5);
    EXPECT_FLOAT_EQ(store->getGrid(Tab::All).getGridLayer()->getPositionY(), 150);
    shoot("all_scrolled");

    // An icon's edge, not only its centre, at this scale.
    const engine::Node* icon = store->getGrid(Tab::All).getIcons()[7];
    const Vec2 edge = icon->getParent()->convertToWorldSpace(
        Vec2(icon->getBoundingBox().maxX() - 4, icon->getBoundingBox().midY()));
    tap(edge);
    ASSERT_TRUE(store->getPreview().isShown());
    EXPECT_EQ(store->getPreview().getCategory(), store->getList(Tab::All)[7]);
    ASSERT_TRUE(waitFor(
        [store] { return store->getPreview().getState() == CategoryPreviewDialog::State::Ready; }));
    runtime.advance(0.5);
    shoot("preview");
    runtime.pressBack();
    runtime.advance(0.3);
    ASSERT_FALSE(store->getPreview().isShown());

    engine::Node* centre = store->getCarousel().carousel().getCentreItem();
    ASSERT_TRUE(centre);
    tap(centreOf(centre));
    ASSERT_TRUE(store->getPreview().isShown());
    EXPECT_EQ(store->getPreview().getCategory(), dynamic_cast<StoreIcon*>(centre)->getId());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, StoreScreensTest,
    ::testing::ValuesIn(screensWithArt(std::vector<StoreScreen>{{{720, 1280}, "w640", 1.0f},
                                                                {{1080, 1920}, "w960", 1.5f},
                                                                {{1440, 2560}, "w1440", 2.25f}})),
    [](const ::testing::TestParamInfo<StoreScreen>& screen) { return screen.param.densityDir; });

}  // namespace
