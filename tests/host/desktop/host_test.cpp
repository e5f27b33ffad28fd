// The desktop host's own answers: photos, dialogs, login, store kind and language, and the
// local record of what the phone would send to its services.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/base/TaskQueue.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "game/app/MivoGame.h"
#include "game/bridge/HostCalls.h"
#include "game/catalogue/ContentServer.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/LocalRecords.h"
#include "tests/host/desktop/DesktopTestSupport.h"
#include "tests/support/GameTestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// The bytes are alpha, red, green, blue from the top. Each colour has one full channel and two
// empty ones, so a wrong band is off by 255 in two channels.
constexpr std::uint32_t kGreen = 0xFF00FF00, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// 400 x 200: green bands at both ends that a centred square crop removes, red then blue in the
// middle 200 x 200.
std::string writeWidePhoto(const std::string& dir) {
    // Rows are stored one after another. The centred square starts at x = (400 - 200) / 2 = 100,
    // so it holds red for x 100 to 199 and blue for 200 to 299, and any green left in a result
    // means the crop was off or missing.
    std::vector<std::uint32_t> pixels(400 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            pixels[y * 400 + x] = x < 100 || x >= 300 ? kGreen : x < 200 ? kRed : kBlue;
    // PNG is lossless, so the bands reach the host with exact colours and only the host's own
    // output needs a tolerance.
    const std::string path = dir + "wide.png";
    engine::Image::fromPixels(400, 200, std::move(pixels), false)->savePng(path);
    return path;
}

// Whether a decoded pixel is near the colour (JPEG is lossy).
bool near(std::uint32_t pixel, std::uint32_t colour) {
    // The shifts pick blue, green and red; alpha is not compared. A red that decodes as 0xFFE01010
    // is off by 31, 16 and 16 and still passes, whereas red against green differs by 255.
    for (int shift : {0, 8, 16})
        if (std::abs(int((pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > 40)
            return false;
    return true;
}

// The tests share one pattern: ask a host for something, drain the task queue until the answer
// shows up in log_, then compare the log and the files. env_ is declared first, so it exists
// before log_ and outlives it.
class DesktopHostTest : public ::testing::Test {
  protected:
    // The host is built directly in the caller's variable, so it is neither copied nor moved.
    // Without a photo it has no picture to give, and a test that needs native choosers has to
    // build its own configuration.
    DesktopHost makeHost(std::optional<std::string> photo, bool confirm = false) {
        DesktopHostConfig config;
        config.photo = std::move(photo);
        config.fallbackConfirm = confirm;
        return DesktopHost(config);
    }
    // The path lies under the writable path because a photo asked for outside it is refused.
    std::string cyoPath(const std::string& name) const {
        return env_.writablePath() + "create_your_own/" + name;
    }

    GameTestEnvironment env_;
    AnswerLog log_;
};

TEST_F(DesktopHostTest, PhotoIsCroppedToACentredSquareAndThePuzzlePictureFollowsIt) {
    DesktopHost host = makeHost(writeWidePhoto(env_.writablePath()));
    host.takePhotoFromGallery(cyoPath("001.jpg"));
    EXPECT_TRUE(log_.photos.empty()) << "the answer arrives in a later frame";
    ASSERT_TRUE(drainUntil([&] { return log_.photos.size() == 1; }));
    EXPECT_EQ(log_.photos, std::vector<int>{DesktopHost::kPhotoStored});

    const auto photo = engine::Image::fromFile(cyoPath("001.jpg"));
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->width(), 300);
    EXPECT_EQ(photo->height(), 300);
    // The 200-pixel crop is enlarged 1.5 times, so column 10 comes from about x = 106, in the red,
    // and column 289 from about x = 292, in the blue. Squeezing the whole picture into 300 columns
    // instead would put green at both places.
    EXPECT_TRUE(near(photo->pixel(10, 150), kRed));
    EXPECT_TRUE(near(photo->pixel(289, 150), kBlue));

    // This step depends on the photo stored above; asked for before any photo, it is answered as
    // cancelled. The log is not cleared between steps, so each wait is for the next count and
    // back() is the newest answer.
    host.createYourOwnPuzzleImage(cyoPath("puzzles/001.jpg"));
    ASSERT_TRUE(drainUntil([&] { return log_.photos.size() == 2; }));
    EXPECT_EQ(log_.photos.back(), DesktopHost::kPuzzlePictureMade);
    const auto picture = engine::Image::fromFile(cyoPath("puzzles/001.jpg"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 600);
    EXPECT_EQ(picture->height(), 600);
    // The photo is doubled from 300 to 600, so these columns match columns 10 and 289 of the
    // stored photo and must keep their colours.
    EXPECT_TRUE(near(picture->pixel(20, 300), kRed));
    EXPECT_TRUE(near(picture->pixel(579, 300), kBlue));

    // The camera stands in with the same file when one is given.
    host.takePhotoFromCamera(cyoPath("002.jpg"));
    ASSERT_TRUE(drainUntil([&] { return log_.photos.size() == 3; }));
    EXPECT_EQ(log_.photos.back(), DesktopHost::kPhotoStored);
}

TEST_F(DesktopHostTest, PhotoRequestsThatCannotBeMetAnswerCancelledAndWriteNothing) {
    const std::string notAnImage = env_.writablePath() + "notes.txt";
    writeFile(notAnImage, "not a picture");
    const std::string wide = writeWidePhoto(env_.writablePath());
    // The case that uses this path has a good photo, so only the destination can be the reason for
    // its refusal.
    const std::string outside = env_.writablePath() + "../mivo-outside-photo.jpg";
    const struct {
        const char* what;
        std::optional<std::string> photo;
        std::function<void(DesktopHost&)> ask;
        std::string written;
    } cases[] = {
        {"camera without a photo file", std::nullopt,
         [&](DesktopHost& h) { h.takePhotoFromCamera(cyoPath("001.jpg")); }, cyoPath("001.jpg")},
        {"gallery without chooser or file", std::nullopt,
         [&](DesktopHost& h) { h.takePhotoFromGallery(cyoPath("001.jpg")); }, cyoPath("001.jpg")},
        {"photo file that is no picture", notAnImage,
         [&](DesktopHost& h) { h.takePhotoFromGallery(cyoPath("001.jpg")); }, cyoPath("001.jpg")},
        {"path outside the writable path", wide,
         [&](DesktopHost& h) { h.takePhotoFromGallery(outside); }, outside},
        {"puzzle picture before any photo", wide,
         [&](DesktopHost& h) { h.createYourOwnPuzzleImage(cyoPath("puzzles/001.jpg")); },
         cyoPath("puzzles/001.jpg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The wait below ends as soon as the log is not empty, so an answer left from the previous
        // case would end it at once. The new host likewise carries nothing over from that case.
        log_.photos.clear();
        DesktopHost host = makeHost(c.photo);
        c.ask(host);
        ASSERT_TRUE(drainUntil([&] { return !log_.photos.empty(); }));
        // Comparing the whole log also requires that the refusal is answered exactly once.
        EXPECT_EQ(log_.photos, std::vector<int>{DesktopHost::kPhotoCancelled});
        EXPECT_FALSE(fs::exists(c.written));
    }
}

TEST_F(DesktopHostTest, HeadlessDialogsAnswerOnceWithTheConfiguredAnswer) {
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        log_.confirmations.clear();
        DesktopHost host = makeHost(std::nullopt, confirm);
        host.showConfirmDialog("please_confirm", "please_confirm_exit_msg", "yes", "cancel");
        // The answer must not arrive inside the call itself; the game gets it only when the queue
        // is drained.
        EXPECT_TRUE(log_.confirmations.empty());
        ASSERT_TRUE(drainUntil([&] { return !log_.confirmations.empty(); }));
        // One more drain gives a second answer the chance to arrive, which would make the log two
        // entries long and fail the comparison.
        engine::TaskQueue::main().drain();
        EXPECT_EQ(log_.confirmations, std::vector<int>{confirm ? 1 : 0});
    }
}

TEST_F(DesktopHostTest, LoginSucceedsOnlyWhenThePlayerConfirms) {
    // The declining host goes first because the login state belongs to the shared game and would
    // already be set after the accepting one.
    DesktopHost declining = makeHost(std::nullopt, false);
    declining.startFBLogin();
    // The condition is never met, so this waits out its full limit and the result is ignored. That
    // gives an unwanted login time to show itself before the count is checked.
    drainUntil([] { return false; }, 0.1);
    EXPECT_EQ(log_.logins, 0);
    EXPECT_FALSE(MivoGame::sharedGame()->isFBLogginedUser());

    DesktopHost accepting = makeHost(std::nullopt, true);
    accepting.startFBLogin();
    ASSERT_TRUE(drainUntil([&] { return log_.logins == 1; }));
    EXPECT_TRUE(MivoGame::sharedGame()->isFBLogginedUser());
}

TEST_F(DesktopHostTest, StoreKindComesFromTheSettingAndDefaultsToTheGooglePlayDocument) {
    // PCGetOS takes no host, so the test installs one as the active host and removes it at the
    // end, leaving none for later tests.
    setActiveHost(std::make_unique<DesktopHost>());
    EXPECT_EQ(ContentServer::storeDocumentName(PCGetOS()), "store_gplay.json");
    // The same host stays active while the setting changes, so the second check also shows that
    // the store kind is read when asked for and not fixed when the host is built.
    engine::SettingsStore::shared().setIntegerForKey(kStoreKindKey, 1);
    EXPECT_EQ(ContentServer::storeDocumentName(PCGetOS()), "store_amazon.json");
    setActiveHost(nullptr);
}

TEST(DesktopLanguage, LocaleVariablesInPrecedenceOrder) {
    // LC_ALL wins over LC_MESSAGES, which wins over LANG, and an empty value counts as unset, so
    // the fourth case falls through to SV_se and gives sv. A bare two-letter code is enough, but
    // the first two letters of a longer word are not taken: english gives no code.
    const struct {
        const char *lcAll, *lcMessages, *lang;
        std::optional<std::string> code;
    } cases[] = {
        {nullptr, nullptr, "ru_RU.UTF-8", "ru"},
        {nullptr, "fr_FR.UTF-8", "ru_RU.UTF-8", "fr"},
        {"de_DE", "fr_FR.UTF-8", "ru_RU.UTF-8", "de"},
        {"", "", "SV_se", "sv"},
        {nullptr, nullptr, "pt", "pt"},
        {nullptr, nullptr, "C", std::nullopt},
        {nullptr, nullptr, "C.UTF-8", std::nullopt},
        {nullptr, nullptr, "POSIX", std::nullopt},
        {nullptr, nullptr, "english", std::nullopt},
        {nullptr, nullptr, "1x", std::nullopt},
        {nullptr, nullptr, nullptr, std::nullopt},
    };
    // The language may be null in a case, and streaming a null character pointer is undefined,
    // hence the placeholder in the message.
    for (const auto& c : cases)
        EXPECT_EQ(languageFromLocale(c.lcAll, c.lcMessages, c.lang), c.code)
            << (c.lang ? c.lang : "(unset)");
    // A configured language is returned whatever the locale of the machine running the test.
    DesktopHostConfig config;
    config.language = "ja";
    EXPECT_EQ(DesktopHost(config).getLocalLanguage(), "ja");
}

// ---- the local record

TEST_F(DesktopHostTest, RecordsSurviveARestartAndShowAsSummaries) {
    {
        // The inner scope destroys this host before the next one is built, so what the second host
        // knows must come from the file. The repeated achievement 25 must be kept once, and the
        // lower score 12 must replace the latest score without touching the best, 40.
        DesktopHost host;
        host.completeAchievement(25);
        host.completeAchievement(3);
        host.completeAchievement(25);
        host.updateLeaderBoardScore(40);
        host.updateLeaderBoardScore(12);
        host.trackPuzzleStartedEvent("Starter Pack", 3, 64, "Off");
        host.trackPuzzleCompletedEvent("Starter Pack", 3, 64, "Off");
        host.setPushEnabled(false);
        host.showFullscreenAd();
        host.showFullscreenAd();
        host.shareFB();
        host.scheduleWeeklyPuzzleAvailableAlarm();
    }
    DesktopHost host;
    const LocalRecords& records = host.records();
    EXPECT_EQ(records.achievements(), (std::set<int>{3, 25}));
    EXPECT_EQ(records.leaderBoardScore(), 12);
    EXPECT_EQ(records.bestScore(), 40);
    ASSERT_EQ(records.events().size(), 2u);
    EXPECT_EQ(records.events()[0].kind, "puzzle_started");
    EXPECT_EQ(records.events()[1].kind, "puzzle_completed");
    EXPECT_EQ(records.events()[1].name, "Starter Pack");
    EXPECT_EQ(records.events()[1].pieces, 64);
    EXPECT_EQ(records.pushEnabled(), false);
    EXPECT_EQ(records.callCount("showFullscreenAd"), 2);
    EXPECT_EQ(records.callCount("shareFB"), 1);
    EXPECT_EQ(records.callCount("scheduleWeeklyPuzzleAvailableAlarm"), 1);

    // Boxes recorded earlier would upset the count of two and the order that the checks below rely
    // on.
    engine::clearRecordedMessageBoxes();
    host.showGameCircle();
    host.showLeaderBoard();
    const auto& boxes = engine::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // The achievements were completed as 25, 3, 25, yet the summary lists them once each in
    // ascending order.
    EXPECT_NE(boxes[0].message.find("3, 25"), std::string::npos) << boxes[0].message;
    EXPECT_NE(boxes[1].message.find("12"), std::string::npos) << boxes[1].message;
    EXPECT_NE(boxes[1].message.find("40"), std::string::npos) << boxes[1].message;
}

TEST_F(DesktopHostTest, DamagedRecordIsSetAsideAndAFreshOneStarted) {
    const std::string path = env_.writablePath() + LocalRecords::kFileName;
    // The three contents fail at different depths: text that is not JSON, valid JSON whose top
    // level is an array, and an object with a field of the wrong type.
    for (const std::string damaged : {"{ not json", "[1, 2, 3]", "{\"achievements\": \"x\"}"}) {
        SCOPED_TRACE(damaged);
        writeFile(path, damaged);
        LocalRecords records(env_.writablePath());
        records.completeAchievement(7);
        EXPECT_EQ(records.achievements(), std::set<int>{7});
        // A second reader of the file shows that the new achievement was written out and not
        // merely held in memory.
        EXPECT_EQ(LocalRecords(env_.writablePath()).achievements(), std::set<int>{7});
        // Each round has to start without the copy that the previous one set aside.
        fs::remove(path + ".damaged");
    }
}

TEST_F(DesktopHostTest, AHandEditedLeaderboardReadsBackConsistent) {
    const std::string path = env_.writablePath() + LocalRecords::kFileName;
    // A best below the score is raised to it, so 820 with 300 reads as 820 and 820, and a missing
    // best takes the score. A best without a score is dropped along with it, so both read as
    // unset.
    const struct {
        const char* leaderboard;
        std::optional<int> score, best;
    } cases[] = {
        {R"({"score": 1, "best": 2})", 1, 2},
        {R"({"score": 820, "best": 300})", 820, 820},  // a best below the latest cannot be
        {R"({"score": 5})", 5, 5},
        {R"({"best": 9})", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leaderboard);
        writeFile(path,
                  std::string(R"({"achievements": [], "leaderboard": )") + c.leaderboard + "}");
        const LocalRecords records(env_.writablePath());
        EXPECT_EQ(records.leaderBoardScore(), c.score);
        EXPECT_EQ(records.bestScore(), c.best);
    }
}

TEST_F(DesktopHostTest, AnEventTimeBeyondADoubleDoesNotCostTheRecordItsNextWrite) {
    const std::string path = env_.writablePath() + LocalRecords::kFileName;
    // A double ends near 1.8e308, so this time cannot be represented, though the text is
    // well-formed JSON.
    writeFile(
        path,
        R"({"achievements": [4], "events": [{"kind": "puzzle_started", "time": 2.01111111911e311}]})");
    {
        LocalRecords records(env_.writablePath());
        ASSERT_EQ(records.events().size(), 1u);
        // The event is kept and only its time falls back to 0. JSON has no way to write infinity,
        // so an infinite time could not be stored again.
        EXPECT_EQ(records.events()[0].time, 0);
        // Completing an achievement writes the record again with the loaded event in it, which is
        // the write that the odd time must not spoil.
        records.completeAchievement(9);
        EXPECT_EQ(records.lastError(), "");
    }
    const LocalRecords reread(env_.writablePath());
    EXPECT_EQ(reread.achievements(), (std::set<int>{4, 9}));
    EXPECT_EQ(reread.events().size(), 1u);
    // An unusable time in one event does not count as damage to the file, so nothing was set
    // aside.
    EXPECT_FALSE(fs::exists(path + ".damaged"));
}

}  // namespace

namespace {

TEST_F(DesktopHostTest, ADroppedPictureIsTheGalleryPhotoOnlyWhileTheGameAsksForIt) {
    DesktopHost host = makeHost(std::nullopt);
    const std::string wide = writeWidePhoto(env_.writablePath());
    // An open create-your-own dialog asks for an offered photo as it asks for a gallery one.
    bool dialogOpen = true;
    // The listener stands in for the dialog: the drop raises the event, and the gallery request
    // made while it is being handled is answered with the dropped picture. The host has no
    // configured photo, so the drop is the only possible source.
    auto dialog = engine::EventListenerCustom::create(
        CYO_PHOTO_OFFERED_NOTIFICATION, [&](engine::EventCustom*) {
            if (dialogOpen) host.takePhotoFromGallery(cyoPath("003.jpg"));
        });
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(dialog,
                                                                                           1);
    host.photoDropped(wide);
    ASSERT_TRUE(drainUntil([&] { return log_.photos.size() == 1; }));
    EXPECT_EQ(log_.photos.back(), DesktopHost::kPhotoStored);
    const auto photo = engine::Image::fromFile(cyoPath("003.jpg"));
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->width(), 300);

    // No dialog: the drop does nothing, and a later gallery request is not answered with it.
    dialogOpen = false;
    // The photo stored by the first drop has to go, or the last check would find it and could not
    // tell whether the second request wrote anything.
    fs::remove(cyoPath("003.jpg"));
    host.photoDropped(wide);
    // This request comes after the drop has been handled with no taker, so the offer has lapsed
    // and the answer is a cancellation.
    host.takePhotoFromGallery(cyoPath("003.jpg"));
    ASSERT_TRUE(drainUntil([&] { return log_.photos.size() == 2; }));
    EXPECT_EQ(log_.photos.back(), DesktopHost::kPhotoCancelled);
    EXPECT_FALSE(fs::exists(cyoPath("003.jpg")));
    // The dispatcher outlives the test, and the listener refers to local variables, so it must be
    // removed before they go out of scope.
    engine::Director::getInstance().getEventDispatcher().removeEventListener(dialog.get());
}

}  // namespace

namespace {

// An environment variable set for one test and put back afterwards.
class ScopedEnv {
  public:
    // A null value removes the variable for the test. The old value is copied first because setenv
    // and unsetenv may invalidate the pointer that getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // A variable that was unset is unset again and not left empty, since programs can tell the two
    // apart.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(DesktopHostTest, BrowsingWithoutAnyChooserSaysWhatToDoAndAnswersCancelled) {
    // With this empty directory as the whole PATH, no chooser program installed on the machine can
    // be found by name.
    const std::string emptyBin = env_.writablePath() + "bin";
    fs::create_directories(emptyBin);
    struct Case {
        const char* what;
        const char* display;
    };
    // The first case has no display at all. The second claims one, so its failure has to come from
    // the missing program, and both must end the same way for the player.
    for (const Case& c : {Case{"no display", nullptr}, Case{"no chooser program", ":0"}}) {
        SCOPED_TRACE(c.what);
        // The host is built after these variables are set and destroyed before they are restored,
        // so it sees the altered environment for its whole life.
        ScopedEnv path("PATH", emptyBin.c_str());
        ScopedEnv display("DISPLAY", c.display);
        ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");  // no portal
        engine::clearRecordedMessageBoxes();
        log_.photos.clear();
        DesktopHostConfig config;
        // With native dialogs on, a failed request must explain itself as well as answer
        // cancelled.
        config.nativeDialogs = true;
        DesktopHost host(config);
        host.takePhotoFromGallery(cyoPath("001.jpg"));
        ASSERT_TRUE(drainUntil([&] { return !log_.photos.empty(); }));
        EXPECT_EQ(log_.photos, std::vector<int>{DesktopHost::kPhotoCancelled});
        ASSERT_EQ(engine::recordedMessageBoxes().size(), 1u);
        // The message has to name the option that lets the player give a picture without a
        // chooser.
        EXPECT_NE(engine::recordedMessageBoxes().front().message.find("--photo FILE"),
                  std::string::npos);
        EXPECT_FALSE(fs::exists(cyoPath("001.jpg")));
    }
}

}  // namespace
