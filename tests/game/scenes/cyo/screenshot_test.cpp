// Pictures of the scene in delete mode and of its dialog with a photo, on two phone screens, for
// a look by eye (written to the build tree).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/game/scenes/cyo/CYOWorld.h"
#include "tests/support/ArtDensities.h"

namespace {

class CYOScreenshotTest : public CYOWorld, public ::testing::WithParamInterface<CYOScreen> {
  protected:
    // The world is built for its screen in the base constructor, so the parameter is read here;
    // SetUp would be too late.
    CYOScreenshotTest() : CYOWorld(GetParam()) {}
};

TEST_P(CYOScreenshotTest, PicturesOfTheGridAndTheDialog) {
    makePuzzles(4);
    runScene();
    // The frame's width keeps the screens' files apart, as in cyo_720_grid.png and
    // cyo_1080_grid.png.
    const std::string dir = std::string(MIVO_TESTS_BINARY_DIR) + "/cyo_" +
                            std::to_string(int(GetParam().frame.width)) + "_";
    press(centreOf(scene->grid().getIcons()[0]), 0.6);
    ASSERT_TRUE(scene->isDeleteMode());
    // Every density shows the design sizes.
    for (const engine::Node* holder : scene->grid().getPlaceHolders())
        EXPECT_NEAR(holder->getBoundingBox().size.width, 172, 0.5);
    std::string error;
    EXPECT_TRUE(runtime->screenshot(dir + "grid.png", &error)) << error;

    // A second long press leaves delete mode first; in that mode a tap away from the badges ends
    // it.
    press(centreOf(scene->grid().getIcons()[0]), 0.6);
    tap(centreOf(scene->getCreateTile()));
    runtime->advance(0.5);
    EXPECT_NEAR(scene->createDialog().getPhotoFrame()->getBoundingBox().size.width, 254, 0.5);
    EXPECT_NEAR(scene->createDialog().getFailurePicture()->getBoundingBox().size.width, 254, 0.5);
    EXPECT_TRUE(runtime->screenshot(dir + "dialog.png", &error)) << error;
    tap(centreOf(scene->createDialog().getBrowseButton()));
    // The picture must lie at the path the dialog last asked for before the answer arrives,
    // because the answer carries only a code and no path.
    writePhoto(env->host().callsTo("takePhotoFromGallery").back().args.front(), 0xffd08030, 300);
    answerImage(1);
    ASSERT_TRUE(scene->createDialog().isPhotoReady());
    EXPECT_TRUE(runtime->screenshot(dir + "dialog_photo.png", &error)) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CYOScreenshotTest,
    ::testing::ValuesIn(screensWithArt<CYOScreen>({CYOScreen{{720, 1280}, "w640", 1.0f},
                                                   CYOScreen{{1080, 1920}, "w960", 1.5f}})),
    [](const ::testing::TestParamInfo<CYOScreen>& screen) {
        // googletest wants unique test names of letters, digits and underscores, so the bare width
        // does: the first screen's test ends in /720. Two screens of equal width would clash.
        return std::to_string(int(screen.param.frame.width));
    });

}  // namespace
