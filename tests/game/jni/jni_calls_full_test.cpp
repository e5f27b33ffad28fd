// The complete host: every host call reaches its Java method with its arguments, in the order
// the bridge's side steps put them.

#include <functional>
#include <string>
#include <vector>

#include "game/app/MivoGame.h"
#include "game/bridge/HostAnswers.h"
#include "game/bridge/HostCalls.h"
#include "tests/game/jni/BridgeFixture.h"

namespace {

using Calls = std::vector<std::string>;

// The answers live in static fields of the Java class, and the one VM serves the whole program, so
// a value set by one test is still there for the next. SetUp therefore writes all three fields
// before each test.
class JniFullHost : public JniBridge {
  protected:
    void SetUp() override {
        JniBridge::SetUp();
        // Both answers differ from what the bridge falls back to: 2 from the host comes out of
        // PCGetOS as 1, while the fallback is 2, and "ru" stands against the fallback "en". A test
        // can thus tell a real answer from a default.
        jvmtest::setIntField("osAnswer", 2);
        jvmtest::setStringField("languageAnswer", "ru");
        jvmtest::setBooleanField("failing", false);
    }
    void TearDown() override {
        // Runs even when an ASSERT ends a test early, so a test that made the host throw cannot
        // pass that on to the tests after it.
        jvmtest::setBooleanField("failing", false);
        JniBridge::TearDown();
    }
};

// The whole list of recorded calls is compared, so an extra call, a missing one or a changed order
// fails the row, not just a wrong argument.
TEST_F(JniFullHost, EveryCallReachesItsMethodWithItsArguments) {
    struct Case {
        std::function<void()> call;
        Calls expected;
    };
    const Case cases[] = {
        {[] { PCSetPushEnabled(true); }, {"setPushEnabled(true)"}},
        {[] { PCSetPushEnabled(false); }, {"setPushEnabled(false)"}},
        {[] { PCCompleteAchievement(7); }, {"completeAchievement(7)"}},
        {[] { PCUpdateLeaderBoardScore(1234); }, {"updateLeaderBoardScore(1234)"}},
        {[] { PCShowLeaderBoard(); }, {"showLeaderBoard()"}},
        {[] { PCShowGameCircle(); }, {"showGameCircle()"}},
        {[] { PCShowFullscreenAd(); }, {"showFullscreenAd()"}},
        {[] { PCMoreApps(); }, {"moreApps()"}},
        {[] { PCShare(); }, {"shareEmail()"}},
        {[] { PCRateApp(); }, {"onRateApp()"}},
        // side steps: the achievement after sharing, before taking a photo
        {[] { PCFBShare(); }, {"shareFB()", "completeAchievement(25)"}},
        {[] { PCTwitterShare(); }, {"tweet()", "completeAchievement(26)"}},
        {[] { PCTakePhotoFromCamera("/data/cyo/photo_3.jpg"); },
         {"completeAchievement(32)", "takePhotoFromCamera(/data/cyo/photo_3.jpg)"}},
        {[] { PCTakePhotoFromGallery("/data/cyo/photo_4.jpg"); },
         {"completeAchievement(33)", "takePhotoFromGallery(/data/cyo/photo_4.jpg)"}},
        {[] { PCCreateYourOwnPuzzleImage("/data/cyo/puzzle_4.jpg"); },
         {"createYourOwnPuzzleImage(/data/cyo/puzzle_4.jpg)"}},
        {[] { PCShowConfirmDialog("Please confirm", "Exit?", "Yes", "Cancel"); },
         {"showConfirmDialog(Please confirm,Exit?,Yes,Cancel)"}},
        // texts beyond ASCII, outside the basic plane too, survive both ways
        {[] { PCShowConfirmDialog("Подтвердите", "Выйти? 🧩", "Да", "Отмена"); },
         {"showConfirmDialog(Подтвердите,Выйти? 🧩,Да,Отмена)"}},
        {[] { PCDownloadAndUnZip("http://127.0.0.1:8080/c/puzzles_600.zip", "/w/c/", "c"); },
         {"downloadAndUnZip(http://127.0.0.1:8080/c/puzzles_600.zip,/w/c/,c)"}},
        {[] { PCCancelDownload("c"); }, {"cancelDownload(c)"}},
        {[] { PCTrackPuzzleStartedEvent("Starter Pack", 3, 36, "On"); },
         {"trackPuzzleStartedEvent(Starter Pack,3,36,On)"}},
        {[] { PCTrackPuzzleCompletedEvent("Weekly Puzzle", 12, 100, "Off"); },
         {"trackPuzzleCompletedEvent(Weekly Puzzle,12,100,Off)"}},
        {[] { PCStartFBLogin(); }, {"startFBLogin()"}},
        {[] { PCShowConfirmDialog("", "", "", ""); }, {"showConfirmDialog(,,,)"}},
    };
    for (const Case& c : cases) {
        // back() needs at least one expected call in each row; a call that should reach nothing
        // cannot be added to this table.
        SCOPED_TRACE(c.expected.back());
        c.call();
        // Taking the record also empties it, so each row sees its own calls and nothing from the
        // row before.
        EXPECT_EQ(jvmtest::takeCalls(), c.expected);
        // Stops the test instead of going on: with an exception pending, most JNI functions may
        // not be called, and the later rows would fail for a reason that is not theirs.
        ASSERT_FALSE(jvmtest::exceptionPending());
    }
}

// Only the host's 2 becomes 1. Everything else, the out-of-range 3 and -1 included, becomes 2, the
// same value as the fallback.
TEST_F(JniFullHost, StoreKindMapsTheHostsAnswer) {
    const std::pair<int, int> cases[] = {{2, 1}, {1, 2}, {0, 2}, {3, 2}, {-1, 2}};
    for (auto [host, expected] : cases) {
        SCOPED_TRACE(host);
        jvmtest::setIntField("osAnswer", host);
        EXPECT_EQ(PCGetOS(), expected);
        // One record per round also shows that PCGetOS asks the host each time; a remembered
        // answer would leave this list empty from the second round on.
        EXPECT_EQ(jvmtest::takeCalls(), Calls{"getOS()"});
    }
}

// The answer changes between rounds, so a bridge that kept the first text would fail at "ja".
TEST_F(JniFullHost, LocalLanguageIsTheHostsText) {
    for (const char* code : {"ru", "ja", "pt"}) {
        jvmtest::setStringField("languageAnswer", code);
        EXPECT_EQ(PCGetLocalLanguage(), code);
    }
}

// A host whose methods throw: the game sees no Java exception, the results fall back, and the
// side steps still happen (each call is recorded before it throws).
TEST_F(JniFullHost, ThrowingHostMethodsLeaveNoExceptionBehind) {
    jvmtest::setBooleanField("failing", true);
    // SetUp left osAnswer at 2, which a working host would turn into 1, so the 2 here can only be
    // the fallback.
    EXPECT_EQ(PCGetOS(), 2);
    ASSERT_FALSE(jvmtest::exceptionPending());
    PCFBShare();
    ASSERT_FALSE(jvmtest::exceptionPending());
    PCTakePhotoFromCamera("/w/photo.jpg");
    ASSERT_FALSE(jvmtest::exceptionPending());
    // One take covers all three calls, so their order is checked across them too: 25 still follows
    // the failed shareFB, and 32 still comes before the photo.
    EXPECT_EQ(jvmtest::takeCalls(),
              (Calls{"getOS()", "shareFB()", "completeAchievement(25)", "completeAchievement(32)",
                     "takePhotoFromCamera(/w/photo.jpg)"}));

    // The services' start-up survives it too, on the English defaults.
    MivoGame* game = MivoGame::sharedGame();
    // The host is still failing when the services start here, so these values come from the
    // fallbacks and not from the fields set in SetUp.
    EXPECT_EQ(game->getOS(), 2);
    EXPECT_EQ(game->getLocalLanguageCode(), "en");
}

// Unlike a throwing method, this call succeeds and leaves no exception to notice; the missing text
// itself has to lead to the default.
TEST_F(JniFullHost, ANullLanguageAnswerFallsBackToEnglish) {
    jvmtest::setStringField("languageAnswer", nullptr);
    EXPECT_EQ(MivoGame::sharedGame()->getLocalLanguageCode(), "en");
}

TEST_F(JniFullHost, ServicesAskTheHostAtCreation) {
    // This must be the first use of sharedGame() in the test, since creating the game is what asks
    // the two questions taken below.
    MivoGame* game = MivoGame::sharedGame();
    EXPECT_EQ(jvmtest::takeCalls(), (Calls{"getOS()", "getLocalLanguage()"}));
    EXPECT_EQ(game->getOS(), 1);
    EXPECT_EQ(game->getLocalLanguageCode(), "ru");
    // The font follows from the language: "ru" gives this one, while the partial host's "en" gives
    // the Gotham font.
    EXPECT_EQ(game->getFont(), "fonts/Days-webfont.ttf");
}

TEST_F(JniFullHost, WeeklyAlarmOnlyWithNotificationsOn) {
    MivoGame* game = MivoGame::sharedGame();
    // Drops the questions asked at creation, so that the next take holds the alarm call alone.
    jvmtest::takeCalls();
    PCScheduleWeeklyPuzzleAvailableAlarm();
    EXPECT_EQ(jvmtest::takeCalls(), Calls{"scheduleWeeklyPuzzleAvailableAlarm()"});

    game->setPushNotificationsEnabled(false);
    // Switching the setting off is itself passed on to the host. Taking that record here keeps it
    // out of the last check, which must find nothing at all.
    EXPECT_EQ(jvmtest::takeCalls(), Calls{"setPushEnabled(false)"});
    PCScheduleWeeklyPuzzleAvailableAlarm();
    EXPECT_TRUE(jvmtest::takeCalls().empty());
}

// Java's progress answer carries only a number, so the category has to come from the download the
// game asked for last. Two rounds with different ids catch a bridge that holds on to the first: it
// would report ocean_life twice.
TEST_F(JniFullHost, ReportsOfAPackNameTheCategoryItWasAskedFor) {
    std::vector<std::pair<std::string, int>> reports;
    auto listener = runtime.director().getEventDispatcher().addCustomEventListener(
        DOWNLOAD_PROGRESS_NOTIFICATION, [&](engine::EventCustom* e) {
            if (const DownloadProgress* report = downloadProgressOf(e))
                reports.emplace_back(report->categoryId, report->percent);
        });
    for (const char* id : {"ocean_life", "city_lights"}) {
        PCDownloadAndUnZip(std::string("http://127.0.0.1:8080/") + id + "/puzzles_600.zip",
                           std::string("/w/") + id + "/", id);
        jvmtest::answerFromJava("progress", 40);
    }
    jvmtest::takeCalls();
    // Nothing steps the runtime between the answers and this check, so each report has to be
    // delivered while answerFromJava runs.
    EXPECT_EQ(reports,
              (std::vector<std::pair<std::string, int>>{{"ocean_life", 40}, {"city_lights", 40}}));
    // The listener refers to the local `reports`, so it must be gone before the test returns.
    runtime.director().getEventDispatcher().removeEventListener(listener.get());
}

}  // namespace
