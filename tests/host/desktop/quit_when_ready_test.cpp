// --quit-when-ready ends a run of the real executable at the first screen a player can touch:
// the lobby after the splash (with the catalogue fetched over file:// or read from an earlier
// run, headless or in a window), the game for --puzzle. The run names the screen, leaves through
// the quit path with status 0, and its last frame is that screen, not the splash.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/render/Image.h"
#include "tests/host/desktop/DesktopTestSupport.h"

namespace {

namespace fs = std::filesystem;

class QuitWhenReady : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/mivo-ready-XXXXXX";
        dir_ = std::string(::mkdtemp(pattern)) + "/";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string dir_;
};

// The splash's background, as a screenshot stores it (opaque ARGB).
constexpr std::uint32_t kSplashRed = 0xFFE00C0C;

TEST_F(QuitWhenReady, EndsTheRunAtTheFirstScreenThatTakesTouches) {
    const std::string content = "file://" + std::string(MIVO_RESOURCES_DIR) + "/content/";
    const std::vector<EnvSetting> dummyVideo = {{"SDL_VIDEODRIVER", "dummy"},
                                                {"SDL_AUDIODRIVER", "dummy"}};
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<EnvSetting> env;
        const char* says;
    } cases[] = {
        // The first launch fetches the catalogue; the second reads the one the first stored.
        {"cold", {"--headless", "--content-url", content}, {}, "ready at the lobby"},
        {"warm", {"--headless", "--content-url", content}, {}, "ready at the lobby"},
        {"window", {"--content-url", content}, dummyVideo, "ready at the lobby"},
        // A frame that takes the 1.5 art: the readiness does not depend on the content scale.
        {"scaled", {"--headless", "--size", "1080x1920"}, {}, "ready at the lobby"},
        {"puzzle",
         {"--headless", "--puzzle", "free_pack/1", "--pieces", "4"},
         {},
         "ready at the game"},
    };
    const std::string data = dir_ + "data";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A build may generate one density only.
        if (std::string(c.name) == "scaled" &&
            !fs::is_directory(std::string(MIVO_RESOURCES_DIR) + "/w960"))
            continue;
        const std::string shot = dir_ + c.name + ".png";
        // The frame bound only keeps a broken run from hanging the test. The frame takes the w640
        // art, which every build generates (a one-density build has no other).
        std::vector<std::string> args = {
            "--quit-when-ready", "--frames", "3000",   "--data-dir", data,
            "--screenshot",      shot,       "--size", "640x1136"};  // a later --size wins
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun ran = runProgram(MIVO_DESKTOP_EXECUTABLE, args, dir_, c.env);
        EXPECT_EQ(ran.status, 0) << ran.err;
        EXPECT_NE(ran.out.find(c.says), std::string::npos) << ran.out << ran.err;
        // The catalogue the lobby showed was fetched and kept for the next launch.
        if (std::string(c.name) == "cold") {
            EXPECT_TRUE(fs::exists(data + "/store.json"));
        }
        const auto image = engine::Image::fromFile(shot);
        ASSERT_TRUE(image);
        std::set<std::uint32_t> colours(image->pixels().begin(), image->pixels().end());
        EXPECT_GT(colours.size(), 50u) << "the last frame is nearly blank";
        EXPECT_NE(image->pixel(image->width() / 2, image->height() - 2), kSplashRed)
            << "the run ended on the splash";
    }
}

}  // namespace
