// The store's two tabs on the sample catalogue: what each lists and which opens first, the
// switch that keeps each grid's scroll, and where a touch goes when tabs change under a finger,
// a second finger comes or the system cancels the touch.

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/StoreIcon.h"
#include "tests/game/scenes/store/StoreWorld.h"

using engine::Vec2;
using Tab = StoreScene::Tab;

namespace {

std::vector<std::string> iconIds(StoreScene* store, Tab tab) {
    std::vector<std::string> ids;
    for (const engine::Node* icon : store->getGrid(tab).getIcons()) {
        const auto* storeIcon = dynamic_cast<const StoreIcon*>(icon);
        ids.push_back(storeIcon ? storeIcon->getId() : std::string("?"));
    }
    return ids;
}

constexpr engine::Color3B kSelected{255, 174, 0};
constexpr engine::Color3B kPlainUnderline{46, 56, 71};
constexpr engine::Color3B kPlainTitle{88, 107, 135};

void expectSelected(StoreScene* store, Tab tab) {
    EXPECT_EQ(store->getSelectedTab(), tab);
    for (Tab t : {Tab::New, Tab::All}) {
        SCOPED_TRACE(t == Tab::New ? "NEW" : "ALL");
        const bool on = t == tab;
        EXPECT_EQ(store->getUnderline(t)->getColor(), on ? kSelected : kPlainUnderline);
        EXPECT_EQ(store->getTabTitle(t)->getColor(), on ? kSelected : kPlainTitle);
        EXPECT_EQ(store->getTabContent(t)->isVisible(), on);
    }
}

class StoreTabsTest : public StoreTest {
  protected:
    StoreTabsTest() { launch(); }
};

}  // namespace

TEST_F(StoreTabsTest, NewListsTheNewCategoriesAllEveryOneNotTakenAndNewOpensFirst) {
    StoreScene* store = openStore(/*ready=*/false);
    ASSERT_TRUE(store);
    const std::vector<std::string> fresh = {"mosaics", "city_lights", "outer_space",
                                            "abstract-art"};
    EXPECT_EQ(store->getList(Tab::New), fresh);
    EXPECT_EQ(store->getList(Tab::All), lobby->getAllCategories());
    EXPECT_EQ(store->getList(Tab::All).size(), 10u);
    EXPECT_EQ(store->getGrid(Tab::New).getPlaceHolders().size(), 4u);
    EXPECT_EQ(store->getGrid(Tab::All).getPlaceHolders().size(), 10u);
    expectSelected(store, Tab::New);

    // On this 1136-high screen the strip ends at 726 and the grids have 629 units below the tabs:
    // ALL's four rows scroll (the narrower pitch), NEW's two do not.
    EXPECT_FLOAT_EQ(store->getStripBottom(), 1136 - 410);
    EXPECT_FLOAT_EQ(store->getContentHeight(), 629);
    EXPECT_FALSE(store->getGrid(Tab::New).isScrollable());
    EXPECT_FLOAT_EQ(store->getGrid(Tab::New).getPitch(), 206.5f);
    EXPECT_TRUE(store->getGrid(Tab::All).isScrollable());
    EXPECT_FLOAT_EQ(store->getGrid(Tab::All).getMaximumScroll(), 30 + 4 * 202 - 629);
    EXPECT_EQ(store->getGrid(Tab::All).slotCentre(5), Vec2(113.5f + 2 * 201.5f, 629 - 318));
    EXPECT_EQ(store->getTabButton(Tab::All)->getPosition(), Vec2(428, 629));

    ASSERT_TRUE(waitFor([store] { return store->isReady(); }));
    EXPECT_EQ(iconIds(store, Tab::New), fresh);
    EXPECT_EQ(iconIds(store, Tab::All), lobby->getAllCategories());
    // Six carousel categories: the featured strip is built.
    EXPECT_TRUE(store->getCarousel().isBuilt());
}

TEST_F(StoreTabsTest, WithNothingNewTheAllTabOpensFirst) {
    for (const std::string& id : lobby->getNewCategories())
        lobby->removeStoreCategory(id);
    StoreScene* store = openStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->getList(Tab::New).empty());
    EXPECT_EQ(store->getList(Tab::All).size(), 6u);
    expectSelected(store, Tab::All);
}

