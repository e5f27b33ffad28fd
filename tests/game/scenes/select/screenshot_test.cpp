// Pictures of the selection scenes on a 720 x 1280 and a 1080 x 1920 screen, for a look by eye
// (written to the build tree).

#include <filesystem>
#include <string>

#include "game/catalogue/Lobby.h"
#include "tests/game/scenes/select/SelectWorld.h"

namespace {

// SelectTest gets the test parameter, so the world is built for that screen, and shoot() reads the
// same parameter again when it names the files.
class SelectPictureTest : public SelectTest, public ::testing::WithParamInterface<SelectScreen> {
  protected:
    SelectPictureTest() : SelectTest(GetParam()) {}

    // The frame width keeps the two screens apart: "weekly" at 720 becomes select_weekly_720.png.
    // A picture that fails is reported without ending the test, so the later ones are still taken.
    void shoot(const std::string& name) {
        const std::string path = std::string(MIVO_TESTS_BINARY_DIR) + "/select_" + name + "_" +
                                 std::to_string(int(GetParam().frame.width)) + ".png";
        std::string error;
        EXPECT_TRUE(runtime->screenshot(path, &error)) << error;
    }
};

TEST_P(SelectPictureTest, PicturesOfTheThreeScenes) {
    // A development build may generate one density only.
    if (!std::filesystem::is_directory(std::string(MIVO_RESOURCES_DIR) + "/" +
                                       GetParam().densityDir))
        GTEST_SKIP() << "no " << GetParam().densityDir << " art in this build";
    saveGame("free_pack", 4, 64);
    awardStars("free_pack", 7, 3);
    saveGame(Lobby::sharedLobby()->getPremiumPackId(), 3, 20);

    PuzzleSelectBase* scene = showCategory("free_pack");
    ASSERT_TRUE(scene);
    // This one is taken before waitReady, while the scene is still loading; moving it below the
    // wait would lose that state.
    shoot("loading");
    ASSERT_TRUE(waitReady(scene));
    runtime->advance(0.5);
    shoot("category");
    tap(iconCentre(scene, 1));
    runtime->advance(0.5);
    shoot("category_dialog");

    releaseWeekly(3);
    scene = showWeekly();
    ASSERT_TRUE(waitReady(scene));
    runtime->advance(0.5);
    shoot("weekly");

    scene = showActive();
    ASSERT_TRUE(waitReady(scene));
    runtime->advance(0.5);
    shoot("active");
}

INSTANTIATE_TEST_SUITE_P(Screens, SelectPictureTest,
                         ::testing::Values(SelectScreen{{720, 1280}, "w640", 1.0f},
                                           SelectScreen{{1080, 1920}, "w960", 1.5f}),
                         [](const ::testing::TestParamInfo<SelectScreen>& screen) {
                             // The density directory becomes the end of the test's name, as in
                             // PicturesOfTheThreeScenes/w640, so it must differ between screens
                             // and hold only characters that gtest allows.
                             return screen.param.densityDir;
                         });

}  // namespace
