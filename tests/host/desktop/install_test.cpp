// The standard install: this build installed into a fresh prefix holds the game, its resources,
// the launcher entry, the themed icons, valid AppStream data and a manual that knows every
// option; moved elsewhere, the installed game still finds its own resources and runs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/host/desktop/DesktopTestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr char kAppId[] = "com.mivo.jigsaw";

// The options --help lists ("--size", "--lang", ...).
std::vector<std::string> helpOptions(const std::string& help) {
    std::vector<std::string> names;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  --", 0) == 0) names.push_back(line.substr(2, line.find(' ', 2) - 2));
    return names;
}

class Install : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/mivo-install-XXXXXX";
        dir_ = std::string(::mkdtemp(pattern)) + "/";
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_;
};

TEST_F(Install, TheInstalledGameRunsFromItsOwnTreeWhereverItIsMoved) {
    const std::string prefix = dir_ + "prefix/";
    const ProgramRun install =
        runProgram(MIVO_CMAKE_COMMAND, {"--install", MIVO_BUILD_DIR, "--prefix", prefix}, dir_);
    ASSERT_EQ(install.status, 0) << install.out << install.err;

    const std::string desktop = "share/applications/" + std::string(kAppId) + ".desktop";
    std::vector<std::string> files = {"bin/mivo-jigsaw",
                                      desktop,
                                      "share/metainfo/" + std::string(kAppId) + ".metainfo.xml",
                                      "share/man/man6/mivo-jigsaw.6",
                                      "share/mivo-jigsaw/resources/strings-en.plist",
                                      "share/mivo-jigsaw/resources/CREDITS.txt"};
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        files.push_back("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                        "/apps/" + kAppId + ".png");
    for (const std::string& file : files)
        EXPECT_TRUE(fs::is_regular_file(prefix + file)) << file;
    const std::string entry = readFile(prefix + desktop);
    EXPECT_NE(entry.find("\nExec=mivo-jigsaw\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=" + std::string(kAppId) + "\n"), std::string::npos) << entry;

    // AppStream's own check of the tree: the metainfo and the launcher it names.
    const ProgramRun valid =
        runProgram("/usr/bin/appstreamcli", {"validate-tree", "--no-net", prefix}, dir_);
    EXPECT_EQ(valid.status, 0) << valid.out << valid.err;

    // The manual is made from the --help table: every option is in it.
    const std::string manual = readFile(prefix + "share/man/man6/mivo-jigsaw.6");
    const ProgramRun help = runProgram(prefix + "bin/mivo-jigsaw", {"--help"}, dir_);
    ASSERT_EQ(help.status, 0);
    const auto options = helpOptions(help.out);
    EXPECT_GT(options.size(), 10u) << help.out;
    for (const std::string& option : options) {
        std::string escaped;
        for (char c : option)
            escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(manual.find("\\fB" + escaped + "\\fR"), std::string::npos) << option;
    }

    // Moved as a whole, it finds its resources next to itself and plays a few frames.
    const std::string moved = dir_ + "elsewhere/";
    fs::rename(prefix, moved);
    const std::string game = moved + "bin/mivo-jigsaw";
    const ProgramRun version = runProgram(game, {"--version"}, dir_);
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_NE(version.out.find("resources: " + moved + "share/mivo-jigsaw/resources\n"),
              std::string::npos)
        << version.out;
    const ProgramRun run = runProgram(game,
                                      {"--headless", "--frames", "20", "--data-dir", dir_ + "data",
                                       "--screenshot", dir_ + "shot.png"},
                                      dir_);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file(dir_ + "shot.png"));
}

}  // namespace
