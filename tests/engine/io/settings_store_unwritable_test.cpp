// A store that cannot be written: read-only files and directories, no directory at all, and a
// disk that fills up.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "OtherUser.h"
#include "TempDir.h"
#include "engine/io/SettingsStore.h"
#include "tests/support/FullDisk.h"

namespace {

using engine::SettingsStore;
using iotest::TempDir;
using Kind = SettingsStore::Report::Kind;

// Holds quotes, brackets and braces of its own, and is compared whole after each reread, so a
// store that mangled such characters on the way to the file or back would be noticed.
const std::string kDocument = R"({"pieces":[{"edge_left":0}]})";

// The reports a store made, in order.
std::vector<SettingsStore::Report> reportsOf(SettingsStore& s) {
    // takeReport() hands out one report and removes it, and an empty optional ends the loop. A
    // second call therefore returns just what was reported since the first.
    std::vector<SettingsStore::Report> all;
    while (auto r = s.takeReport())
        all.push_back(std::move(*r));
    return all;
}

TEST(SettingsStoreUnwritable, AReadOnlyStoreShowsTheSavedProgressAndSaysOnceItCannotSave) {
    struct Case {
        const char* name;
        mode_t directoryMode;
        mode_t fileMode;
    };
    // A writable file in a read-only directory is a case of its own: mode 0555 forbids creating or
    // renaming entries there, whatever the file's own mode allows.
    const Case cases[] = {
        {"read-only file", 0777, 0444},
        {"read-only directory", 0555, 0666},
        {"both read-only", 0555, 0444},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        ASSERT_EQ(::chmod(tmp.path().c_str(), 0755), 0);  // the other user may look inside
        const std::string dir = tmp / "data/";
        {
            // Has to be written and closed while the modes still permit it; these are the values
            // that the restricted store must go on showing.
            SettingsStore s(dir);
            s.setIntegerForKey("placed", 12);
            s.setStringForKey("pieces", kDocument);
            ASSERT_TRUE(s.flush()) << s.lastError();
        }
        const std::string file = dir + SettingsStore::kFileName;
        ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(dir.c_str(), c.directoryMode), 0);

        // Root passes permission checks whatever the mode bits say, so these checks run in a child
        // process under another user id.
        const auto asAnotherUser = [&] {
            SettingsStore s(dir);
            EXPECT_EQ(s.path(), file);
            EXPECT_FALSE(s.isWritable());
            EXPECT_EQ(s.getIntegerForKey("placed"), 12);
            EXPECT_EQ(s.getStringForKey("pieces"), kDocument);
            // The report exists as soon as the store is opened, before any write is tried. Taking
            // it here empties the list, so the check at the end sees later reports alone.
            const auto reports = reportsOf(s);
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].kind, Kind::ReadOnly);
            EXPECT_NE(reports[0].text.find(file), std::string::npos) << reports[0].text;

            // The session goes on in memory; nothing reaches the file and nothing more is said.
            s.setIntegerForKey("placed", 13);
            EXPECT_FALSE(s.flush());
            {
                // A failed commit differs from an abandoned transaction: its change is not rolled
                // back, and "count" still reads 1 afterwards.
                SettingsStore::Transaction save(s);
                s.setIntegerForKey("count", 1);
                EXPECT_FALSE(save.commit());
            }
            EXPECT_EQ(s.getIntegerForKey("placed"), 13);
            EXPECT_EQ(s.getIntegerForKey("count"), 1);
            EXPECT_TRUE(reportsOf(s).empty());
        };
        EXPECT_TRUE(iotest::inChildAs(iotest::kNobody, asAnotherUser));

        ::chmod(dir.c_str(), 0755);
        ::chmod(file.c_str(), 0644);
        // Opened once the modes allow writing again. It finds 12 and not 13, so the child's
        // changes stayed in the child's memory, and it has nothing to report.
        SettingsStore after(dir);
        EXPECT_EQ(after.getIntegerForKey("placed"), 12);
        EXPECT_FALSE(after.hasKey("count"));
        EXPECT_TRUE(reportsOf(after).empty());
    }
}

TEST(SettingsStoreUnwritable, WithoutADirectoryTheStoreIsInMemoryAndNeverInTheWorkingDirectory) {
    TempDir cwd;
    // chdir() changes the whole process, so it happens in a child and the test runner keeps its
    // own working directory. The user stays the same, since separation is all that is needed.
    const auto inThatDirectory = [&] {
        ASSERT_EQ(::chdir(cwd.path().c_str()), 0);
        SettingsStore s("");
        EXPECT_EQ(s.path(), "");
        EXPECT_FALSE(s.isWritable());
        const auto reports = reportsOf(s);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].kind, Kind::ReadOnly);
        s.setIntegerForKey("placed", 3);
        s.flush();
        EXPECT_EQ(s.getIntegerForKey("placed"), 3);
    };
    EXPECT_TRUE(iotest::inChildAs(::geteuid(), inThatDirectory));
    EXPECT_TRUE(std::filesystem::is_empty(cwd.path()));
}

TEST(SettingsStoreUnwritable, AFullDiskIsRetriedAtEveryFlushAndReportedOncePerSpell) {
    FullDisk disk;
    TempDir dir;
    SettingsStore s(dir.path());
    std::vector<SettingsStore::Report> reports;
    // With a handler set, reports are collected as they are made. The vector is not cleared
    // between spells, so the sizes 1 and 2 below are running totals.
    s.setReportHandler([&](const SettingsStore::Report& r) { reports.push_back(r); });
    s.setIntegerForKey("before", 1);
    ASSERT_TRUE(s.flush());

    disk.setFull(true);
    {
        SettingsStore::Transaction save(s);
        s.setStringForKey("pieces", kDocument);
        s.setIntegerForKey("count", 1);
        s.setBoolForKey("saved", true);
        EXPECT_FALSE(save.commit());
    }
    // Together with the commit above this makes four failed writes but one report. Each round
    // replaces "volume", so the value left waiting is 2.
    for (int attempt = 0; attempt < 3; ++attempt) {
        s.setIntegerForKey("volume", attempt);
        EXPECT_FALSE(s.flush());
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, Kind::Full);
    EXPECT_NE(reports[0].text.find("full"), std::string::npos) << reports[0].text;
    // Everything stays readable, and waits.
    EXPECT_EQ(s.getStringForKey("pieces"), kDocument);
    EXPECT_TRUE(s.getBoolForKey("saved"));
    // A second store reads the file itself, which shows that the failed commit put nothing of the
    // document there.
    EXPECT_FALSE(SettingsStore(dir.path()).hasKey("pieces"));

    disk.setFull(false);
    // One flush is enough to write everything held back, both the failed transaction's values and
    // the later "volume".
    ASSERT_TRUE(s.flush()) << s.lastError();
    {
        SettingsStore reread(dir.path());
        EXPECT_EQ(reread.getStringForKey("pieces"), kDocument);
        EXPECT_EQ(reread.getIntegerForKey("count"), 1);
        EXPECT_TRUE(reread.getBoolForKey("saved"));
        EXPECT_EQ(reread.getIntegerForKey("volume", -1), 2);
    }

    // A new spell, after a commit went through, is news again.
    disk.setFull(true);
    s.setIntegerForKey("later", 1);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(reports.size(), 2u);
    disk.setFull(false);
    EXPECT_TRUE(s.flush());
}

}  // namespace
