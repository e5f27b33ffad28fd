/*
 * Checks FileUtils against real files: lookup through search paths and resolution directories,
 * bounded reads, the writable directory, atomic writes, removal and the check of relative paths.
 * FileUtils is one shared object, so the fixture saves its lists, points the writable path into a
 * temporary directory and restores the lists afterwards. Tests that need another user or no home
 * directory run their checks in a forked child, whose changes to user, environment and working
 * directory do not reach the test process.
 */
#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

#include "OtherUser.h"
#include "TempDir.h"
#include "engine/io/SettingsStore.h"

namespace {

using engine::FileUtils;
using iotest::TempDir;

// Leaves the shared FileUtils as it found it, and the environment too.
class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedPaths_ = files().searchPaths();
        savedDirs_ = files().searchResolutionsOrder();
        files().setWritablePath(tmp.path() + "writable");
        // Only variables that are set get saved, as getenv returns null for the others.
        for (const char* name : {"XDG_DATA_HOME", "HOME"})
            if (const char* v = ::getenv(name)) savedEnv_.emplace_back(name, v);
    }
    void TearDown() override {
        files().setSearchPaths(savedPaths_);
        files().setSearchResolutionsOrder(savedDirs_);
        // An empty path drops the override, so the default location applies again.
        files().setWritablePath("");
        ::unsetenv("XDG_DATA_HOME");
        // XDG_DATA_HOME was unset just above, so it comes back only if it had a value before the
        // test.
        for (const auto& [name, value] : savedEnv_)
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    static FileUtils& files() { return FileUtils::shared(); }

    // A member, so the directory exists before SetUp and is removed only after TearDown.
    TempDir tmp;

  private:
    std::vector<std::string> savedPaths_, savedDirs_;
    std::vector<std::pair<std::string, std::string>> savedEnv_;
};

TEST_F(FileUtilsTest, LookupTriesResolutionDirectoriesUnderEachSearchPathFirst) {
    // Search paths a/ then b/, resolution directories w640 then w320. Each case places the
    // same name in some of the candidate places; the first in lookup order must win.
    struct Case {
        std::vector<std::string> present;
        std::string expected;
    };
    // The full order is a/w640, a/w320, a, b/w640, b/w320, b. Each case leaves out the places
    // ahead of the one expected, and the first fills nearly all of them.
    const Case cases[] = {
        {{"a/w640/", "a/w320/", "a/", "b/w640/", "b/"}, "a/w640/"},
        {{"a/w320/", "a/", "b/w640/"}, "a/w320/"},
        {{"a/", "b/w640/"}, "a/"},  // the first search path wins over a later resolution dir
        {{"b/w320/", "b/"}, "b/w320/"},
        {{"b/"}, "b/"},
        {{"c/w640/"}, ""},  // not a search path
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // A new directory for each case, so that files of an earlier case cannot answer the
        // lookup.
        TempDir dir;
        for (const std::string& place : cases[i].present)
            dir.write(place + "common/pieces1.plist", place);
        // Both lists mix entries with and without a trailing slash, as either form must work.
        files().setSearchPaths({dir / "a", dir / "b/"});
        files().setSearchResolutionsOrder({"w640", "w320/"});
        // An empty expectation stands for a name that is not found, which the lookup reports as an
        // empty string.
        const std::string expected =
            cases[i].expected.empty() ? "" : dir / (cases[i].expected + "common/pieces1.plist");
        EXPECT_EQ(files().fullPathForFilename("common/pieces1.plist"), expected) << "case " << i;
    }
}

TEST_F(FileUtilsTest, ChangingTheListsClearsTheCacheButMissesAreNeverCached) {
    tmp.write("res/w640/x.png", "640");
    tmp.write("res/w320/x.png", "320");
    files().setSearchPaths({tmp / "res"});
    files().setSearchResolutionsOrder({"w640"});
    EXPECT_EQ(files().fullPathForFilename("x.png"), tmp / "res/w640/x.png");
    // The name was just looked up under w640, where the file still exists. An answer kept from
    // before the change would show up as the w640 path.
    files().setSearchResolutionsOrder({"w320"});
    EXPECT_EQ(files().fullPathForFilename("x.png"), tmp / "res/w320/x.png");

    tmp.write("other/x.png", "other");
    // The file in res/w320 still matches, so the new path wins only because it goes to the front
    // and the cached answer is dropped.
    files().addSearchPath(tmp / "other", /*front=*/true);
    EXPECT_EQ(files().fullPathForFilename("x.png"), tmp / "other/x.png");

    // Asks for the file before it exists. If the miss were remembered, a file that arrives later
    // would stay invisible until the lists change.
    EXPECT_EQ(files().fullPathForFilename("late.png"), "");
    tmp.write("res/late.png", "downloaded");
    EXPECT_EQ(files().fullPathForFilename("late.png"), tmp / "res/late.png");
}

