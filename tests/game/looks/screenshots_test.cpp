// Pictures of every screen in English and Russian on a 720 x 1280 and a 1080 x 1920 phone, for a
// person to look at: written to build/screenshots/<language>/<width>/<screen>.png. The labels
// are checked on the way, which covers a content scale other than 1.

#include <filesystem>
#include <string>

#include "tests/game/looks/LooksWorld.h"
#include "tests/support/ArtDensities.h"

namespace {

struct PictureCase {
    LooksScreen screen;
    std::string densityDir;
    std::string language;
};

class ScreenshotTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ScreenshotTest, EveryScreen) {
    const PictureCase& c = GetParam();
    const std::filesystem::path dir = std::filesystem::path(MIVO_TESTS_BINARY_DIR) / ".." /
                                      "screenshots" / c.language /
                                      std::to_string(int(c.screen.frame.width));
    std::filesystem::create_directories(dir);
    int taken = 0;
    for (const LooksWorld::Shot& shot : LooksWorld::shots()) {
        SCOPED_TRACE(shot.name);
        LooksWorld world(c.screen, c.language);
        ASSERT_TRUE(world.sheetsRegistered());
        if (!shot.open(world)) continue;
        const std::string path = (dir / (shot.name + ".png")).string();
        std::string error;
        ASSERT_TRUE(world.runtime().screenshot(path, &error)) << error;
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
        expectLettersInsideTheirBoxes(world.running());
        ++taken;
    }
    // Every screen but those whose scene is still to come.
    EXPECT_GE(taken, int(LooksWorld::shots().size()) - 2);
}

std::vector<PictureCase> cases() {
    std::vector<PictureCase> all;
    for (const char* language : {"en", "ru"}) {
        all.push_back({{{720, 1280}, "w640", 1.0f}, "w640", language});
        all.push_back({{{1080, 1920}, "w960", 1.5f}, "w960", language});
    }
    return screensWithArt(all);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenshotTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<PictureCase>& c) {
                             return c.param.language + "_" +
                                    std::to_string(int(c.param.screen.frame.width));
                         });

}  // namespace