TEST_F(StoreTabsTest, SwitchingTabsKeepsEachGridsScrollAndTheSelectedTabDoesNothing) {
    StoreScene* store = openStore();
    ASSERT_TRUE(store);
    // The selected tab again: nothing changes, nothing sounds.
    tap(store->getTabButton(Tab::New));
    expectSelected(store, Tab::New);

    tap(store->getTabButton(Tab::All));
    expectSelected(store, Tab::All);
    EXPECT_TRUE(takeSounds().empty());
    dragBy(iconCentre(store, Tab::All, 4), 120);
    runtime.advance(0.5);
    const float scrolled = store->getGrid(Tab::All).getGridLayer()->getPositionY();
    EXPECT_FLOAT_EQ(scrolled, 120);

    tap(store->getTabButton(Tab::New));
    expectSelected(store, Tab::New);
    // NEW does not scroll: a drag on it leaves both grids as they were.
    dragBy(iconCentre(store, Tab::New, 0), 80);
    runtime.advance(0.5);
    EXPECT_FLOAT_EQ(store->getGrid(Tab::New).getGridLayer()->getPositionY(), 0);
    tap(store->getTabButton(Tab::All));
    EXPECT_FLOAT_EQ(store->getGrid(Tab::All).getGridLayer()->getPositionY(), scrolled);
}

TEST_F(StoreTabsTest, ATouchEndsOnTheGridThatGotItsStart) {
    StoreScene* store = openStore();
    ASSERT_TRUE(store);
    tap(store->getTabButton(Tab::All));
    const float before = store->getGrid(Tab::All).getGridLayer()->getPositionY();

    struct Case {
        const char* what;
        // What a second finger does while the first is down on ALL's icon 3.
        bool moveFirst;
    };
    for (const Case c : {Case{"a tap held while the tabs change", false},
                         Case{"a drag under way while the tabs change", true}}) {
        SCOPED_TRACE(c.what);
        const Vec2 start = iconCentre(store, Tab::All, 3);
        runtime.touchDown(0, start);
        runtime.step();
        if (c.moveFirst) {
            runtime.touchMove(0, {start.x, start.y + 40});
            runtime.step();
        }
        // A second finger switches to NEW, whose icon 0 lies under the first finger's column.
        runtime.tap(centreOf(store->getTabButton(Tab::New)), /*id=*/1);
        runtime.step();
        ASSERT_EQ(store->getSelectedTab(), Tab::New);
        if (c.moveFirst) {
            runtime.touchMove(0, {start.x, start.y + 80});
            runtime.step();
        }
        runtime.touchUp(0, c.moveFirst ? Vec2{start.x, start.y + 80} : start);
        runtime.step();
        runtime.advance(0.5);
        // The release belonged to ALL: NEW neither scrolled nor opened a preview.
        EXPECT_FALSE(store->getPreview().isShown());
        EXPECT_FLOAT_EQ(store->getGrid(Tab::New).getGridLayer()->getPositionY(), 0);
        if (c.moveFirst) {
            EXPECT_GT(store->getGrid(Tab::All).getGridLayer()->getPositionY(), before);
        }
        tap(store->getTabButton(Tab::All));
    }
    // Nothing was left half-done: a plain tap now opens its icon.
    store->getGrid(Tab::All).getGridLayer()->setPositionY(0);
    tap(iconCentre(store, Tab::All, 1));
    ASSERT_TRUE(store->getPreview().isShown());
    EXPECT_EQ(store->getPreview().getCategory(), store->getList(Tab::All)[1]);
}

TEST_F(StoreTabsTest, ACancelledTouchOrASecondFingerOpensNothingAndLeavesNoScrollBehind) {
    StoreScene* store = openStore();
    ASSERT_TRUE(store);
    tap(store->getTabButton(Tab::All));
    IconGrid& grid = store->getGrid(Tab::All);

    // A drag cancelled by the system: the grid stops following and settles.
    const Vec2 start = iconCentre(store, Tab::All, 4);
    runtime.touchDown(0, start);
    runtime.step();
    runtime.touchMove(0, {start.x, start.y + 60});
    runtime.step();
    runtime.touchCancel(0);
    runtime.step();
    runtime.advance(0.5);
    EXPECT_FALSE(store->getPreview().isShown());
    const float settled = grid.getGridLayer()->getPositionY();
    EXPECT_GT(settled, 0);
    // A tap held and cancelled opens nothing either.
    runtime.touchDown(0, iconCentre(store, Tab::All, 1));
    runtime.step();
    runtime.touchCancel(0);
    runtime.step();
    EXPECT_FALSE(store->getPreview().isShown());
    EXPECT_FLOAT_EQ(grid.getGridLayer()->getPositionY(), settled);

    // A second finger on the content while the first is down: ignored, moves and release alike.
    grid.getGridLayer()->setPositionY(0);
    runtime.touchDown(0, iconCentre(store, Tab::All, 0));
    runtime.step();
    runtime.touchDown(1, iconCentre(store, Tab::All, 2));
    runtime.step();
    runtime.touchMove(1, iconCentre(store, Tab::All, 2) + Vec2(0, 90));
    runtime.step();
    runtime.touchUp(1, iconCentre(store, Tab::All, 2) + Vec2(0, 90));
    runtime.step();
    EXPECT_FLOAT_EQ(grid.getGridLayer()->getPositionY(), 0);
    EXPECT_FALSE(store->getPreview().isShown());
    runtime.touchUp(0, iconCentre(store, Tab::All, 0));
    runtime.step();
    ASSERT_TRUE(store->getPreview().isShown());
    EXPECT_EQ(store->getPreview().getCategory(), store->getList(Tab::All)[0]);
}