TEST_F(FileUtilsTest, AbsolutePathsDirectoriesAndExistence) {
    const std::string file = tmp.write("res/w640/sounds/a.mp3", "x");
    files().setSearchPaths({tmp / "res"});
    files().setSearchResolutionsOrder({"w640"});

    // An absolute name is not combined with the search paths, but it must still exist to be
    // returned.
    EXPECT_EQ(files().fullPathForFilename(file), file);
    EXPECT_EQ(files().fullPathForFilename(tmp / "missing"), "");
    EXPECT_TRUE(files().isFileExist("sounds/a.mp3"));
    EXPECT_FALSE(files().isFileExist("sounds"));  // a directory is not a file
    // Directories are found through the same search paths and resolution directories as files;
    // this one is in res/w640.
    EXPECT_TRUE(files().isDirectoryExist("sounds"));
    EXPECT_TRUE(files().isDirectoryExist(tmp / "res"));
    EXPECT_FALSE(files().isDirectoryExist("sounds/a.mp3"));
    EXPECT_FALSE(files().isFileExist(""));
}

TEST_F(FileUtilsTest, WholeFileReadsAreBoundedAndFailWithAReason) {
    // The length is given because the content holds a zero byte, at which a string built from the
    // bare literal would end.
    const std::string file = tmp.write("data.bin", std::string("a\0b\xff", 4));
    std::string error;
    auto data = files().getFileData(file, &error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(*data, (std::vector<std::uint8_t>{'a', 0, 'b', 0xff}));
    EXPECT_EQ(files().getStringFromFile(file), std::string("a\0b\xff", 4));

    // The limit is inclusive: four bytes pass with a limit of 4 and fail with 3.
    EXPECT_TRUE(files().getFileData(file, &error, 4));
    EXPECT_FALSE(files().getFileData(file, &error, 3));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;

    EXPECT_FALSE(files().getFileData(tmp / "missing", &error));
    EXPECT_NE(error.find("not found"), std::string::npos) << error;

    // A FIFO must be refused without blocking on the open.
    const std::string fifo = tmp / "fifo";
    // Nothing writes to this FIFO, so a plain open for reading would wait forever and hang the
    // test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(files().getFileData(fifo, &error));

    // Files whose size is not known in advance are still capped.
    if (files().isFileExist("/proc/self/status")) {
        // Files under /proc report a size of 0, so a check of the size before reading would let
        // them pass; the limit has to hold during the read as well.
        EXPECT_TRUE(files().getStringFromFile("/proc/self/status"));
        EXPECT_FALSE(files().getStringFromFile("/proc/self/status", &error, 8));
    }
}

TEST_F(FileUtilsTest, WritablePathDefaultsAndOverride) {
    // Removes the override set by the fixture, so that the environment decides.
    files().setWritablePath("");
    ::setenv("XDG_DATA_HOME", (tmp / "xdg").c_str(), 1);
    EXPECT_EQ(files().writablePath(), tmp / "xdg/mivo-jigsaw/");
    // Asking for the path has also created the directory, with its missing parents.
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "xdg/mivo-jigsaw"));

    ::setenv("HOME", (tmp / "home").c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(files().writablePath(), tmp / "home/.local/share/mivo-jigsaw/");
    // A relative XDG_DATA_HOME is invalid and ignored.
    ::setenv("XDG_DATA_HOME", "relative/dir", 1);
    EXPECT_EQ(files().writablePath(), tmp / "home/.local/share/mivo-jigsaw/");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "home/.local/share/mivo-jigsaw"));

    files().setWritablePath(tmp / "custom");
    // The override was given without a trailing slash and comes back with one, so callers can
    // append a name directly.
    EXPECT_EQ(files().writablePath(), tmp / "custom/");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "custom"));
}

