// The icon grid: its geometry and scroll bar, filling itself one icon at a time, scrolling within
// its limits with the fling on release, and taps versus drags.

#include <cmath>

#include "engine/scene/Sprite.h"
#include "game/app/SceneNavigation.h"
#include "game/catalogue/StoreIcon.h"
#include "tests/game/ui/grid/GridWorld.h"

using engine::Vec2;

namespace {

// Under the top bar of a 1136-high screen.
constexpr float kTop = 1016;

std::vector<std::string> ids(std::size_t count) {
    std::vector<std::string> list;
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(kCarouselIds[i % kCarouselIds.size()]);
    return list;
}

}  // namespace

TEST_F(GridTest, GeometryAndScrollBarFollowTheContentHeight) {
    struct Case {
        std::size_t count;
        float top;
        bool scrollable;
        float contentHeight, maximumScroll;
        float columns[3];
    };
    const Case cases[] = {
        {15, kTop, true, 1040, 24, {113.5f, 315, 516.5f}},
        {3, kTop, false, 232, 0, {113.5f, 320, 526.5f}},
        // Exactly as tall as the visible area: it does not scroll.
        {15, 1040, false, 1040, 0, {113.5f, 320, 526.5f}},
        {0, kTop, false, 30, 0, {113.5f, 320, 526.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items under " << c.top);
        GridTestScene* scene = run();
        ASSERT_TRUE(scene);
        ASSERT_TRUE(scene->showGrid(ids(c.count), c.top));
        IconGrid& grid = scene->grid;
        EXPECT_EQ(grid.isScrollable(), c.scrollable);
        EXPECT_FLOAT_EQ(grid.getContentHeight(), c.contentHeight);
        EXPECT_FLOAT_EQ(grid.getMaximumScroll(), c.maximumScroll);
        for (int column = 0; column < 3; ++column)
            EXPECT_FLOAT_EQ(grid.slotCentre(std::size_t(column)).x, c.columns[column]);
        EXPECT_EQ(grid.slotCentre(4), (Vec2{c.columns[1], c.top - 318}));

        ASSERT_EQ(grid.getPlaceHolders().size(), c.count);
        for (std::size_t k = 0; k < c.count; ++k) {
            EXPECT_EQ(grid.getPlaceHolders()[k]->getPosition(), grid.slotCentre(k));
            EXPECT_NEAR(grid.getPlaceHolders()[k]->getBoundingBox().size.width, 172, 0.01);
        }
        ASSERT_EQ(grid.getScrollBar() != nullptr, c.scrollable);
        if (c.scrollable) {
            engine::LayerColor* track = grid.getScrollBar();
            engine::LayerColor* thumb = grid.getScrollThumb();
            const float trackHeight = c.top - 60;
            const float thumbHeight = c.top * trackHeight / c.contentHeight;
            EXPECT_EQ(track->getPosition(), (Vec2{620, 30}));
            EXPECT_EQ(track->getContentSize(), (engine::Size{8, trackHeight}));
            EXPECT_EQ(track->getOpacity(), 0);
            EXPECT_TRUE(track->isCascadeOpacityEnabled());
            EXPECT_FLOAT_EQ(thumb->getContentSize().height, thumbHeight);
            EXPECT_FLOAT_EQ(thumb->getPositionY(), trackHeight - thumbHeight);
            EXPECT_FLOAT_EQ(grid.getThumbTop(), trackHeight - thumbHeight);
        }
        if (c.count == 0) {
            EXPECT_EQ(scene->gridCompletions, 1);  // nothing to load
        }
    }
}

TEST_F(GridTest, FillsOneIconAtATimeInListOrderOverThePlaceHolders) {
    // The third thumbnail fails to load and the grid goes on regardless.
    const std::vector<std::string> list = ids(7);
    GridTestScene* scene = run();
    ASSERT_TRUE(scene);
    scene->failingId = list[2];
    ASSERT_TRUE(scene->showGrid(list, kTop));
    IconGrid& grid = scene->grid;
    EXPECT_EQ(grid.getLoaded(), 0u);
    EXPECT_TRUE(grid.getIcons().empty());

    int frames = 0;
    std::size_t previous = 0;
    ASSERT_TRUE(waitFor([&] {
        ++frames;
        // Never more than one request outstanding, so never two icons in one frame.
        EXPECT_LE(grid.getLoaded(), previous + 1);
        previous = grid.getLoaded();
        EXPECT_EQ(scene->gridCompletions, grid.isComplete() ? 1 : 0);
        return grid.isComplete();
    }));
    EXPECT_GE(frames, 7);
    EXPECT_EQ(scene->gridCompletions, 1);

    ASSERT_EQ(grid.getIcons().size(), list.size());
    for (std::size_t k = 0; k < list.size(); ++k) {
        auto* icon = dynamic_cast<StoreIcon*>(grid.getIcons()[k]);
        ASSERT_TRUE(icon) << k;
        EXPECT_EQ(icon->getId(), list[k]);
        EXPECT_EQ(icon->getPosition(), grid.slotCentre(k));
        EXPECT_EQ(icon->getParent(), grid.getGridLayer());
        // Over its place-holder, which stays.
        EXPECT_GT(icon->getLocalZOrder(), grid.getPlaceHolders()[k]->getLocalZOrder());
        EXPECT_EQ(grid.getPlaceHolders()[k]->getParent(), grid.getGridLayer());
    }
    runtime->step(10);
    EXPECT_EQ(scene->gridCompletions, 1);
}

TEST_F(GridTest, DragsScrollWithinTheLimitsAndMoveTheThumb) {
    GridTestScene* scene = run();
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->showGrid(ids(15), kTop));
    IconGrid& grid = scene->grid;
    engine::Layer* layer = grid.getGridLayer();
    engine::LayerColor* thumb = grid.getScrollThumb();
    const float thumbTop = grid.getThumbTop();

    // Up past the end: held at the maximum of 24 with the thumb at the bottom.
    hold({320, 500}, {0, 20}, 5);
    EXPECT_TRUE(grid.isScrolling());
    EXPECT_FLOAT_EQ(layer->getPositionY(), 24);
    EXPECT_FLOAT_EQ(thumb->getPositionY(), 0);
    // Back down by 10 within the range: the thumb in proportion.
    runtime->touchMove(0, finger + Vec2{0, -10});
    runtime->step();
    EXPECT_FLOAT_EQ(layer->getPositionY(), 14);
    EXPECT_FLOAT_EQ(thumb->getPositionY(), thumbTop - 14 * thumbTop / 24);
    // Down past the start: held at 0 with the thumb at its top.
    runtime->touchMove(0, finger + Vec2{0, -200});
    runtime->step();
    EXPECT_FLOAT_EQ(layer->getPositionY(), 0);
    EXPECT_FLOAT_EQ(thumb->getPositionY(), thumbTop);
    runtime->touchUp(0);
    runtime->step();
    EXPECT_FALSE(grid.isScrolling());
    runtime->advance(0.3);
    // The fling of a downward last movement stays clamped at the start.
    EXPECT_FLOAT_EQ(layer->getPositionY(), 0);
    EXPECT_TRUE(scene->gridTaps.empty());
}

TEST_F(GridTest, ReleaseCarriesTheLastMovementFiveTimesFurtherAndTheBarFadesAway) {
    GridTestScene* scene = run();
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->showGrid(ids(30), kTop));  // 10 rows: scrolls by 1034
    IconGrid& grid = scene->grid;
    engine::Layer* layer = grid.getGridLayer();
    engine::LayerColor* track = grid.getScrollBar();

    hold({320, 400}, {0, 20}, 10);
    // Every move scrolls by its own 20, the first one included.
    const float before = layer->getPositionY();
    EXPECT_FLOAT_EQ(before, 200);
    runtime->advance(0.35);
    EXPECT_EQ(track->getOpacity(), 255);  // faded in while dragging

    runtime->touchUp(0);
    runtime->step();
    runtime->advance(0.25);
    EXPECT_FLOAT_EQ(layer->getPositionY(), before + 100);
    EXPECT_FLOAT_EQ(grid.getScrollThumb()->getPositionY(),
                    grid.getThumbTop() - (before + 100) * grid.getThumbTop() / 1034);
    runtime->advance(1.1);
    EXPECT_EQ(track->getOpacity(), 0);

    // Near the end the carry is cut at the maximum.
    hold({320, 300}, {0, 100}, 9);
    runtime->touchUp(0);
    runtime->step();
    runtime->advance(0.3);
    EXPECT_FLOAT_EQ(layer->getPositionY(), 1034);
}

