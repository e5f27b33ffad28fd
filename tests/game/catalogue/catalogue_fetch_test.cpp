// Start-up of the catalogue against a real content server: fetch or cache by the schedule, the
// cached copy, the failure paths, and hostile documents.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/SettingsStore.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/MessageBox.h"
#include "game/app/MivoGame.h"
#include "game/catalogue/ContentServer.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "tests/support/CatalogueWorld.h"

using namespace std::chrono_literals;
using Ids = std::vector<std::string>;

namespace {

// Kept in the order of the sample document. Vector equality is order-sensitive, so the tests
// comparing against this list check the order as well as the ids. Adding a sample category also
// changes the literal counts below, such as the 10 splash steps and the 8 left after two are held.
const Ids kSampleIds = {"sunny_landscapes", "mosaics",     "flower_garden",  "city_lights",
                        "ocean_life",       "outer_space", "autumn_colours", "animal_friends",
                        "abstract-art",     "sweet_treats"};

// The default of -1 keeps "never stored" apart from any real time, so a missing key fails the
// comparisons instead of passing by chance.
double storedUpdateTime() {
    return engine::SettingsStore::shared().getDoubleForKey("store_update_scheduled_time", -1);
}

// One catalogue element with every required member; `extra` is spliced in before the end.
std::string element(const std::string& id, const std::string& extra = "",
                    const std::string& base = "", const std::string& base2 = "") {
    // Ids go in unescaped, so they must hold nothing that JSON would need escaped. The hostile ids
    // used below (slashes, dots, over-long runs) all meet that.
    std::string e = "{\"id\":\"" + id + "\",\"short_name\":\"T-" + id + "\"";
    // Titles for the languages that have a code suffix; the plain short_name above carries none.
    for (const char* code : {"fr", "de", "it", "pt", "ru", "es", "sv"})
        e += std::string(",\"short_name_") + code + "\":\"" + code + "-" + id + "\"";
    // An empty base stands for the default relative address built from the id, so an empty address
    // can't be tested through this helper. Passing only base2 leaves the first address good and
    // makes the second the sole reason for a refusal.
    e += ",\"name\":\"Name " + id + "\",\"base_url\":\"" +
         (base.empty() ? "categories/" + id + "/" : base) + "\",\"base_url2\":\"" +
         (base2.empty() ? "mirror/" + id + "/" : base2) + "\"";
    // The object has members already and no trailing comma, so `extra` must bring its own leading
    // comma.
    return e + extra + "}";
}

TEST(CatalogueFetch, FirstLaunchFetchesCachesByteForByteAndFillsTheLists) {
    CatalogueWorld world;
    world.startServer();
    Lobby* lobby = world.launch();

    // The count is exact: a repeated request within one start-up would fail here too.
    EXPECT_EQ(world.requestsFor(world.storePath()), 1);
    const std::string cached = readFile(world.env().writablePath() + "store.json");
    EXPECT_EQ(cached, world.sampleStoreDocument());
    // Two empty strings would also compare equal above, so this rules out a match of nothing with
    // nothing.
    EXPECT_FALSE(cached.empty());

    // Every sample thumbnail is new to this install: one splash step each.
    EXPECT_EQ(world.startPayloads, std::vector<long>{10});
    // One progress event for each step announced in the start payload; the splash is complete when
    // the two agree.
    EXPECT_EQ(world.progressEvents, 10);
    EXPECT_TRUE(lobby->getStoreDataAvailable());
    EXPECT_TRUE(lobby->getInternetAvailable());
    // The stored time is the test's own clock, which is what later lets a case sit one second
    // short of the limit.
    EXPECT_EQ(storedUpdateTime(), world.now());
    EXPECT_TRUE(engine::recordedMessageBoxes().empty());

    // The carousel and new lists are filtered views of this one and keep its order. A category may
    // be in both, as outer_space is.
    EXPECT_EQ(lobby->getAllCategories(), kSampleIds);
    EXPECT_EQ(lobby->getCarouselCategories(),
              (Ids{"sunny_landscapes", "flower_garden", "ocean_life", "outer_space",
                   "animal_friends", "sweet_treats"}));
    EXPECT_EQ(lobby->getNewCategories(),
              (Ids{"mosaics", "city_lights", "outer_space", "abstract-art"}));
    EXPECT_TRUE(lobby->getPurchasedCategories().empty());
    EXPECT_TRUE(lobby->isNew("outer_space"));
    EXPECT_FALSE(lobby->isNew("ocean_life"));

    // Relative base addresses are put after the content address.
    EXPECT_EQ(lobby->getCategoryInfo("mosaics", "base_url"),
              ContentServer::baseUrl() + "categories/mosaics/");
    EXPECT_EQ(lobby->getCategoryInfo("mosaics", "base_url2"),
              ContentServer::baseUrl() + "mirror/mosaics/");
    // Values come back as text whatever their JSON type, hence "2" in quotes. An unknown category
    // and an unknown key both give an empty string, so callers can't tell the two apart.
    EXPECT_EQ(lobby->getCategoryInfo("flower_garden", "thumbnail_version"), "2");
    EXPECT_EQ(lobby->getCategoryInfo("flower_garden", "name"), "Flower Garden");
    EXPECT_EQ(lobby->getCategoryInfo("no_such_category", "name"), "");
    EXPECT_EQ(lobby->getCategoryInfo("mosaics", "no_such_key"), "");
}

TEST(CatalogueFetch, FreshInstallReadsTheShippedSampleContentWithoutAServer) {
    CatalogueWorld world;
    // With no address set, the default is a file address inside the resources, and the launch
    // below goes through the same fetch path as with a server, cached copy included.
    EXPECT_EQ(ContentServer::baseUrl(),
              "file://" + std::filesystem::path(MIVO_RESOURCES_DIR).string() + "/content/");
    Lobby* lobby = world.launch();
    EXPECT_EQ(world.startPayloads, std::vector<long>{10});
    EXPECT_EQ(lobby->getAllCategories(), kSampleIds);
    // The document read depends on the store kind, so its name is asked for here instead of being
    // fixed to one platform.
    EXPECT_EQ(readFile(world.env().writablePath() + "store.json"),
              readFile(std::string(MIVO_RESOURCES_DIR) + "/content/" +
                       ContentServer::storeDocumentName(MivoGame::sharedGame()->getOS())));
}

struct ScheduleCase {
    const char* name;
    // Measured from the first, complete fetch. A negative value puts the clock before it.
    double secondsAfterFetch;
    // Whether the second start-up must ask the server again.
    bool fetches;
};

class CatalogueSchedule : public ::testing::TestWithParam<ScheduleCase> {};

// Launches twice in one world: the first launch always fetches and sets the reference time, the
// second runs at the offset of the case and either fetches or reads the cached copy.
TEST_P(CatalogueSchedule, FetchesOnlyTwoHoursAfterTheLastCompleteFetch) {
    const ScheduleCase& c = GetParam();
    CatalogueWorld world;
    world.startServer();
    world.launch();
    const double fetchedAt = world.now();
    // The totals below build on this one request, so the test stops here if the first launch did
    // anything else.
    ASSERT_EQ(world.requestsFor(world.storePath()), 1);

    world.setNow(fetchedAt + c.secondsAfterFetch);
    Lobby* lobby = world.launch();
    // Requests add up over both launches: 2 means the second one fetched, 1 that it didn't.
    EXPECT_EQ(world.requestsFor(world.storePath()), c.fetches ? 2 : 1);
    // One entry after two launches: the payloads are those of the latest launch alone, unlike the
    // request count.
    EXPECT_EQ(world.startPayloads.size(), 1u);
    EXPECT_EQ(lobby->getAllCategories(), kSampleIds);
    EXPECT_TRUE(lobby->getStoreDataAvailable());
    // A start from the cache must leave the time alone. If it moved, a player opening the game
    // every hour would push the next fetch back without end.
    EXPECT_EQ(storedUpdateTime(), c.fetches ? world.now() : fetchedAt);
    // From the cache no thumbnail steps are announced, yet the start event still comes, with 0.
    if (!c.fetches) {
        EXPECT_EQ(world.startPayloads, std::vector<long>{0});
    }
}

// The limit is inclusive: 7199 seconds still use the cache, 7200 fetch. At -3600 the elapsed time
// is below 7200 as well, so a plain comparison would hold off fetching until the clock caught up;
// time running backwards therefore counts as due.
INSTANTIATE_TEST_SUITE_P(Elapsed, CatalogueSchedule,
                         ::testing::Values(ScheduleCase{"JustAfter", 1, false},
                                           ScheduleCase{"OneSecondShort", 7199, false},
                                           ScheduleCase{"TwoHours", 7200, true},
                                           ScheduleCase{"ClockMovedBack", -3600, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// How a fetch can go wrong; each must take the offline path and keep the good cached copy.
struct FailureCase {
    const char* name;
    // Runs after one good launch and before the second, so the cached copy and the stored time
    // already exist when things break.
    std::function<void(CatalogueWorld&)> arrange;
};

class CatalogueFetchFailure : public ::testing::TestWithParam<FailureCase> {};

// Every case ends in the same visible state, whether the transport, the status, the size or the
// content was at fault. A new way to fail needs only another entry in the table below.
TEST_P(CatalogueFetchFailure, ShowsTheMessageKeepsTheCacheAndLoadsTitlesOnly) {
    CatalogueWorld world;
    world.startServer();
    world.launch();
    const std::string goodCache = readFile(world.env().writablePath() + "store.json");
    const double fetchedAt = world.now();
    // Gives the offline launch a held category to show titles for; with an empty collection the
    // title checks further down would have nothing to find.
    MyCollection::sharedCollection()->addNewCategory("mosaics");
    // Drops anything recorded so far, so the single box expected later can only come from the
    // failing launch.
    engine::clearRecordedMessageBoxes();

    GetParam().arrange(world);
    // Exactly at the limit, so a fetch is due. Any earlier and the launch would read the cache and
    // never meet the arranged failure.
    world.setNow(fetchedAt + 7200);
    Lobby* lobby = world.launch();

    // The splash is still started, with no steps to wait for, so a failed fetch can't leave it
    // hanging.
    EXPECT_EQ(world.startPayloads, std::vector<long>{0});
    EXPECT_EQ(world.progressEvents, 0);
    const MivoGame* game = MivoGame::sharedGame();
    // Stops the test before the element accesses below if no box was recorded.
    ASSERT_EQ(engine::recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::recordedMessageBoxes()[0].message,
              game->getLocalizedString("no_internet_msg1"));
    EXPECT_EQ(engine::recordedMessageBoxes()[0].title, game->getLocalizedString("no_internet"));
    // If the lookup gave the key back for a missing text, the title check above would compare two
    // raw keys and pass.
    EXPECT_NE(game->getLocalizedString("no_internet"), "no_internet") << "string table missing";

    EXPECT_FALSE(lobby->getInternetAvailable());
    EXPECT_FALSE(lobby->getStoreDataAvailable());
    // The good copy on disk isn't used to fill the lists after a failed fetch; the store stays
    // empty for this session.
    EXPECT_TRUE(lobby->getAllCategories().empty());
    EXPECT_TRUE(lobby->getPurchasedCategories().empty());
    // Titles still show for the held category; nothing else is loaded.
    EXPECT_EQ(lobby->getCategoryInfo("mosaics", "short_name_en"), "Mosaics");
    EXPECT_EQ(lobby->getCategoryInfo("mosaics", "short_name_de"), "Mosaike");
    EXPECT_EQ(lobby->getCategoryInfo("mosaics", "name"), "Colourful Mosaics");
    // The texts are there but the address isn't, so nothing can be requested for the category
    // while offline.
    EXPECT_EQ(lobby->getCategoryInfo("mosaics", "base_url"), "");

    // Several cases deliver a body with status 200. The body must be checked before it is written,
    // or an HTML page would replace the good copy.
    EXPECT_EQ(readFile(world.env().writablePath() + "store.json"), goodCache);
    // Not a complete fetch: the next start-up tries again.
    EXPECT_EQ(storedUpdateTime(), fetchedAt);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CatalogueFetchFailure,
    ::testing::Values(
        FailureCase{"NotFound",
                    [](CatalogueWorld& w) {
                        w.replace(w.storePath(), {404, "no"});
                    }},
        FailureCase{"ServerError",
                    [](CatalogueWorld& w) {
                        w.replace(w.storePath(), {500, "oops"});
                    }},
        FailureCase{"TimeOut",
                    [](CatalogueWorld& w) {
                        // Shortens the wait for the stalled server, so the case ends after about
                        // 300 ms.
                        engine::HttpClient::shared().setReadTimeout(300ms);
                        w.misbehave(w.storePath(), CatalogueWorld::Misbehaviour::Stall);
                    }},
        FailureCase{"TricklesForever",
                    [](CatalogueWorld& w) {
                        // Bytes that keep coming can hold off a read timeout for ever, so this
                        // case relies on the deadline for the whole request, cut here to 500 ms.
                        Lobby::setStoreRequestDeadlineForTesting(500ms);
                        w.misbehave(w.storePath(), CatalogueWorld::Misbehaviour::Trickle);
                    }},
        FailureCase{"ConnectionClosed",
                    [](CatalogueWorld& w) {
                        // Part of the body has arrived when the connection ends; it must not be
                        // taken for a whole document.
                        w.misbehave(w.storePath(), CatalogueWorld::Misbehaviour::CloseMidBody);
                    }},
        FailureCase{"ServerGone",
                    [](CatalogueWorld&) { ContentServer::setBaseUrl("http://127.0.0.1:1/"); }},
        FailureCase{"NotJson",
                    [](CatalogueWorld& w) {
                        // A success status isn't enough: the body has to parse.
                        w.replace(w.storePath(), {200, "<html>hi</html>"});
                    }},
        FailureCase{"RootNotArray",
                    [](CatalogueWorld& w) {
                        // Sound JSON of the wrong shape. The root must be an array even if the
                        // object would suit as an element.
                        w.replace(w.storePath(), {200, "{\"id\":\"mosaics\"}"});
                    }},
        FailureCase{"TruncatedJson",
                    [](CatalogueWorld& w) {
                        // The element itself is complete and only the closing bracket is missing.
                        // Nothing is salvaged from a broken document.
                        w.replace(w.storePath(), {200, "[" + element("mosaics")});
                    }},
        FailureCase{
            "OverTheSizeLimit",
            [](CatalogueWorld& w) {
                // Spaces inside brackets are a valid empty array, so only the length can cause the
                // refusal: the limit plus two brackets is two bytes too many.
                w.replace(w.storePath(), {200, "[" + std::string(kMaxCatalogueBytes, ' ') + "]"});
            }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CatalogueFetch, HostileElementsAreSkippedAndTheRestWorks) {
    CatalogueWorld world;
    world.startServer();
    // Fourteen elements. Eleven are dropped: four bad ids, a numeric id, a bare number, a version
    // given as text, flags given as an array, a file address from a remote catalogue, a climbing
    // second address, and the repeat of good_one. Three remain.
    const std::string document =
        "[" + element("good_one", ",\"category\":{\"carousel\":true,\"new\":\"yes\"}") + "," +
        element("../escape") + "," + element("a/b") + "," + element("") + "," +
        element(std::string(65, 'x')) + "," + "{\"id\":7}" + "," + "42" + "," +
        element("wrong_version", ",\"thumbnail_version\":\"3\"") + "," +
        element("wrong_flags", ",\"category\":[true]") + "," +
        element("local_files", "", "file:///etc/") + "," +
        element("climbs", "", "", "../../secrets/") + "," + element("good_one") + "," +
        element(std::string(64, 'y'), ",\"thumbnail_version\":5") + "," + element("no_flags") + "]";
    world.replace(world.storePath(), {200, document});
    Lobby* lobby = world.launch();

    // The survivors keep their document order. Of the two good_one elements the first counts,
    // which its carousel flag confirms below.
    const Ids kept = {"good_one", std::string(64, 'y'), "no_flags"};
    EXPECT_EQ(lobby->getAllCategories(), kept);
    EXPECT_EQ(lobby->getSkippedCategoryCount(), 11);
    EXPECT_EQ(lobby->getCarouselCategories(), Ids{"good_one"});
    EXPECT_TRUE(lobby->getNewCategories().empty()) << "only the JSON value true counts";
    // Steps are counted from the kept elements alone. Counting all fourteen would leave the splash
    // waiting for eleven thumbnails that never come.
    EXPECT_EQ(world.startPayloads, std::vector<long>{3});
    EXPECT_EQ(world.progressEvents, 3);
    EXPECT_TRUE(lobby->getStoreDataAvailable()) << "skipped elements must not stall completion";
    // A number in the document reads back as text, and a missing version reads as "0", so leaving
    // the version out is allowed while giving it the wrong type is not.
    EXPECT_EQ(lobby->getCategoryInfo(std::string(64, 'y'), "thumbnail_version"), "5");
    EXPECT_EQ(lobby->getCategoryInfo("no_flags", "thumbnail_version"), "0");
    EXPECT_EQ(lobby->getCategoryInfo("local_files", "name"), "");
    // Ids become directory names under the writable path, so this checks that the climbing one
    // made nothing outside it.
    EXPECT_FALSE(std::filesystem::exists(world.env().writablePath() + "../escape"));
}

TEST(CatalogueFetch, ZeroVersionCountsAsPendingUntilTheThumbnailFileExists) {
    CatalogueWorld world;
    world.startServer();
    auto& store = engine::SettingsStore::shared();
    const std::string w = world.env().writablePath();
    // Writes the file where the game looks for a thumbnail, `<id>/<id>.jpg`. The content is no
    // real image, which is enough because only its presence matters here.
    auto putThumbnail = [&](const std::string& id) {
        std::filesystem::create_directories(w + id);
        std::ofstream(w + id + "/" + id + ".jpg") << "jpeg";
    };
    putThumbnail("zero_with_file");
    putThumbnail("current");
    putThumbnail("outdated");
    // Versions already held, to be compared with the 2 that the document gives both categories. No
    // version is stored for the zero and absent cases.
    store.setIntegerForKey("current_category_thumbnail_version", 2);
    store.setIntegerForKey("outdated_category_thumbnail_version", 1);
    store.flush();
    world.replace(world.storePath(),
                  {200, "[" + element("zero_no_file", ",\"thumbnail_version\":0") + "," +
                            element("absent_no_file") + "," + element("zero_with_file") + "," +
                            element("current", ",\"thumbnail_version\":2") + "," +
                            element("outdated", ",\"thumbnail_version\":2") + "]"});
    world.launch();
    // Pending are zero_no_file, absent_no_file and outdated (1 held, 2 offered). The file settles
    // zero_with_file, and current matches at 2, which leaves 3 of 5.
    EXPECT_EQ(world.startPayloads, std::vector<long>{3});
}

TEST(CatalogueCollection, HeldCategoriesNeverAppearInTheStoreLists) {
    CatalogueWorld world;
    world.startServer();
    MyCollection::sharedCollection()->addNewCategory("outer_space");  // carousel and new
    MyCollection::sharedCollection()->addNewCategory("ocean_life");
    Lobby* lobby = world.launch();

    for (const Ids& list :
         {lobby->getAllCategories(), lobby->getCarouselCategories(), lobby->getNewCategories()}) {
        EXPECT_EQ(std::count(list.begin(), list.end(), "outer_space"), 0);
        EXPECT_EQ(std::count(list.begin(), list.end(), "ocean_life"), 0);
    }
    // Document order, not the order of adding: outer_space was added first but comes second here.
    EXPECT_EQ(lobby->getPurchasedCategories(), (Ids{"ocean_life", "outer_space"}));
    EXPECT_EQ(lobby->getAllCategories().size(), 8u);

    // Fetching one more from the store moves it over, once.
    MyCollection::sharedCollection()->addNewCategory("mosaics");
    // Holding a category and taking it off the store lists are separate steps, so a caller needs
    // both. The second removal must change nothing, or mosaics would be listed as purchased twice.
    lobby->removeStoreCategory("mosaics");
    lobby->removeStoreCategory("mosaics");
    // A category moved during the session goes to the end, although mosaics comes before the other
    // two in the document.
    EXPECT_EQ(lobby->getPurchasedCategories(), (Ids{"ocean_life", "outer_space", "mosaics"}));
    // It was in the new list of the sample document; leaving the store takes that mark away too.
    EXPECT_FALSE(lobby->isNew("mosaics"));
    EXPECT_EQ(lobby->getAllCategories().size(), 7u);
}

TEST(CatalogueCache, MissingOrDamagedCacheStillStartsTheSplashAndForcesAFetch) {
    for (const bool damage : {false, true}) {
        SCOPED_TRACE(damage ? "damaged" : "missing");
        // Built inside the loop so that each round begins as a fresh install with its own request
        // count.
        CatalogueWorld world;
        world.startServer();
        world.launch();
        const std::string cache = world.env().writablePath() + "store.json";
        if (damage)
            std::ofstream(cache, std::ios::trunc) << "[{\"id\": \"mos";
        else
            std::filesystem::remove(cache);

        // One minute after the fetch the schedule still says cache, so the launch meets the
        // missing or damaged file instead of replacing it.
        world.setNow(world.now() + 60);
        Lobby* lobby = world.launch();
        EXPECT_EQ(world.requestsFor(world.storePath()), 1) << "cached path this time";
        EXPECT_EQ(world.startPayloads, std::vector<long>{0});
        EXPECT_TRUE(lobby->getAllCategories().empty());
        // The bad cache cancels the two-hour wait; otherwise the store would stay empty until the
        // time ran out.
        EXPECT_TRUE(lobby->isUpdateNeededInStore());

        world.setNow(world.now() + 60);
        lobby = world.launch();
        // Only 120 seconds have passed since the first fetch, so this second request can only come
        // from the forced update.
        EXPECT_EQ(world.requestsFor(world.storePath()), 2);
        EXPECT_EQ(lobby->getAllCategories(), kSampleIds);
    }
}

struct TitleCase {
    int language;  // index of MivoGame's language list
    const char* id;
    const char* title;
};

class CatalogueTitles : public ::testing::TestWithParam<TitleCase> {};

// The language changes after the launch, so the titles of all languages must be kept from loading
// on and the choice made at lookup, by the key.
TEST_P(CatalogueTitles, ComeFromTheMemberOfTheCurrentLanguage) {
    CatalogueWorld world;
    Lobby* lobby = world.launch();
    MivoGame* game = MivoGame::sharedGame();
    game->setLocalLanguage(GetParam().language);
    EXPECT_EQ(lobby->getCategoryInfo(GetParam().id, "short_name_" + game->getLocalLanguageCode()),
              GetParam().title);
}

// Includes accented and Cyrillic titles, which must pass from the document to the lookup byte for
// byte.
INSTANTIATE_TEST_SUITE_P(Languages, CatalogueTitles,
                         ::testing::Values(TitleCase{0, "flower_garden", "Flowers"},
                                           TitleCase{7, "flower_garden", "Blommor"},
                                           TitleCase{5, "city_lights", "Огни города"},
                                           TitleCase{1, "ocean_life", "Océan"}));

}  // namespace
