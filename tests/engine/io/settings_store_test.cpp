/*
 * Exercises a key-value settings store kept in an SQLite file, comparing reads while changes are
 * pending, after a flush and from a newly opened store. Further tests kill a writing process,
 * damage the file before opening it, and hold a lock on it from another connection. They check
 * which data survives, what is moved aside and which single report the store gives. Each test
 * works in its own temporary directory, and helpers inspect the result there directly, apart from
 * the store's own view of it.
 */
#include "engine/io/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include "TempDir.h"

namespace {

using engine::SettingsStore;
using iotest::TempDir;

// Gives "ok" for a sound database, otherwise the first problem SQLite lists or its error message.
// It opens the file through a separate read-only connection, so a missing file is not created and
// yields "cannot open".
std::string integrityOf(const std::string& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        else
            result = sqlite3_errmsg(db);
        // The result has been copied into a string by now, since finalizing frees the column text.
        // It must also come before the close, which SQLite refuses while a statement is still
        // open.
        sqlite3_finalize(s);
    }
    // SQLite normally hands out a handle even when opening fails, so the close is not tied to
    // success.
    sqlite3_close(db);
    return result;
}

// Lists the names of files the store has moved aside. A write-ahead log moved along with its
// database is left out, so one damaged store counts once.
std::vector<std::string> damagedFiles(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("settings.sqlite.damaged-", 0) == 0 && name.find("-wal") == name.npos)
            names.push_back(name);
    }
    return names;
}

TEST(SettingsStore, EveryTypeRoundTripsBeforeAndAfterAFlushAndAReopen) {
    TempDir dir;
    // Contains quotes, a line break and a piece of SQL, which would break or alter a statement if
    // the value were pasted into it instead of bound.
    const std::string text = "{\"pieces\":[{\"edge_left\":1}]}\n'; DROP TABLE settings; --";
    // Run three times on the same expectations: with changes pending, after the flush, and on a
    // second store that can only know what the file holds.
    auto check = [&](SettingsStore& s, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(s.getBoolForKey("fb-logged-in"));
        // The default is true while false was stored, so falling back to the default would be
        // noticed.
        EXPECT_FALSE(s.getBoolForKey("push-notifications", true));
        EXPECT_EQ(s.getIntegerForKey("game_mode_free_pack_3"), 8);
        EXPECT_EQ(s.getIntegerForKey("min"), std::numeric_limits<int>::min());
        EXPECT_EQ(s.getFloatForKey("music_volume"), 0.3f);
        EXPECT_EQ(s.getDoubleForKey("store_update_scheduled_time"), 1709294400.123456789);
        EXPECT_EQ(s.getStringForKey("pieces_free_pack_3"), text);
        EXPECT_EQ(s.getStringForKey("empty", "fb"), "");
        // The explicit length keeps the NUL inside the key; a store that treated keys as C strings
        // would cut it down to "k".
        EXPECT_EQ(s.getStringForKey(std::string("k\0ey", 4)), "nul key");
        EXPECT_EQ(s.getStringForKey("\xc3\xa9t\xc3\xa9 \"quoted\""), "unicode");
        EXPECT_TRUE(std::isnan(s.getDoubleForKey("nan")));
        EXPECT_EQ(s.getDoubleForKey("inf"), INFINITY);
    };
    {
        SettingsStore s(dir.path());
        s.setBoolForKey("fb-logged-in", true);
        s.setBoolForKey("push-notifications", false);
        s.setIntegerForKey("game_mode_free_pack_3", 8);
        s.setIntegerForKey("min", std::numeric_limits<int>::min());
        s.setFloatForKey("music_volume", 0.3f);
        s.setDoubleForKey("store_update_scheduled_time", 1709294400.123456789);
        s.setStringForKey("pieces_free_pack_3", text);
        s.setStringForKey("empty", "");
        s.setStringForKey(std::string("k\0ey", 4), "nul key");
        s.setStringForKey("\xc3\xa9t\xc3\xa9 \"quoted\"", "unicode");
        // SQLite turns a NaN bound as a real into NULL, so the pass over the reopened file is
        // where this value could get lost.
        s.setDoubleForKey("nan", std::nan(""));
        s.setDoubleForKey("inf", INFINITY);
        check(s, "pending");
        ASSERT_TRUE(s.flush()) << s.lastError();
        check(s, "flushed");
    }
    SettingsStore again(dir.path());
    check(again, "reopened");
    EXPECT_EQ(integrityOf(again.path()), "ok");
}

