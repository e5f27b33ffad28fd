// Backgrounds and the weekly puzzle over a simulated calendar.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "game/app/MivoGame.h"
#include "game/catalogue/Lobby.h"
#include "game/play/WeeklyCategoryOffer.h"
#include "tests/support/CatalogueWorld.h"

namespace {

// Seconds in a day, as a double to match the clock and the stored times.
constexpr double kDay = 86400;

engine::SettingsStore& store() {
    return engine::SettingsStore::shared();
}

TEST(Backgrounds, OnlyAChoiceOtherThanTheFirstReportsTheAchievementEveryTime) {
    CatalogueWorld world;
    Lobby* lobby = world.launch();
    // Valid choices run from 1 to this count, so 11 is the last one.
    EXPECT_EQ(lobby->getBgCount(), 11);
    EXPECT_EQ(lobby->getCurrentBg(), 1);
    // Choosing the first background, which is also the default, reports nothing.
    lobby->setCurrentBg(1);
    EXPECT_TRUE(world.host().achievements().empty());
    lobby->setCurrentBg(4);
    // Choosing the same one again reports again; nothing here remembers an earlier report.
    lobby->setCurrentBg(4);
    EXPECT_EQ(world.host().achievements(), (std::vector<int>{35, 35}));
    EXPECT_EQ(store().getIntegerForKey("current_bg"), 4);
    // Out of range: ignored.
    lobby->setCurrentBg(0);
    // One past the last. Neither the choice nor the achievements may change.
    lobby->setCurrentBg(12);
    EXPECT_EQ(lobby->getCurrentBg(), 4);
    EXPECT_EQ(world.host().achievements().size(), 2u);

    // Written behind the lobby's back and read without a new launch, so the getter must check the
    // stored value each time and fall back to 1.
    store().setIntegerForKey("current_bg", 99);  // damaged
    EXPECT_EQ(lobby->getCurrentBg(), 1);
}

TEST(Backgrounds, UrlFollowsTheScreenProfile) {
    struct Case {
        PLATFORM profile;
        int bg;
        const char* url;
    };
    // The profile picks the folder, and the number is padded to two digits: 3 gives bg03, 11 stays
    // bg11.
    const Case cases[] = {
        {PLATFORM_16_9, 11, "bg/iphone5/bg11.webp"},
        {PLATFORM_16_10, 3, "bg/android/bg03.webp"},
        {PLATFORM_3_2, 1, "bg/iphone/bg01.webp"},
        {PLATFORM_4_3, 7, "bg/ipad/bg07.webp"},
    };
    CatalogueWorld world;
    Lobby* lobby = world.launch();
    for (const Case& c : cases) {
        // Set after the launch, so the address has to be worked out when asked for and not once at
        // start-up.
        MivoGame::sharedGame()->setDeviceType(c.profile);
        lobby->setCurrentBg(c.bg);
        EXPECT_EQ(lobby->getCurrentBgUrl(), c.url);
    }
}

// One start-up of a calendar: how long after the previous one, and what follows.
struct StartUp {
    // Counted from the previous start-up, not from the first; negative when the clock goes back.
    double secondsLater;
    int index;
    // A running total over the start-ups, because the host keeps its calls from one launch to the
    // next.
    int alarmsSoFar;
    // Whether this start-up sets the stored release time to the current time.
    bool releaseTimeMoved;
};

struct CalendarCase {
    const char* name;
    int storedIndex;  // 0: nothing stored
    bool notifications;
    std::vector<StartUp> startUps;
};

class WeeklyCalendar : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(WeeklyCalendar, ReleasesAtMostOnePuzzlePerStartUpAfterAWeek) {
    const CalendarCase& c = GetParam();
    CatalogueWorld world;
    // A stored index comes with a release time of now, so the first step of such a case measures
    // the age of that puzzle.
    if (c.storedIndex > 0) {
        store().setIntegerForKey("puzzle_of_the_week_idx", c.storedIndex);
        store().setDoubleForKey("puzzle_of_the_week_scheduled_time", world.now());
        store().flush();
    }
    // Set before the first launch, since the alarm is scheduled during start-up.
    MivoGame::sharedGame()->setPushNotificationsEnabled(c.notifications);

