// The count of puzzles in progress against the saved flags: kept in step by every change, and
// set right at launch when an interrupted save of an older version left it wrong.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/io/SettingsStore.h"
#include "engine/platform/HeadlessRuntime.h"
#include "game/app/AppDelegate.h"
#include "game/play/GameHelper.h"
#include "tests/support/GameTestEnvironment.h"

namespace {

constexpr char kCountKey[] = "active_puzzles_count";

engine::SettingsStore& store() {
    return engine::SettingsStore::shared();
}

// Writes a flag straight to the store, for example puzzle_state_saved_free_pack_1, without
// touching the count. That is how the tests create a mismatch.
void setFlag(const std::string& id, int index, bool saved) {
    store().setBoolForKey("puzzle_state_saved_" + id + "_" + std::to_string(index), saved);
}

struct Flag {
    const char* id;
    int index;
    bool saved;
};

// An empty storedCount means that no count key exists before the repair. An empty repairedCount
// means that the repair must report no change.
struct RepairCase {
    const char* name;
    std::vector<Flag> flags;
    std::optional<int> storedCount;
    std::optional<int> repairedCount;  // nullopt: left as it was
};

const RepairCase kRepairCases[] = {
    {"one too high after a kill", {{"free_pack", 1, true}, {"free_pack", 2, false}}, 2, 1},
    {"flags without a count", {{"free_pack", 1, true}, {"social_pack", 12, true}}, {}, 2},
    {"count without flags", {}, 3, 0},
    {"negative", {{"create_your_own", 3, true}}, -4, 1},
    {"in step", {{"free_pack", 1, true}, {"puzzle_of_the_week", 2, true}}, 2, {}},
    {"nothing saved, nothing counted", {{"free_pack", 5, false}}, {}, {}},
};

TEST(ActivePuzzlesCount, ARepairSetsTheCountToTheSavedFlags) {
    for (const RepairCase& c : kRepairCases) {
        SCOPED_TRACE(c.name);
        GameTestEnvironment env;
        for (const Flag& f : c.flags)
            setFlag(f.id, f.index, f.saved);
        // A key that only looks alike must not count.
        store().setBoolForKey("puzzle_state_savedx_free_pack_1", true);
        if (c.storedCount) store().setIntegerForKey(kCountKey, *c.storedCount);
        // The settings are written out before the repair, so the file already holds the mismatch
        // that the repair has to correct.
        store().flush();

        EXPECT_EQ(GameHelper::sharedHelper()->repairActivePuzzlesCount(),
                  c.repairedCount.has_value());
        // When nothing was repaired, the stored count has to survive, or the key has to stay
        // absent if there was none.
        const std::optional<int> expected = c.repairedCount ? c.repairedCount : c.storedCount;
        // A second store opened on the same directory reads what was saved, so a repair made only
        // in memory would fail here.
        engine::SettingsStore reread(env.writablePath());
        if (expected) {
            // The fallback of -100 matches no expected count, so a missing key cannot pass as a
            // right answer.
            EXPECT_EQ(reread.getIntegerForKey(kCountKey, -100), *expected);
        } else {
            EXPECT_FALSE(reread.hasKey(kCountKey));
        }
    }
}

TEST(ActivePuzzlesCount, FlagAndCountChangeTogether) {
    GameTestEnvironment env;
    GameHelper* helper = GameHelper::sharedHelper();
    // The count goes 1, 2, stays at 2 for the two calls that change no flag, and drops to 1 when
    // the first puzzle is cleared.
    helper->setPuzzleStateSaved("free_pack", 1, true);
    helper->setPuzzleStateSaved("free_pack", 2, true);
    helper->setPuzzleStateSaved("free_pack", 2, true);   // already saved: no change
    helper->setPuzzleStateSaved("free_pack", 3, false);  // never saved: no change
    helper->setPuzzleStateSaved("free_pack", 1, false);
    engine::SettingsStore reread(env.writablePath());
    EXPECT_EQ(reread.getIntegerForKey(kCountKey), 1);
    EXPECT_TRUE(reread.getBoolForKey("puzzle_state_saved_free_pack_2"));
    EXPECT_FALSE(reread.getBoolForKey("puzzle_state_saved_free_pack_1"));
    // Flags and count already agree, so the repair finds nothing to do.
    EXPECT_FALSE(helper->repairActivePuzzlesCount());
}

TEST(ActivePuzzlesCount, TheLaunchRepairsIt) {
    GameTestEnvironment env;
    setFlag("free_pack", 4, true);
    // One saved flag against a count of 5; launching the app alone has to bring the stored count
    // down to 1.
    store().setIntegerForKey(kCountKey, 5);
    store().flush();
    engine::HeadlessRuntime runtime({720, 1280});
    AppDelegate app;
    ASSERT_TRUE(runtime.launch(app));
    EXPECT_EQ(engine::SettingsStore(env.writablePath()).getIntegerForKey(kCountKey), 1);
}

}  // namespace