TEST_F(StoreTabsTest, TapsOpenAPreviewOnlyWhenReadyAndOnTheVisiblePartOfTheGrid) {
    StoreScene* store = openStore(/*ready=*/false);
    ASSERT_TRUE(store);
    // Not ready: icons that are in, the carousel and the back button do nothing, tabs switch.
    // Held not ready: once the fill is in and the bounded wait is off, nothing makes it ready
    // behind the test's back however slowly the machine runs.
    ASSERT_TRUE(waitFor([store] { return store->getGrid(Tab::All).isComplete(); }));
    store->unschedule("ready_wait");
    store->setReady(false);
    if (!store->getGrid(Tab::New).getIcons().empty()) {
        tap(iconCentre(store, Tab::New, 0));
        EXPECT_FALSE(store->getPreview().isShown());
    }
    tap(store->getTopBar()->getBackButton());
    runtime.advance(0.3);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), storeScene.get());
    tap(store->getTabButton(Tab::All));
    EXPECT_EQ(store->getSelectedTab(), Tab::All);
    store->setReady(true);

    // ALL scrolled to its end: the first row lies under the tab bar. Its middle icon shows
    // between the two tabs, where the bar covers it.
    IconGrid& grid = store->getGrid(Tab::All);
    grid.getGridLayer()->setPositionY(grid.getMaximumScroll());
    const Vec2 covered = iconCentre(store, Tab::All, 1);
    ASSERT_GT(covered.y, store->getContentHeight());
    ASSERT_LT(covered.y, store->getStripBottom());
    tap(covered);
    EXPECT_FALSE(store->getPreview().isShown());
    // The last row is on the screen.
    tap(iconCentre(store, Tab::All, 9));
    ASSERT_TRUE(store->getPreview().isShown());
    EXPECT_EQ(store->getPreview().getCategory(), store->getList(Tab::All)[9]);
}

TEST_F(StoreTabsTest, TheCarouselsCentreIconOpensItsPreviewOtherPointsSlide) {
    StoreScene* store = openStore();
    ASSERT_TRUE(store);
    Carousel& carousel = store->getCarousel().carousel();
    ASSERT_TRUE(carousel.isBuilt());
    engine::Node* centre = carousel.getCentreItem();
    const std::string centreId = dynamic_cast<StoreIcon*>(centre)->getId();
    const int before = carousel.getCentre();
    // Left of the centre icon, on the strip: the carousel slides instead.
    const Vec2 left = centreOf(centre) - Vec2(centre->getBoundingBox().size.width * 0.5f + 40, 0);
    tap(left);
    EXPECT_FALSE(store->getPreview().isShown());
    EXPECT_NE(carousel.getCentre(), before);
    runtime.advance(0.5);
    centre = carousel.getCentreItem();
    tap(centreOf(centre));
    ASSERT_TRUE(store->getPreview().isShown());
    EXPECT_EQ(store->getPreview().getCategory(), dynamic_cast<StoreIcon*>(centre)->getId());
    EXPECT_NE(store->getPreview().getCategory(), centreId);
}

TEST_F(StoreTabsTest, AtRestAfterAScrollTheStoreDrawsNoMoreFrames) {
    StoreScene* store = openStore();
    ASSERT_TRUE(store);
    tap(store->getTabButton(Tab::All));
    // A fling, and the scroll bar's fade after it.
    runtime.drag(iconCentre(store, Tab::All, 4), iconCentre(store, Tab::All, 4) + Vec2(0, 90), 4);
    runtime.step();
    runtime.advance(2);
    const auto composed = [this] { return runtime.director().framesComposed(); };
    const auto before = composed();
    runtime.advance(2);
    EXPECT_EQ(composed(), before);
    // A tab switch is drawn.
    tap(store->getTabButton(Tab::New));
    EXPECT_GT(composed(), before);
}
