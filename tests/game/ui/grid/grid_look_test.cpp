// Pictures of a grid part-way filled and scrolled, with the featured carousel on its strip below,
// for a person to look at (written to the test binary directory).

#include <string>

#include "tests/game/ui/grid/GridWorld.h"

TEST_F(GridTest, ScreenshotOfAGridAndTheFeaturedCarousel) {
    GridTestScene* scene = run();
    ASSERT_TRUE(scene);
    std::vector<std::string> list;
    for (int i = 0; i < 14; ++i)
        list.push_back(kCarouselIds[std::size_t(i) % kCarouselIds.size()]);
    ASSERT_TRUE(scene->showGrid(list, 1016, 290));
    ASSERT_TRUE(scene->showCarousel(0));
    ASSERT_TRUE(waitFor([&] { return scene->featured.isBuilt() && scene->grid.getLoaded() >= 8; }));
    // A slide to the left under way and the grid dragged up a little, the bar showing.
    scene->featured.carousel().moveCarouselToLeft();
    hold({320, 700}, {0, 15}, 6);
    runtime->advance(0.2);

    const std::string path = std::string(MIVO_TESTS_BINARY_DIR) + "/grid_and_carousel.png";
    std::string error;
    ASSERT_TRUE(runtime->screenshot(path, &error)) << error;
    runtime->touchUp(0);
    runtime->step();
}
