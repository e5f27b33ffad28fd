// The executable's command line: a table of good and bad lines, and runs of the real binary.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/render/Image.h"
#include "host/desktop/CommandLine.h"
#include "tests/host/desktop/DesktopTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Each case pairs an argument list with a predicate, so a case checks only the fields its own line
// is about. The table also pins accepted spellings: a value may follow as the next argument or
// after '=', the size takes 'x' or 'X', and a language is lowered, so RU is read as ru.
TEST(CommandLine, GoodLines) {
    const struct {
        std::vector<std::string> args;
        std::function<bool(const DesktopOptions&)> check;
    } cases[] = {
        {{},
         [](const DesktopOptions& o) {
             // An empty line must leave the frame limit and the dialog answer unset while still
             // giving a usable 720x1280 frame.
             return !o.headless && o.frameSize.width == 720 && o.frameSize.height == 1280 &&
                    !o.frames && !o.confirmAnswer;
         }},
        {{"--size", "800x1280"},
         [](const DesktopOptions& o) {
             // The flag is checked beside the numbers because a size alone cannot tell a given
             // 720x1280 from the default.
             return o.frameSize.width == 800 && o.frameSize.height == 1280 && o.frameSizeGiven;
         }},
        {{"--size=1536X2048"}, [](const DesktopOptions& o) { return o.frameSize.width == 1536; }},
        {{"--size", "4096x4096"},
         [](const DesktopOptions& o) {
             // 4096 is the largest side accepted: the table of bad lines refuses 4097x1280.
             return o.frameSize.width == 4096 && o.frameSize.height == 4096;
         }},
        {{"--lang", "RU"}, [](const DesktopOptions& o) { return o.language == "ru"; }},
        {{"--headless", "--frames", "30", "--data-dir", "/tmp/x", "--screenshot", "s.png"},
         [](const DesktopOptions& o) {
             return o.headless && o.frames == 30 && o.dataDir == "/tmp/x" &&
                    o.screenshot == "s.png";
         }},
        {{"--content-url", "http://127.0.0.1:8080/content/"},
         [](const DesktopOptions& o) { return o.contentUrl == "http://127.0.0.1:8080/content/"; }},
        {{"--content-url", "file:///srv/content"},
         [](const DesktopOptions& o) { return o.contentUrl.has_value(); }},
        {{"--photo", "me.jpg", "--confirm", "yes"},
         [](const DesktopOptions& o) { return o.photo == "me.jpg" && o.confirmAnswer; }},
        {{"--puzzle", "free_pack/3", "--pieces", "9", "--rotate"},
         [](const DesktopOptions& o) {
             // The three options go together here because the pieces and rotate options are
             // refused on a line that names no puzzle.
             return o.puzzle && o.puzzle->category == "free_pack" && o.puzzle->index == 3 &&
                    o.pieces == 9 && o.rotate;
         }},
        {{"--headless", "--seed", "0", "--touches", "t.txt"},
         [](const DesktopOptions& o) { return o.seed == 0 && o.touches == "t.txt"; }},
        {{"--record", "r.txt"}, [](const DesktopOptions& o) { return o.record == "r.txt"; }},
        {{"--headless", "--replay", "r.txt"},
         [](const DesktopOptions& o) { return o.headless && o.replay == "r.txt"; }},
        {{"--replay", "r.txt", "--record", "r2.txt"},
         [](const DesktopOptions& o) { return o.replay == "r.txt" && o.record == "r2.txt"; }},
        {{"--seed=2147483647"}, [](const DesktopOptions& o) { return o.seed == 2147483647; }},
        {{"--help"}, [](const DesktopOptions& o) { return o.help; }},
        {{"--version"}, [](const DesktopOptions& o) { return o.version; }},
    };
    for (const auto& c : cases) {
        const auto result = parseCommandLine(c.args);
        // This has to be an ASSERT, since the next line dereferences the options. It ends the
        // whole test at the first refused line, while a failed predicate below lets the remaining
        // cases run.
        ASSERT_TRUE(result.options) << ::testing::PrintToString(c.args) << ": " << result.error;
        EXPECT_TRUE(c.check(*result.options)) << ::testing::PrintToString(c.args);
    }
}

// Some of these lines carry a bad value, others are bad only in combination: pieces or rotate
// without a puzzle, touches without headless, record with headless, replay together with touches.
// The numeric cases sit just past a limit, such as seed 2147483648 against the accepted
// 2147483647, or overflow outright, as the twenty-digit frame count does in 64 bits.
TEST(CommandLine, BadLinesNameTheOption) {
    const struct {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"extra"}, "extra"},
        {{"--size"}, "--size"},
        {{"--size", "720"}, "--size"},
        {{"--size", "0x1280"}, "--size"},
        {{"--size", "720x-5"}, "--size"},
        {{"--size", "99999x1280"}, "--size"},
        {{"--size", "4097x1280"}, "--size"},
        {{"--size", "720x8192"}, "--size"},
        {{"--size", "720x1280junk"}, "--size"},
        {{"--lang", "english"}, "--lang"},
        {{"--lang", "r1"}, "--lang"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "ten"}, "--frames"},
        {{"--frames", "99999999999999999999"}, "--frames"},
        {{"--content-url", "ftp://example.com/"}, "--content-url"},
        {{"--content-url", "http://"}, "--content-url"},
        {{"--confirm", "maybe"}, "--confirm"},
        {{"--headless=yes"}, "--headless"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--puzzle", "free_pack"}, "--puzzle"},
        {{"--puzzle", "../x/1"}, "--puzzle"},
        {{"--puzzle", "free_pack/0"}, "--puzzle"},
        {{"--puzzle", "free_pack/1", "--pieces", "5"}, "--pieces"},
        {{"--pieces", "4"}, "--pieces"},
        {{"--rotate"}, "--rotate"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "2147483648"}, "--seed"},
        {{"--seed", "seven"}, "--seed"},
        {{"--touches", "t.txt"}, "--touches"},
        {{"--headless", "--record", "r.txt"}, "--record"},
        {{"--record"}, "--record"},
        {{"--replay", ""}, "--replay"},
        {{"--headless", "--replay", "r.txt", "--touches", "t.txt"}, "--replay"},
    };
    for (const auto& c : cases) {
        const auto result = parseCommandLine(c.args);
        EXPECT_FALSE(result.options) << ::testing::PrintToString(c.args);
        // Only the option's name is looked for, so the wording of a message may change. It does
        // matter which option is blamed: a puzzle with 5 pieces must name --pieces and not
        // --puzzle.
        EXPECT_NE(result.error.find(c.named), std::string::npos)
            << ::testing::PrintToString(c.args) << ": " << result.error;
    }
}