TEST(SettingsStore, DefaultsRemovalAndCrossTypeReads) {
    TempDir dir;
    SettingsStore s(dir.path());
    EXPECT_EQ(s.getFloatForKey("sound_volume", 0.5f), 0.5f);
    EXPECT_TRUE(s.getBoolForKey("newbie", true));
    EXPECT_EQ(s.getIntegerForKey("current_bg", 1), 1);
    EXPECT_EQ(s.getStringForKey("local_language", "en"), "en");
    // "newbie" was read with a default just above; asking with a default must not create the key.
    EXPECT_FALSE(s.hasKey("newbie"));

    // Reading a value as another type: numbers convert among themselves and to their text; a
    // text converts only when it is wholly a number (or a bool word for bools).
    s.setIntegerForKey("int", 3);
    s.setDoubleForKey("real", 2.75);
    s.setBoolForKey("bool", true);
    s.setStringForKey("numeric", "42");
    s.setStringForKey("word", "true");
    s.setStringForKey("junk", "4 apples");
    // The first pass reads pending values and its flush prepares the second. The flush that ends
    // the second pass has no new changes and must still succeed.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "pending" : "flushed");
        EXPECT_EQ(s.getStringForKey("int"), "3");
        EXPECT_EQ(s.getDoubleForKey("int"), 3.0);
        EXPECT_TRUE(s.getBoolForKey("int"));
        // The fraction is cut off: 2.75 becomes 2, where rounding would give 3.
        EXPECT_EQ(s.getIntegerForKey("real"), 2);
        EXPECT_EQ(s.getStringForKey("real"), "2.75");
        EXPECT_EQ(s.getIntegerForKey("bool"), 1);
        EXPECT_EQ(s.getStringForKey("bool"), "1");
        EXPECT_EQ(s.getIntegerForKey("numeric"), 42);
        EXPECT_TRUE(s.getBoolForKey("word"));
        // "true" counts as a bool word but not as a number, so the integer read falls back to -1.
        EXPECT_EQ(s.getIntegerForKey("word", -1), -1);
        // A leading digit is not enough: "4 apples" must not be read as 4.
        EXPECT_EQ(s.getIntegerForKey("junk", -1), -1);
        EXPECT_FALSE(s.getBoolForKey("junk", false));
        ASSERT_TRUE(s.flush());
    }

    s.removeKey("int");
    // The removal is still pending here, so it has to hide the value already flushed to the file.
    EXPECT_FALSE(s.hasKey("int"));
    EXPECT_EQ(s.getIntegerForKey("int", 9), 9);
    ASSERT_TRUE(s.flush());
    ASSERT_TRUE(s.reopen(dir.path()));
    EXPECT_FALSE(s.hasKey("int"));
    EXPECT_TRUE(s.hasKey("real"));
}

TEST(SettingsStore, ReopenMovesToAnotherDirectory) {
    TempDir a, b;
    SettingsStore s(a.path());
    s.setIntegerForKey("where", 1);
    ASSERT_TRUE(s.reopen(b / "nested/dir"));  // flushes to a, then opens (creating) b
    EXPECT_EQ(s.path(), b / "nested/dir/settings.sqlite");
    // Changes belong to the directory they were made in; the value written for the first one does
    // not follow the store.
    EXPECT_FALSE(s.hasKey("where"));
    s.setIntegerForKey("where", 2);
    ASSERT_TRUE(s.flush());
    // No flush was called before the move, so finding 1 here proves that reopening saved the
    // pending change first.
    EXPECT_EQ(SettingsStore(a.path()).getIntegerForKey("where"), 1);
    EXPECT_EQ(SettingsStore(b / "nested/dir").getIntegerForKey("where"), 2);
}

