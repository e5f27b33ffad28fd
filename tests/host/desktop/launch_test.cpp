// Starting the real executable: every launch cuts its own puzzle unless --seed repeats one, and
// what keeps a run from starting (no display, a --puzzle the game does not have) is said in one
// line with the right exit status; a missing sound device is said once and the game plays on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/host/desktop/DesktopTestSupport.h"
#include "tests/host/desktop/ScriptedPuzzle.h"

namespace {

namespace fs = std::filesystem;

class Launch : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/mivo-launch-XXXXXX";
        dir_ = std::string(::mkdtemp(pattern)) + "/";
    }
    void TearDown() override { fs::remove_all(dir_); }

    ProgramRun run(const std::vector<std::string>& args, const std::vector<EnvSetting>& env = {}) {
        return runProgram(MIVO_DESKTOP_EXECUTABLE, args, dir_, env);
    }
    // A fresh data directory, made inside the scratch directory.
    std::string freshData(const std::string& name) const {
        const std::string data = dir_ + name + "/";
        fs::create_directories(data);
        return data;
    }

    std::string dir_;
};

// How many lines of `text` hold `part`.
int linesWith(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (text.substr(at, end - at).find(part) != std::string::npos) ++count;
        at = end + 1;
    }
    return count;
}

TEST_F(Launch, TheClockCutsEachLaunchAfreshAndASeedRepeatsOne) {
    // The cut, the turns and the tray of a 4 x 4 puzzle with turned pieces, as the run saved it.
    const auto cut = [&](std::vector<std::string> seed) {
        static int runs = 0;
        const std::string data = freshData("run" + std::to_string(++runs));
        std::vector<std::string> args = {"--headless", "--frames", "60",          "--data-dir",
                                         data,         "--puzzle", "free_pack/1", "--pieces",
                                         "4",          "--rotate"};
        args.insert(args.end(), seed.begin(), seed.end());
        const ProgramRun ran = run(args);
        EXPECT_EQ(ran.status, 0) << ran.err;
        const auto pieces = storedText(data + "settings.sqlite", "pieces_free_pack_1");
        EXPECT_TRUE(pieces && pieces->find("edge_left") != std::string::npos)
            << "the run saved no puzzle";
        return pieces.value_or("");
    };
    const std::string seeded = cut({"--seed", "4711"});
    EXPECT_EQ(cut({"--seed", "4711"}), seeded);
    EXPECT_NE(cut({"--seed", "4712"}), seeded);
    const std::string clocked = cut({});
    EXPECT_NE(cut({}), clocked);
}

TEST_F(Launch, WhatKeepsARunFromStartingIsNamed) {
    // A catalogue fetched earlier, one of its categories downloaded with a single picture.
    const std::string data = freshData("data");
    fs::copy_file(std::string(MIVO_RESOURCES_DIR) + "/content/store_gplay.json",
                  data + "store.json");
    fs::create_directories(data + "ocean_life/puzzles");
    fs::copy_file(std::string(MIVO_RESOURCES_DIR) + "/puzzles/free_pack/001.webp",
                  data + "ocean_life/puzzles/001.webp");
    const std::vector<EnvSetting> noDisplay = {
        {"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}, {"SDL_VIDEODRIVER", {}}};

    const struct {
        std::vector<std::string> args;
        std::vector<EnvSetting> env;
        int status;
        const char* says;  // in stderr; empty for none
    } cases[] = {
        {{}, noDisplay, 1, "no display: set DISPLAY or use --headless"},
        {{"--puzzle", "free_pack/16"}, {}, 2, "free_pack has puzzles 1 to 15"},
        {{"--puzzle", "premium_pack/26"}, {}, 2, "premium_pack has puzzles 1 to 25"},
        {{"--puzzle", "no_such_pack/1"}, {}, 2, "unknown category no_such_pack"},
        {{"--puzzle", "create_your_own/1"}, {}, 2, "no photo puzzles yet"},
        {{"--puzzle", "sunny_landscapes/1"},
         {},
         2,
         "catalogue category sunny_landscapes is not downloaded"},
        {{"--puzzle", "ocean_life/2"}, {}, 2, "ocean_life has puzzles 1 to 1"},
        {{"--puzzle", "ocean_life/1", "--frames", "2"}, {}, 0, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--data-dir", data};
        // The display case is the only one that asks for a window.
        if (c.status != 1) args.push_back("--headless");
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        const ProgramRun ran = run(args, c.env);
        EXPECT_EQ(ran.status, c.status) << ran.err;
        if (*c.says) {
            EXPECT_EQ(linesWith(ran.err, c.says), 1) << ran.err;
        } else {
            EXPECT_EQ(ran.err, "");
        }
        // Refused before anything ran: no display was looked for, nothing half-started.
        EXPECT_EQ(ran.err.find("XDG_RUNTIME_DIR"), std::string::npos) << ran.err;
    }
}

TEST_F(Launch, WithoutASoundDeviceTheGameSaysSoOnceAndPlaysSilently) {
    // ALSA asked for a card that no machine has.
    const ProgramRun ran =
        run({"--data-dir", freshData("data"), "--frames", "30", "--puzzle", "free_pack/1"},
            {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "hw:97"}});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(linesWith(ran.err, "no sound device"), 1) << ran.err;
    EXPECT_EQ(linesWith(ran.err, "ALSA lib"), 0) << ran.err;
}

}  // namespace