// ---- the built executable

using RunResult = ProgramRun;

// The tests below go through this one helper, so the path of the binary, a macro the build has to
// define, is used in a single place.
RunResult runExecutable(const std::vector<std::string>& args, const std::string& dir) {
    return runProgram(MIVO_DESKTOP_EXECUTABLE, args, dir);
}

// GoogleTest builds a new fixture for each test, so each gets its own scratch directory and no
// settings or screenshots from another test's run can satisfy its checks.
class Executable : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so the pattern must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/mivo-exe-XXXXXX";
        // The slash added here lets the tests append file names directly.
        dir_ = std::string(::mkdtemp(pattern)) + "/";
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_;
};

// Information requests end with status 0 and write to stdout; refused lines end with 2 and write
// to stderr. The replay cases show that a script which is absent or malformed is refused in the
// same way as a bad option.
TEST_F(Executable, InformationAndBadCommandLines) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;  // in stdout for status 0, in stderr otherwise
    } cases[] = {
        {{"--version"}, 0, "mivo-jigsaw 0."},
        {{"--help"}, 0, "--headless"},
        {{"--help"}, 0, "--replay FILE"},
        {{"--bogus"}, 2, "unknown option '--bogus'"},
        {{"--size", "0x10", "--headless"}, 2, "--size"},
        {{"--headless", "--frames"}, 2, "--frames needs a value"},
        {{"--headless", "--replay", dir_ + "bad.txt"}, 2, "line 3"},
        {{"--headless", "--replay", dir_ + "missing.txt"}, 2, "cannot be read"},
        {{"--record", dir_ + "r.txt", "--headless"}, 2, "--record needs a window"},
    };
    // The first field goes from 1 back to 0 on the third line, and the error must point at that
    // line. The file has to exist before the loop runs its case, while missing.txt is deliberately
    // never written.
    writeFile(dir_ + "bad.txt", "size 720x1280\n1 down 0 1 2\n0 up 0 1 2\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const RunResult run = runExecutable(c.args, dir_);
        EXPECT_EQ(run.status, c.status) << run.err;
        // Choosing the stream by the expected status makes a message on the wrong stream fail,
        // even if its text is right.
        EXPECT_NE((c.status == 0 ? run.out : run.err).find(c.says), std::string::npos)
            << run.out << run.err;
    }
}

TEST_F(Executable, HeadlessRunLeavesAfterItsFramesWithAScreenshot) {
    const std::string data = dir_ + "data";
    // The frame limit is what ends this run, as nobody is there to close it. 640x960 differs from
    // the default frame, so the screenshot's size shows that the option took effect.
    const RunResult run = runExecutable({"--headless", "--frames", "30", "--data-dir", data,
                                         "--screenshot", dir_ + "shot.png", "--size", "640x960"},
                                        dir_);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto shot = engine::Image::fromFile(dir_ + "shot.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 640);
    EXPECT_EQ(shot->height(), 960);
    // The quit path flushed the settings into the data directory given.
    EXPECT_TRUE(fs::exists(data + "/settings.sqlite"));
}

TEST_F(Executable, PuzzleOptionStartsStraightIntoThatPuzzle) {
    // The extra arguments go after the common ones. The status is checked with EXPECT because
    // ASSERT returns without a value, which a lambda returning an image cannot do; the caller must
    // therefore check the image before using it.
    const auto shoot = [&](std::vector<std::string> extra, const std::string& name) {
        std::vector<std::string> args = {"--headless",  "--frames",     "60",       "--data-dir",
                                         dir_ + "data", "--screenshot", dir_ + name};
        args.insert(args.end(), extra.begin(), extra.end());
        const RunResult run = runExecutable(args, dir_);
        EXPECT_EQ(run.status, 0) << run.err;
        return engine::Image::fromFile(dir_ + name);
    };
    const auto puzzle = shoot({"--puzzle", "free_pack/1", "--pieces", "4"}, "puzzle.png");
    ASSERT_TRUE(puzzle);
    // The board, the tray and the pieces: far from a plain first scene.
    const auto distinctColours = [](const engine::Image& image) {
        // Counting distinct pixel values avoids a reference picture that would need renewing
        // whenever the art changes. A flat fill would count as 1, far below the 100 asked for.
        std::set<std::uint32_t> colours(image.pixels().begin(), image.pixels().end());
        return colours.size();
    };
    EXPECT_GT(distinctColours(*puzzle), 100u);
}

}  // namespace
