// The settings store serves reads from memory; these cases are where that copy could drift from
// the file: long texts kept only in the file, a store too large to keep in memory, a flush that
// fails, and a second store writing the same file.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <optional>
#include <string>

#include "TempDir.h"
#include "engine/io/SettingsStore.h"

namespace {

using engine::SettingsStore;
using iotest::TempDir;

// What the store should hold: a text per key, or nothing for a removed key.
using Model = std::map<std::string, std::optional<std::string>>;

void expectHolds(SettingsStore& s, const Model& model, const char* when) {
    SCOPED_TRACE(when);
    for (const auto& [key, text] : model) {
        ASSERT_EQ(s.hasKey(key), text.has_value()) << key;
        if (text) {
            ASSERT_EQ(s.getStringForKey(key, "default"), *text) << key;
        }
    }
    EXPECT_EQ(s.getStringForKey("never-set", "default"), "default");
}

// Every byte value, long enough to stay out of the in-memory copy.
std::string longText(char seed) {
    std::string text;
    for (int i = 0; i < 100'000; ++i)
        text.push_back(static_cast<char>(seed + i * 7));
    return text;
}

TEST(SettingsStoreCache, LongTextsAndLargeStoresReadTheSameBeforeAndAfterFlushAndReopen) {
    TempDir dir;
    SettingsStore s(dir.path());
    Model model;
    auto set = [&](const std::string& key, const std::string& text) {
        s.setStringForKey(key, text);
        model[key] = text;
    };
    auto remove = [&](const std::string& key) {
        s.removeKey(key);
        model[key] = std::nullopt;
    };
    auto everyPhase = [&](const char* step) {
        SCOPED_TRACE(step);
        expectHolds(s, model, "pending");
        ASSERT_TRUE(s.flush()) << s.lastError();
        expectHolds(s, model, "flushed");
        ASSERT_TRUE(s.reopen(dir.path()));
        expectHolds(s, model, "reopened");
    };

    // A small store with long texts in it.
    set("long", longText('a'));
    set("short", "7");
    everyPhase("small store");
    set("long", longText('b'));   // replaced by another long text
    set("short", longText('c'));  // a short value grows long
    set("was-long", "now short");
    remove("missing-anyway");
    everyPhase("long texts replaced");

    // Grown past what is kept in memory, by one flush; then edited while that large.
    for (int i = 0; i < 2500; ++i)
        set("k" + std::to_string(i), std::string(4000, static_cast<char>('A' + i % 26)));
    everyPhase("grown large");
    remove("k5");
    remove("long");
    set("k6", "six");
    set("fresh", "new after growing");
    everyPhase("large store edited");

    // Shrunk back: kept in memory again after the reopen.
    for (int i = 0; i < 2500; i += 2)
        remove("k" + std::to_string(i));
    everyPhase("shrunk");
    SettingsStore other(dir.path());
    expectHolds(other, model, "another store");
}

// Holds the write lock of a settings file, as another process might.
class WriteLock {
  public:
    explicit WriteLock(const std::string& file) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_busy_timeout(db_, 5000);
        held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLock() {
        release();
        sqlite3_close(db_);
    }
    bool held() const { return held_; }
    void release() {
        if (held_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        held_ = false;
    }

  private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

TEST(SettingsStoreCache, AFailedFlushKeepsEveryChangeReadableUntilItSucceeds) {
    TempDir dir;
    SettingsStore s(dir.path());
    s.setIntegerForKey("kept", 1);
    s.setIntegerForKey("removed", 1);
    s.setStringForKey("long", longText('x'));
    ASSERT_TRUE(s.flush());

    WriteLock lock(s.path());
    ASSERT_TRUE(lock.held());
    s.setIntegerForKey("kept", 2);
    s.removeKey("removed");
    s.setStringForKey("long", "short now");
    s.setStringForKey("added", "yes");
    const Model model = {
        {"kept", "2"}, {"removed", std::nullopt}, {"long", "short now"}, {"added", "yes"}};
    ASSERT_FALSE(s.flush());
    EXPECT_FALSE(s.lastError().empty());
    expectHolds(s, model, "after the failed flush");
    {
        SettingsStore reader(dir.path());  // the file still has the old values
        EXPECT_EQ(reader.getIntegerForKey("kept"), 1);
        EXPECT_TRUE(reader.hasKey("removed"));
    }

    lock.release();
    ASSERT_TRUE(s.flush()) << s.lastError();
    expectHolds(s, model, "after the retry");
    SettingsStore reader(dir.path());
    expectHolds(reader, model, "in the file");
}

TEST(SettingsStoreCache, AFlushWritesOnlyItsOwnChangesAndReopenSeesOtherWriters) {
    TempDir dir;
    SettingsStore first(dir.path());
    first.setIntegerForKey("mine", 1);
    first.setIntegerForKey("shared", 1);
    ASSERT_TRUE(first.flush());

    {
        SettingsStore second(dir.path());
        EXPECT_EQ(second.getIntegerForKey("mine"), 1);
        second.setIntegerForKey("theirs", 2);
        second.removeKey("shared");
        ASSERT_TRUE(second.flush());
    }

    // The first store's flush must not put back what it still remembers.
    first.setIntegerForKey("mine", 3);
    ASSERT_TRUE(first.flush());
    {
        SettingsStore check(dir.path());
        EXPECT_EQ(check.getIntegerForKey("mine"), 3);
        EXPECT_EQ(check.getIntegerForKey("theirs"), 2);
        EXPECT_FALSE(check.hasKey("shared"));
    }

    ASSERT_TRUE(first.reopen(dir.path()));
    EXPECT_EQ(first.getIntegerForKey("mine"), 3);
    EXPECT_EQ(first.getIntegerForKey("theirs"), 2);
    EXPECT_FALSE(first.hasKey("shared"));
}

TEST(SettingsStoreCache, ReopenElsewhereForgetsTheOldFileAndItsFailedChanges) {
    TempDir a, b;
    SettingsStore s(a.path());
    s.setIntegerForKey("in-a", 1);
    ASSERT_TRUE(s.flush());
    {
        SettingsStore seed(b.path());
        seed.setIntegerForKey("in-b", 2);
    }

    // A change that cannot reach a's file is not carried into b's.
    WriteLock lock(s.path());
    ASSERT_TRUE(lock.held());
    s.setIntegerForKey("stuck", 3);
    ASSERT_TRUE(s.reopen(b.path()));
    EXPECT_FALSE(s.hasKey("in-a"));
    EXPECT_FALSE(s.hasKey("stuck"));
    EXPECT_EQ(s.getIntegerForKey("in-b"), 2);

    lock.release();
    ASSERT_TRUE(s.reopen(a.path()));
    EXPECT_EQ(s.getIntegerForKey("in-a"), 1);
    EXPECT_FALSE(s.hasKey("in-b"));
}

}  // namespace