TEST_F(FileUtilsTest, WithoutAnAbsoluteHomeTheHomeComesFromThePasswordDatabase) {
    files().setWritablePath("");
    // As another user when root, so that no real home gets a directory.
    const auto check = [&] {
        // Looked up inside the child, so the entry belongs to the user that the child has become.
        const passwd* pw = ::getpwuid(::getuid());
        // Returns from the lambda only, but the recorded failure still makes the child exit with
        // an error.
        ASSERT_TRUE(pw && pw->pw_dir);
        const std::string expected = std::string(pw->pw_dir) + "/.local/share/mivo-jigsaw/";
        // A null entry means that the variable is unset, which is not the same case as an empty
        // one. The last case has relative values in both variables, so neither may be used.
        const struct {
            const char* home;
            const char* xdg;
        } cases[] = {
            {nullptr, nullptr}, {"", nullptr}, {"relative/home", nullptr}, {".", "relative/xdg"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string("HOME=") + (c.home ? c.home : "(unset)") +
                         " XDG_DATA_HOME=" + (c.xdg ? c.xdg : "(unset)"));
            c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
            c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
            EXPECT_EQ(files().writablePath(), expected);
        }
    };
    EXPECT_TRUE(iotest::inChildAs(iotest::kNobody, check));
}

TEST_F(FileUtilsTest, WithNoHomeAtAllNothingIsWrittenInTheWorkingDirectory) {
    // Only root can switch to a uid that has no password entry.
    if (!iotest::runningAsRoot()) GTEST_SKIP() << "needs to become a user without a password entry";
    files().setWritablePath("");
    const std::string cwd = tmp / "cwd/";
    // Gives removeDirectory below something it could really delete in the working directory.
    std::filesystem::create_directories(cwd + "pack");
    // mkdtemp creates the directory for its owner alone; the other user must be able to pass
    // through it.
    ASSERT_EQ(::chmod(tmp.path().c_str(), 0755), 0);
    // The child may write here, so files missing at the end show a refusal by the code and not by
    // the file permissions. chmod is used because it is not subject to the umask.
    ASSERT_EQ(::chmod(cwd.c_str(), 0777), 0);
    const auto check = [&] {
        ASSERT_EQ(::chdir(cwd.c_str()), 0);
        ::unsetenv("HOME");
        ::unsetenv("XDG_DATA_HOME");
        // With an empty writable path, a relative name joined to it would mean the working
        // directory. The relative calls below must therefore fail instead of falling back to it.
        EXPECT_EQ(files().writablePath(), "");
        EXPECT_FALSE(files().writeFileAtomically("state.json", std::string_view("{}")));
        EXPECT_FALSE(files().createDirectory("photos"));
        EXPECT_FALSE(files().removeDirectory("pack"));
        // A store built on the empty path has no file to write to. The flush must leave nothing
        // behind, which the listing after the child has ended confirms.
        engine::SettingsStore store(files().writablePath());
        EXPECT_EQ(store.path(), "");
        store.setIntegerForKey("placed", 1);
        store.flush();
    };
    EXPECT_TRUE(iotest::inChildAs(iotest::kUnknownUser, check));
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(cwd))
        left.push_back(e.path().filename().string());
    // The directory made beforehand is still there, and nothing has been added next to it.
    EXPECT_EQ(left, std::vector<std::string>{"pack"});
}

TEST_F(FileUtilsTest, AtomicWriteReplacesAndLeavesNoTemporaryFiles) {
    const std::string target = tmp / "state.json";
    std::string error;
    ASSERT_TRUE(files().writeFileAtomically(target, std::string_view("old"), &error)) << error;
    ASSERT_TRUE(files().writeFileAtomically(target, std::string_view("new!"), &error)) << error;
    EXPECT_EQ(iotest::readAll(target), "new!");
    // Any temporary file left by the two writes would appear in this listing.
    EXPECT_EQ(files().listFiles(tmp.path()), std::vector<std::string>{"state.json"});

    // Relative paths land in the writable path; a missing directory fails and creates nothing.
    ASSERT_TRUE(files().writeFileAtomically("store.json", std::string_view("{}"), &error));
    EXPECT_EQ(iotest::readAll(files().writablePath() + "store.json"), "{}");
    EXPECT_FALSE(files().writeFileAtomically(tmp / "no/such/dir/f", std::string_view("x"), &error));
    EXPECT_FALSE(std::filesystem::exists(tmp / "no"));
    // A relative target may not climb out of the writable path, even though the parent directory
    // exists.
    EXPECT_FALSE(files().writeFileAtomically("../escape", std::string_view("x"), &error));
}