TEST(SettingsStore, UnflushedChangesAreLostButFlushedOnesSurviveAKill) {
    // The child writes a growing set of keys and tells the parent, through a pipe, after each
    // flush returned; the parent kills it at a random moment and checks the file.
    std::mt19937 rng(20240301);
    // The fixed seed repeats the same delays on every run, but where the kill lands in the child's
    // work still varies, hence several rounds.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never leaves this block: it loops until killed, or ends through _exit, which
        // skips destructors and so does not delete the directory the parent still needs.
        if (child == 0) {
            ::close(fds[0]);
            SettingsStore s(dir.path());
            for (int i = 0;; ++i) {
                const std::string n = std::to_string(i);
                // The value set at the end of the previous round of the loop is still pending
                // here. Removing it before the flush means that the file never receives it,
                // however far the loop gets.
                s.removeKey("unflushed");  // so the key never reaches the file
                s.setIntegerForKey("k" + n, i);
                // Lengths run from 0 to 299 and start over, so at i = 300 the text is empty again;
                // the parent recomputes the same length to check it.
                s.setStringForKey("s" + n, std::string(static_cast<std::size_t>(i % 300), 'x'));
                s.setDoubleForKey("last", i);
                if (!s.flush()) ::_exit(3);
                s.setIntegerForKey("unflushed", i);
                // Sent only after the flush returned, so a number in the pipe is a promise that
                // its keys are on disk. A write this small is atomic on a pipe, so the parent
                // never reads half a number.
                if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
            }
        }
        ::close(fds[1]);
        int flushed = -1;
        // Wait for the first flush, then let it run for a random while.
        ASSERT_EQ(::read(fds[0], &flushed, sizeof flushed), static_cast<ssize_t>(sizeof flushed));
        ::usleep(std::uniform_int_distribution<useconds_t>(1000, 80000)(rng));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Exit codes 3 and 4 from the child mean a failed flush or pipe write; only death by
        // signal makes the round valid.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << status;
        // Numbers the child sent before dying are still in the pipe, and the last one is what
        // counts. The loop ends because no writer is left, which requires the parent to have
        // closed its own writing end.
        for (int i; ::read(fds[0], &i, sizeof i) == static_cast<ssize_t>(sizeof i);)
            flushed = i;
        ::close(fds[0]);

        SettingsStore s(dir.path());
        // A killed writer is an ordinary event to recover from, not damage to report.
        EXPECT_FALSE(s.takeReport());
        // May be greater, since the kill can fall between a flush and its message: with 41 as the
        // last number received, the file may already hold 42.
        EXPECT_GE(s.getIntegerForKey("last", -1), flushed);
        EXPECT_FALSE(s.hasKey("unflushed"));
        for (int i = 0; i <= flushed; ++i) {
            const std::string n = std::to_string(i);
            ASSERT_EQ(s.getIntegerForKey("k" + n, -1), i) << "flushed value lost: k" << n;
            ASSERT_EQ(s.getStringForKey("s" + n).size(), static_cast<std::size_t>(i % 300));
        }
        EXPECT_EQ(integrityOf(s.path()), "ok");
    }
}

