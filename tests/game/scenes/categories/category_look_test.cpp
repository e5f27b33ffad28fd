// Pictures of category browsing on two phone screens, its grid and its social pack dialog, for
// a person to look at; the icons keep their design size whatever the art's density.

#include <filesystem>
#include <string>

#include "game/catalogue/Lobby.h"
#include "tests/game/scenes/categories/CategoryWorld.h"
#include "tests/support/ArtDensities.h"

namespace {

// Runs the fixture once for each screen; the parameter sets the frame, the art folder and the
// content scale before the test body starts.
class CategoryLookTest : public CategorySceneTest,
                         public ::testing::WithParamInterface<CategoryScreen> {
  protected:
    CategoryLookTest() : CategorySceneTest(GetParam()) {}

    // The size limit only catches an empty or broken file. Nothing compares the picture itself,
    // which is left to a person. A 720 wide screen's grid goes to categories_grid_720.png.
    void shoot(const std::string& what) {
        const std::string path = std::string(MIVO_TESTS_BINARY_DIR) + "/categories_" + what + "_" +
                                 std::to_string(int(GetParam().frame.width)) + ".png";
        std::string error;
        ASSERT_TRUE(runtime->screenshot(path, &error)) << error;
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
    }
};

TEST_P(CategoryLookTest, GridAndSocialDialog) {
    // One category is left without its pictures, so that the grid shows both kinds.
    for (const std::string& id : catalogueIds)
        fetchCategory(id, id != "meadows");
    addOwnPhoto();
    PuzzleCategoryScene* scene = open();
    ASSERT_TRUE(scene);
    for (const engine::Node* icon : scene->getGrid().getIcons()) {
        ASSERT_TRUE(icon);
        // The same 200 units are expected at content scale 1 and at 1.5; denser art must not make
        // the icons larger.
        EXPECT_NEAR(icon->getBoundingBox().size.width, 200, 1);
    }
    runtime->advance(1);
    shoot("grid");
    openSocialDialog(scene);
    shoot("social");
}

INSTANTIATE_TEST_SUITE_P(Screens, CategoryLookTest,
                         ::testing::ValuesIn(screensWithArt<CategoryScreen>(
                             {CategoryScreen{{720, 1280}, "w640", 1.0f},
                              CategoryScreen{{1080, 1920}, "w960", 1.5f}})),
                         [](const ::testing::TestParamInfo<CategoryScreen>& screen) {
                             // The frame's width names each instance, so widths must differ
                             // between screens.
                             return std::to_string(int(screen.param.frame.width));
                         });

}  // namespace