TEST_F(GridTest, TapsReportTheIconUnderTheFingerAndDragsReportNothing) {
    GridTestScene* scene = run();
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->showGrid(ids(15), kTop));
    IconGrid& grid = scene->grid;
    ASSERT_TRUE(waitFor([&] { return grid.isComplete(); }));

    const Vec2 fifth = grid.slotCentre(4);
    struct Case {
        const char* what;
        Vec2 from, step;
        int moves;
        std::vector<std::size_t> taps;
    };
    const Case cases[] = {
        {"a tap on the fifth icon", fifth, {0, 0}, 0, {4}},
        {"a wobble of 2 units a move", fifth, {0, 2}, 2, {4}},
        {"a drag across it", fifth + Vec2{0, -40}, {0, 8}, 10, {}},
        {"a horizontal drag whose last movement is small", fifth, {8, 0}, 5, {4}},
        {"a tap between the columns", {214, fifth.y}, {0, 0}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->gridTaps.clear();
        grid.getGridLayer()->setPositionY(0);
        hold(c.from, c.step, c.moves);
        runtime->touchUp(0);
        runtime->step();
        runtime->advance(0.3);
        EXPECT_EQ(scene->gridTaps, c.taps);
    }

    // Scrolled by 24, the icon under a point is found in the grid layer's coordinates.
    grid.getGridLayer()->setPositionY(24);
    scene->gridTaps.clear();
    runtime->tap(grid.slotCentre(13) + Vec2{0, 24 + 40});  // above slot 13's centre
    EXPECT_EQ(scene->gridTaps, (std::vector<std::size_t>{13}));
}

