// An older host that lacks getOS, getLocalLanguage, the sharing and photo methods and most
// others: the calls with a result fall back to their defaults, the others do nothing, and the
// achievements that go with sharing and photos are still sent.

#include <functional>
#include <string>
#include <vector>

#include "game/app/MivoGame.h"
#include "game/bridge/HostCalls.h"
#include "game/catalogue/ContentServer.h"
#include "tests/game/jni/BridgeFixture.h"

namespace {

using Calls = std::vector<std::string>;

using JniPartialHost = JniBridge;

// The lookup finds no method here, yet the results are the same 2 and "en" that a throwing host
// gives.
TEST_F(JniPartialHost, MissingResultsFallBackToTheirDefaults) {
    EXPECT_EQ(PCGetOS(), 2);
    EXPECT_EQ(PCGetLocalLanguage(), "en");

    MivoGame* game = MivoGame::sharedGame();
    EXPECT_EQ(game->getOS(), 2);
    // The fallback has a visible effect: store kind 2 selects this catalogue document.
    EXPECT_EQ(ContentServer::storeDocumentName(game->getOS()), "store_amazon.json");
    EXPECT_EQ(game->getLocalLanguageCode(), "en");
    EXPECT_EQ(game->getFont(), "fonts/Gotham-Rounded-Bold.ttf");
    // Covers the direct calls and the start of the services: none of them reached some other
    // method of the host instead.
    EXPECT_TRUE(jvmtest::takeCalls().empty());
}

// This host does have completeAchievement and setPushEnabled. The last row has no side step and
// shows that a method which exists is still called when others are missing.
TEST_F(JniPartialHost, SideStepsHappenWithoutTheirMethods) {
    struct Case {
        std::function<void()> call;
        Calls expected;
    };
    const Case cases[] = {
        {[] { PCFBShare(); }, {"completeAchievement(25)"}},
        {[] { PCTwitterShare(); }, {"completeAchievement(26)"}},
        {[] { PCTakePhotoFromCamera("/w/photo.jpg"); }, {"completeAchievement(32)"}},
        {[] { PCTakePhotoFromGallery("/w/photo.jpg"); }, {"completeAchievement(33)"}},
        {[] { PCSetPushEnabled(false); }, {"setPushEnabled(false)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.back());
        c.call();
        // An exact match, so the missing sharing or photo method must leave no trace while its
        // achievement arrives once.
        EXPECT_EQ(jvmtest::takeCalls(), c.expected);
    }
}

// A failed JNI method lookup returns null and leaves a NoSuchMethodError pending, which the bridge
// has to clear before its next JNI call. Running the calls back to back puts each lookup after the
// failure of another.
TEST_F(JniPartialHost, CallsWithoutTheirMethodDoNothing) {
    PCShowLeaderBoard();
    PCShowGameCircle();
    PCShowFullscreenAd();
    PCMoreApps();
    PCShare();
    PCRateApp();
    PCShowConfirmDialog("t", "m", "y", "n");
    PCCreateYourOwnPuzzleImage("/w/p.jpg");
    PCDownloadAndUnZip("u", "/w/", "c");
    PCCancelDownload("c");
    PCTrackPuzzleStartedEvent("Starter Pack", 1, 16, "Off");
    PCTrackPuzzleCompletedEvent("Starter Pack", 1, 16, "Off");
    PCStartFBLogin();
    PCUpdateLeaderBoardScore(3);
    PCScheduleWeeklyPuzzleAvailableAlarm();
    EXPECT_TRUE(jvmtest::takeCalls().empty());
    // One check at the end is enough for the whole run, because a pending exception stays until
    // something clears it.
    EXPECT_FALSE(jvmtest::exceptionPending()) << "a failed lookup left its exception behind";
}

}  // namespace