    // Holds the last known release time, so a start-up that must not move it can be compared with
    // an earlier one.
    double releaseTime = store().getDoubleForKey("puzzle_of_the_week_scheduled_time", 0);
    for (std::size_t i = 0; i < c.startUps.size(); ++i) {
        const StartUp& s = c.startUps[i];
        SCOPED_TRACE("start-up " + std::to_string(i + 1));
        world.setNow(world.now() + s.secondsLater);
        Lobby* lobby = world.launch();
        EXPECT_EQ(lobby->getPuzzleOfTheWeekSize(), 20);
        EXPECT_EQ(lobby->getPuzzleOfTheWeekIdx(), s.index);
        EXPECT_EQ(world.host().callsTo("scheduleWeeklyPuzzleAvailableAlarm").size(),
                  static_cast<std::size_t>(s.alarmsSoFar));
        const double stored = store().getDoubleForKey("puzzle_of_the_week_scheduled_time", 0);
        // The new week counts from this start-up and not from the date that was due. After 30 days
        // away one puzzle opens and the next is a full week off, instead of four opening in a row.
        if (s.releaseTimeMoved) {
            EXPECT_EQ(stored, world.now());
            releaseTime = stored;
        } else {
            EXPECT_EQ(stored, releaseTime);
        }
    }
}

// Seven days are enough, one second less isn't: at 6 + 1 days index 1 becomes 2. Opening puzzle 20
// still moves the time, but no alarm follows because nothing is left to announce. A clock set back
// keeps index 5, restarts the week and schedules afresh. With notifications off the index advances
// without alarms. A stored 500 is cut to 20, and the time stays.
INSTANTIATE_TEST_SUITE_P(
    Calendars, WeeklyCalendar,
    ::testing::Values(
        CalendarCase{"FirstStartSixDaysSevenDays",
                     0,
                     true,
                     {{0, 1, 1, true}, {6 * kDay, 1, 1, false}, {kDay, 2, 2, true}}},
        CalendarCase{"ThirtyDaysAwayReleasesOne", 3, true, {{30 * kDay, 4, 1, true}}},
        CalendarCase{"JustUnderAWeek", 3, true, {{7 * kDay - 1, 3, 0, false}}},
        CalendarCase{
            "ReachingTheLastPuzzleSchedulesNothing",
            19,
            true,
            {{7 * kDay, 20, 0, true}, {7 * kDay, 20, 0, false}, {60 * kDay, 20, 0, false}}},
        CalendarCase{"NotificationsOff", 0, false, {{0, 1, 0, true}, {7 * kDay, 2, 0, true}}},
        // The clock went back a year: the week counts from this start-up, not from the future.
        CalendarCase{"ClockMovedBack",
                     5,
                     true,
                     {{-365 * kDay, 5, 1, true}, {6 * kDay, 5, 1, false}, {kDay, 6, 2, true}}},
        CalendarCase{"DamagedStoredIndex", 500, true, {{7 * kDay, 20, 0, false}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(WeeklyList, ShippedListLinksEachPuzzleToACatalogueCategory) {
    CatalogueWorld world;
    Lobby* lobby = world.launch();
    // Without a number this gives the id of the weekly pack itself; with one, the category linked
    // to that puzzle. Numbers start at 1, so both 0 and 21 fall outside the twenty.
    EXPECT_EQ(lobby->getPuzzleOfTheWeekId(), "puzzle_of_the_week");
    EXPECT_EQ(lobby->getPuzzleOfTheWeekSize(), 20);
    EXPECT_EQ(lobby->getPuzzleOfTheWeekId(1), "sunny_landscapes");
    EXPECT_EQ(lobby->getPuzzleOfTheWeekId(20), "sweet_treats");
    EXPECT_EQ(lobby->getPuzzleOfTheWeekId(0), "");
    EXPECT_EQ(lobby->getPuzzleOfTheWeekId(21), "");
}

class DamagedWeeklyList : public ::testing::TestWithParam<std::string> {};

TEST_P(DamagedWeeklyList, LeavesTheFirstPuzzleOpenAndTheDefaultCount) {
    CatalogueWorld world;
    // A directory ahead of the resources holds the replacement list.
    const std::string dir = world.env().writablePath() + "override/";
    std::filesystem::create_directories(dir + "puzzles/puzzle_of_the_week");
    std::ofstream(dir + "puzzles/puzzle_of_the_week/puzzle_of_the_week.json") << GetParam();
    engine::FileUtils::shared().addSearchPath(dir, true);
    // A stored progress of 7 must not be used when the list can't be read, which the index of 1
    // below confirms.
    store().setIntegerForKey("puzzle_of_the_week_idx", 7);
    store().flush();

    Lobby* lobby = world.launch();
    EXPECT_EQ(lobby->getPuzzleOfTheWeekIdx(), 1);
    EXPECT_EQ(lobby->getPuzzleOfTheWeekSize(), 20);
    EXPECT_EQ(lobby->getPuzzleOfTheWeekId(1), "");
    // The calendar isn't started on a damaged list: no release time and no alarm, so a later
    // launch with a good list can begin it properly.
    EXPECT_FALSE(store().hasKey("puzzle_of_the_week_scheduled_time"));
    EXPECT_TRUE(world.host().callsTo("scheduleWeeklyPuzzleAvailableAlarm").empty());
}

// One number among the ids is enough to refuse the whole list, as with "mosaics" and 4.
INSTANTIATE_TEST_SUITE_P(Files, DamagedWeeklyList,
                         ::testing::Values("", "not json", "{\"a\":1}", "[]", "[1,2,3]",
                                           "[\"mosaics\", 4]", std::string(70 * 1024, ' ')));

TEST(WeeklyList, InvalidIdsKeepTheirPlace) {
    CatalogueWorld world;
    const std::string dir = world.env().writablePath() + "override/";
    std::filesystem::create_directories(dir + "puzzles/puzzle_of_the_week");
    std::ofstream(dir + "puzzles/puzzle_of_the_week/puzzle_of_the_week.json")
        << "[\"mosaics\", \"../../etc\", \"ocean_life\"]";
    engine::FileUtils::shared().addSearchPath(dir, true);
    Lobby* lobby = world.launch();
    // The bad entry still counts towards the size. Dropping it would move ocean_life to puzzle 2
    // and link it to the wrong category.
    EXPECT_EQ(lobby->getPuzzleOfTheWeekSize(), 3);
    EXPECT_EQ(lobby->getPuzzleOfTheWeekId(1), "mosaics");
    EXPECT_EQ(lobby->getPuzzleOfTheWeekId(2), "");
    EXPECT_EQ(lobby->getPuzzleOfTheWeekId(3), "ocean_life");
}

}  // namespace

TEST(WeeklyOffer, OffersTheLinkedCategoryOnlyWhileTheCatalogueListsIt) {
    CatalogueWorld world;
    world.startServer();
    Lobby* lobby = world.launch();
    // The offer depends on a reachable store, so a failed launch must stop the test here and not
    // show up as a missing offer.
    ASSERT_TRUE(lobby->getInternetAvailable());
    const std::string linked = lobby->getPuzzleOfTheWeekId(2);
    ASSERT_FALSE(linked.empty());
    // Used for both launches, so the second call to prepare must also clear what the first one
    // found.
    WeeklyCategoryOffer offer;
    offer.prepare(lobby->getPuzzleOfTheWeekId(), 2);
    EXPECT_EQ(offer.getCategory(), linked);

    // A later catalogue, fetched fine, no longer lists it: nothing could be fetched from the
    // offer's preview.
    world.replace(world.storePath(), {200, "[]"});
    // Twice the update interval, well past the point where the next launch has to fetch the
    // replaced document.
    world.setNow(world.now() + 2 * Lobby::kStoreUpdateInterval);
    lobby = world.launch();
    // Together with the next line this leaves one explanation for the empty offer: the fetch
    // worked and the weekly list still links the same category, so only the catalogue has changed.
    ASSERT_TRUE(lobby->getInternetAvailable());
    ASSERT_EQ(lobby->getPuzzleOfTheWeekId(2), linked);
    offer.prepare(lobby->getPuzzleOfTheWeekId(), 2);
    EXPECT_EQ(offer.getCategory(), "");
}