TEST_F(GridTest, CompletionsAfterTheSceneIsGoneAreIgnored) {
    GridTestScene* scene = run();
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->showGrid(ids(6), kTop));
    // Replaced at once: the scene is destroyed with its loads outstanding.
    engine::RefPtr<GridTestScene> other = GridTestScene::create();
    ASSERT_TRUE(other);
    runtime->director().replaceScene(wrapInScene(other, std::nullopt));
    runtime->step(30);
    EXPECT_TRUE(other->grid.getIcons().empty());
}

TEST_F(GridTest, AnswersForAnEarlierBuildOrAGridThatIsGoneDoNothing) {
    ASSERT_TRUE(run());
    engine::RefPtr<engine::Node> parent = engine::Node::create();
    std::vector<std::function<void(engine::Texture2D*)>> parked;
    int made = 0;
    auto fill = [&](IconGrid& grid) {
        IconGridLayout layout;
        layout.gridTop = kTop;
        ASSERT_TRUE(grid.build(parent.get(), layout, 3));
        grid.loadIconsAsync(
            [&](const std::string&, std::function<void(engine::Texture2D*)> done) {
                parked.push_back(std::move(done));
            },
            [](std::size_t) { return std::string("none.png"); },
            [&](std::size_t) {
                ++made;
                return engine::Node::create();
            },
            {});
    };
    {
        IconGrid grid;
        fill(grid);
        fill(grid);  // rebuilt: the first build's request is void
        ASSERT_EQ(parked.size(), 2u);
        parked[0](nullptr);
        EXPECT_EQ(made, 0);
        parked[1](nullptr);
        EXPECT_EQ(made, 1);
        ASSERT_EQ(parked.size(), 3u);
    }
    // The grid is gone; its last request answers into nothing.
    parked[2](nullptr);
    EXPECT_EQ(made, 1);
}
