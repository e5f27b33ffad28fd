#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/io/SettingsStore.h"

namespace {

using engine::SettingsStore;
using iotest::TempDir;
using Transaction = SettingsStore::Transaction;

// What a second store on the same directory finds in the file (missing: -1).
int inFile(const TempDir& dir, const std::string& key) {
    return SettingsStore(dir.path()).getIntegerForKey(key, -1);
}

TEST(SettingsStoreTransaction, ChangesReachTheFileTogetherOnlyAtCommit) {
    TempDir dir;
    SettingsStore s(dir.path());
    s.setIntegerForKey("saved_flag", 0);
    s.setIntegerForKey("gone", 9);
    ASSERT_TRUE(s.flush());
    {
        Transaction save(s);
        s.setIntegerForKey("document", 12);
        s.setIntegerForKey("count", 1);
        // The callers' own flushes in between commit nothing.
        EXPECT_TRUE(s.flush());
        s.setIntegerForKey("saved_flag", 1);
        s.removeKey("gone");
        EXPECT_TRUE(s.flush());
        // Reads inside see what the transaction wrote.
        EXPECT_EQ(s.getIntegerForKey("document"), 12);
        EXPECT_FALSE(s.hasKey("gone"));
        for (const char* key : {"document", "count"})
            EXPECT_EQ(inFile(dir, key), -1) << key;
        EXPECT_EQ(inFile(dir, "saved_flag"), 0);
        EXPECT_EQ(inFile(dir, "gone"), 9);
        EXPECT_TRUE(save.commit()) << s.lastError();
    }
    EXPECT_EQ(inFile(dir, "document"), 12);
    EXPECT_EQ(inFile(dir, "count"), 1);
    EXPECT_EQ(inFile(dir, "saved_flag"), 1);
    EXPECT_EQ(inFile(dir, "gone"), -1);
}

TEST(SettingsStoreTransaction, AnAbandonedOneLeavesWhatWasThereBefore) {
    TempDir dir;
    SettingsStore s(dir.path());
    s.setIntegerForKey("stored", 1);
    ASSERT_TRUE(s.flush());
    // Pending from before the transaction: neither committed nor lost by the rollback.
    s.setIntegerForKey("pending", 2);
    s.removeKey("stored");
    {
        Transaction save(s);
        s.setIntegerForKey("pending", 20);
        s.setIntegerForKey("stored", 10);
        s.setIntegerForKey("new", 30);
        s.setIntegerForKey("new", 31);
        s.flush();
    }
    EXPECT_EQ(s.getIntegerForKey("pending", -1), 2);
    EXPECT_FALSE(s.hasKey("stored"));
    EXPECT_FALSE(s.hasKey("new"));
    EXPECT_EQ(inFile(dir, "stored"), 1);
    EXPECT_EQ(inFile(dir, "new"), -1);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(inFile(dir, "pending"), 2);
    EXPECT_EQ(inFile(dir, "stored"), -1);
}

TEST(SettingsStoreTransaction, NestedOnesJoinTheOutermost) {
    // The outer transaction writes "outer", the inner one "inner"; each either commits or is
    // abandoned. Anything abandoned drops the whole; only the outermost commit writes.
    struct Case {
        const char* name;
        bool innerCommits;
        bool outerCommits;
        bool written;
    };
    const Case cases[] = {
        {"both commit", true, true, true},
        {"inner abandoned", false, true, false},
        {"outer abandoned", true, false, false},
        {"both abandoned", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        SettingsStore s(dir.path());
        std::optional<bool> outerResult;
        {
            Transaction outer(s);
            s.setIntegerForKey("outer", 1);
            {
                Transaction inner(s);
                s.setIntegerForKey("inner", 2);
                if (c.innerCommits) {
                    EXPECT_TRUE(inner.commit());
                }
            }
            EXPECT_EQ(inFile(dir, "inner"), -1);  // a joined commit writes nothing
            if (c.outerCommits) outerResult = outer.commit();
        }
        if (c.outerCommits) {
            EXPECT_EQ(*outerResult, c.written);
        }
        EXPECT_EQ(inFile(dir, "outer"), c.written ? 1 : -1);
        EXPECT_EQ(inFile(dir, "inner"), c.written ? 2 : -1);
        EXPECT_EQ(s.hasKey("inner"), c.written);
        // A dropped transaction leaves the store usable for the next one.
        {
            Transaction next(s);
            s.setIntegerForKey("next", 3);
            EXPECT_TRUE(next.commit());
        }
        EXPECT_EQ(inFile(dir, "next"), 3);
    }
}

// Listing keys by prefix sees the file and the pending changes alike, so a count can be checked
// against its flags in the middle of a change.
TEST(SettingsStoreKeys, APrefixListsCommittedAndPendingKeysInOrder) {
    TempDir dir;
    SettingsStore s(dir.path());
    for (const char* key : {"saved_b_1", "saved_a_2", "saved_c_9", "savedx_a_1", "save", "zz"})
        s.setIntegerForKey(key, 1);
    ASSERT_TRUE(s.flush());
    s.removeKey("saved_c_9");
    s.setIntegerForKey("saved_a_10", 1);
    const struct {
        const char* prefix;
        std::size_t limit;
        std::vector<std::string> keys;
    } cases[] = {
        {"saved_", 100, {"saved_a_10", "saved_a_2", "saved_b_1"}},
        {"saved_a_", 100, {"saved_a_10", "saved_a_2"}},
        {"saved_", 2, {"saved_a_10", "saved_a_2"}},
        {"saved", 100, {"saved_a_10", "saved_a_2", "saved_b_1", "savedx_a_1"}},
        {"nothing_", 100, {}},
        {"", 3, {"save", "saved_a_10", "saved_a_2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("prefix '") + c.prefix + "'");
        EXPECT_EQ(s.keysWithPrefix(c.prefix, c.limit), c.keys);
    }
}

}  // namespace