TEST(SettingsStore, ADamagedFileIsMovedAsideWithOneReportAndAFreshStoreWorks) {
    // A valid store whose pages are then overwritten in the middle.
    auto corruptPages = [](const TempDir& dir) {
        {
            // The inner scope closes the store before its file is overwritten. 2000 values of 200
            // bytes make at least 400000 bytes, so the overwritten range lies well inside the
            // file.
            SettingsStore s(dir.path());
            for (int i = 0; i < 2000; ++i)
                s.setStringForKey("key" + std::to_string(i), std::string(200, 'v'));
            s.flush();
        }
        // Opening for both reading and writing keeps the existing content; an output-only stream
        // would truncate the file.
        std::fstream f(dir / "settings.sqlite", std::ios::in | std::ios::out | std::ios::binary);
        // Starts at byte 12288 and covers 16384 bytes, so the file header stays valid and the
        // fault shows only further in.
        f.seekp(4096 * 3);
        const std::string garbage(4096 * 4, '\x5a');
        f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    };
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> damage;
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const TempDir& d) { d.write("settings.sqlite", std::string(5000, '\x17')); }},
        {"text file", [](const TempDir& d) { d.write("settings.sqlite", "music_volume=0.5\n"); }},
        {"header then garbage",
         [](const TempDir& d) {
             // The length 16 includes the NUL that ends SQLite's signature, so the file passes for
             // a database until its garbage is read.
             d.write("settings.sqlite",
                     std::string("SQLite format 3\0", 16) + std::string(8192, '\xee'));
         }},
        {"corrupted pages", corruptPages},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.damage(dir);
        // Taken before the store opens the file, as the reference for the copy that is moved
        // aside.
        const std::string before = iotest::readAll(dir / "settings.sqlite");

        std::vector<SettingsStore::Report> reports;
        SettingsStore s(dir.path());
        // The report waits for the handler and is delivered exactly once.
        s.setReportHandler([&](const SettingsStore::Report& r) { reports.push_back(r); });
        // The first handler has already received the report, so registering again must not deliver
        // it a second time.
        s.setReportHandler([&](const SettingsStore::Report& r) { reports.push_back(r); });
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].kind, SettingsStore::Report::Kind::Damaged);
        // Handler and takeReport draw on the same single report; once one has it, the other gets
        // nothing.
        EXPECT_FALSE(s.takeReport());

        const auto aside = damagedFiles(dir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(reports[0].text.find(aside[0]), std::string::npos) << reports[0].text;
        EXPECT_EQ(iotest::readAll(dir / aside[0]), before);  // kept for inspection, unchanged

        // The fresh store starts empty; nothing is salvaged, even where the damaged file had held
        // this key.
        EXPECT_FALSE(s.hasKey("key1"));
        s.setIntegerForKey("fresh", 5);
        ASSERT_TRUE(s.flush()) << s.lastError();
        EXPECT_EQ(SettingsStore(dir.path()).getIntegerForKey("fresh"), 5);
        EXPECT_EQ(integrityOf(dir / "settings.sqlite"), "ok");
    }
}

// The counterpart of the handler route above: here the report is taken by hand first, and a
// handler set afterwards stays uncalled.
TEST(SettingsStore, ADamageReportIsKeptUntilTaken) {
    TempDir dir;
    dir.write("settings.sqlite", std::string(100, '\x01'));
    SettingsStore s(dir.path());
    std::optional<SettingsStore::Report> report = s.takeReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->kind, SettingsStore::Report::Kind::Damaged);
    EXPECT_NE(report->text.find("damaged"), std::string::npos);
    EXPECT_FALSE(s.takeReport());
    bool called = false;
    s.setReportHandler([&](const SettingsStore::Report&) { called = true; });
    EXPECT_FALSE(called);
}

TEST(SettingsStore, ALockedFileIsLeftAloneAndTheStoreWorksInMemory) {
    TempDir dir;
    {
        SettingsStore s(dir.path());
        s.setIntegerForKey("precious", 7);
        s.flush();
    }
    // Another process holding an exclusive lock is not damage: nothing may be moved aside.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "settings.sqlite").c_str(), &other), SQLITE_OK);
    // In write-ahead mode an exclusive transaction would still let others read. Switching to a
    // rollback journal first makes the lock keep readers out too, so the store cannot even load
    // the file.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE", nullptr, nullptr,
                           nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other);
    {
        SettingsStore s(dir.path());
        // Not damage: only that nothing will be saved.
        const std::optional<SettingsStore::Report> report = s.takeReport();
        ASSERT_TRUE(report);
        EXPECT_EQ(report->kind, SettingsStore::Report::Kind::ReadOnly);
        EXPECT_FALSE(s.takeReport());
        EXPECT_FALSE(s.lastError().empty());
        // An empty path and isWritable returning false mark a store that lives only in memory.
        EXPECT_EQ(s.path(), "");
        EXPECT_FALSE(s.isWritable());
        s.setIntegerForKey("session", 1);
        // Flushing succeeds although nothing reaches the disk, so a caller who needs to know
        // whether values persist must ask isWritable.
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(s.getIntegerForKey("session"), 1);
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(damagedFiles(dir).empty());
    // Once the lock is gone, a new store finds the original value, so the file was neither
    // replaced nor emptied in the meantime.
    EXPECT_EQ(SettingsStore(dir.path()).getIntegerForKey("precious"), 7);
}

}  // namespace