TEST_F(FileUtilsTest, ReadersAndKilledWritersSeeEitherTheOldOrTheNewFile) {
    const std::string target = tmp / "pack.bin";
    // Different letters and lengths, so that a truncated file or a mix of both contents equals
    // neither.
    const std::string a(300000, 'a'), b(200000, 'b');
    // Written before the reader starts, so that it has a complete file to find from its first read
    // on.
    ASSERT_TRUE(files().writeFileAtomically(target, std::string_view(a)));

    std::atomic<bool> stop = false;
    std::atomic<int> torn = 0;
    std::thread reader([&] {
        while (!stop) {
            // readAll gives an empty string if the file cannot be opened, so a moment without any
            // file counts as torn too.
            std::string seen = iotest::readAll(target);
            if (seen != a && seen != b) ++torn;
        }
    });
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(files().writeFileAtomically(target, std::string_view(i % 2 ? a : b)));
    stop = true;
    // The reader must end before the forks below, because fork copies only the calling thread.
    reader.join();
    EXPECT_EQ(torn, 0);

    // A writer killed at a random moment leaves one of the two contents.
    for (int round = 0; round < 4; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no end; only the signal from the parent stops it. The delays grow from
            // 2 to 11 ms over the rounds, so the kill comes at different points of a write.
            for (int i = 0;; ++i)
                FileUtils::shared().writeFileAtomically(target, i % 2 ? a : b);
        }
        ::usleep(static_cast<useconds_t>(2000 + round * 3000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const std::string seen = iotest::readAll(target);
        EXPECT_TRUE(seen == a || seen == b) << "round " << round << ": " << seen.size() << " bytes";
    }
}

TEST_F(FileUtilsTest, RemoveDirectoryOnlyInsideTheWritablePath) {
    const std::string root = files().writablePath();
    files().createDirectory("cyo/puzzles");
    ASSERT_TRUE(std::filesystem::is_directory(root + "cyo/puzzles"));
    iotest::TempDir outside;
    outside.write("keep/me.txt", "precious");
    // The link lies inside the writable path but leads out of it, so comparing names is not
    // enough; the target has to be resolved.
    std::filesystem::create_directory_symlink(outside / "keep", root + "link");

    EXPECT_FALSE(files().removeDirectory(root));              // the root itself
    EXPECT_FALSE(files().removeDirectory(outside / "keep"));  // elsewhere
    EXPECT_FALSE(files().removeDirectory("../"));
    EXPECT_FALSE(files().removeDirectory("link"));  // resolves outside
    // The text begins with the root, yet the path names the root's parent, so a plain prefix test
    // would accept it.
    EXPECT_FALSE(files().removeDirectory(root + "cyo/../.."));
    EXPECT_EQ(iotest::readAll(outside / "keep/me.txt"), "precious");

    EXPECT_TRUE(files().removeDirectory("cyo"));
    EXPECT_FALSE(std::filesystem::exists(root + "cyo"));
    EXPECT_FALSE(files().removeDirectory("cyo"));  // already gone
}

TEST_F(FileUtilsTest, RemoveFileAndListFiles) {
    tmp.write("d/b.txt", "b");
    tmp.write("d/a.txt", "a");
    tmp.write("d/sub/c.txt", "c");
    // The result is sorted by name, although b.txt was written first, and subdirectories are
    // listed with a trailing slash but not entered.
    EXPECT_EQ(files().listFiles(tmp / "d"), (std::vector<std::string>{"a.txt", "b.txt", "sub/"}));
    EXPECT_TRUE(files().listFiles(tmp / "none").empty());

    EXPECT_FALSE(files().removeFile(tmp / "d/sub"));  // not a directory remover
    EXPECT_TRUE(files().removeFile(tmp / "d/a.txt"));
    EXPECT_FALSE(files().removeFile(tmp / "d/a.txt"));
    files().setSearchPaths({tmp / "d"});
    // This lookup puts the path into the cache. The removal below must drop it again, or the last
    // check would still find the file.
    EXPECT_TRUE(files().isFileExist("b.txt"));
    EXPECT_TRUE(files().removeFile(tmp / "d/b.txt"));
    EXPECT_FALSE(files().isFileExist("b.txt"));  // not answered from a stale cache
}

TEST(FileUtilsPaths, SafeRelativePaths) {
    struct Case {
        std::string_view path;
        bool safe;
    };
    // Only a whole component of two dots is refused, so names that merely begin or end with dots
    // pass. "a/.." is refused although it stays inside, a backslash counts as a separator, and a
    // zero byte is refused because a C string would end there. That last case needs an explicit
    // length to get past its zero byte.
    const Case cases[] = {
        {"free_pack/puzzles/001.webp", true},
        {"a/./b", true},
        {"..hidden/x", true},
        {"name..", true},
        {"", false},
        {"/etc/passwd", false},
        {"..", false},
        {"../x", false},
        {"a/../../x", false},
        {"a/..", false},
        {"a\\..\\x", false},
        {std::string_view("a\0b", 3), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileUtils::isSafeRelativePath(c.path), c.safe) << "\"" << c.path << "\"";
}

}  // namespace
