// Category and puzzle thumbnails fetched by Lobby from a real content server on 127.0.0.1: what
// is stored and counted, hostile and failing answers, the batches of fifteen, and where the
// icons find their thumbnails.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "tests/game/downloads/DownloadsWorld.h"
#include "tests/support/PngHeader.h"

namespace {

// Runs a game start-up against a local content server and checks what the thumbnail code leaves
// behind: files under the writable path, version numbers and the update time in the settings,
// announcements and request counts. A test starts the server, swaps in special answers where it
// needs them, launches, and waits for the fetch to settle before it looks at anything. Lobby, the
// settings store, the HTTP client and the texture cache are reached as process-wide shared
// objects, so a request or decode left open in one step would show up in the counts of the next.
engine::SettingsStore& store() {
    return engine::SettingsStore::shared();
}

// The fallback of -1 keeps a missing key apart from a stored 0, which the tests below read as
// "fetch again at the next start-up".
double storedUpdateTime() {
    return store().getDoubleForKey("store_update_scheduled_time", -1);
}

// The bytes have no picture header, so decoding fails whatever the size. Callers vary the size to
// get a short mirror answer (40) or one byte more than the download cap.
std::string garbage(std::size_t size = 600) {
    return std::string(size, 'x');
}

// A picture of one colour with transparency, as PNG bytes.
std::string pngWithAlpha(int width = 8, int height = 8) {
    // JPEG has no alpha channel, so a picture with transparency can only end up as a stored .jpg
    // if it is really converted, not if the downloaded bytes are copied to disk.
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height), 0x80402010u);
    auto image = engine::Image::fromPixels(width, height, std::move(pixels), true);
    const auto bytes = image->encodePng();
    return std::string(bytes.begin(), bytes.end());
}

// Gives the stored file, not the served one: "mosaics" becomes mosaics/mosaics.jpg under the
// writable path, while the server offers mosaics.webp. The cast is there because env() is called
// on a world passed as const.
std::string categoryThumbnail(const CatalogueWorld& w, const std::string& id) {
    return const_cast<CatalogueWorld&>(w).env().writablePath() + id + "/" + id + ".jpg";
}

TEST(CategoryThumbnails, AFetchStoresEveryThumbnailAsJpegStepsTheSplashAndCompletes) {
    CatalogueWorld world;
    world.startServer();
    Lobby* lobby = launchAndSettle(world);
    ASSERT_TRUE(lobby);

    // The start event carries the number of thumbnails about to be fetched, and the splash then
    // moves once for each of them, so both figures are 10.
    EXPECT_EQ(world.startPayloads, std::vector<long>{10});
    EXPECT_EQ(world.progressEvents, 10);
    EXPECT_EQ(storedUpdateTime(), world.now());
    for (const std::string& id : sampleCategoryIds()) {
        EXPECT_TRUE(isStoredJpeg(categoryThumbnail(world, id))) << id;
        EXPECT_EQ(lobby->getCurrentCategoryThumbnailVersion(id), lobby->getJsonThumbnailVersion(id))
            << id;
        // Exactly one request shows that a good first answer leads to no repeat.
        EXPECT_EQ(world.requestsFor("/categories/" + id + "/" + id + ".webp"), 1) << id;
    }

    // The next fetch finds them current: no request and no splash step.
    world.setNow(world.now() + 7200);
    // The clock has moved on 7200, which makes the catalogue due again. The server's request count
    // runs on across launches, so mosaics staying at 1 means no new download, while the event
    // records cover the second launch alone. The update time equal to the new now proves that the
    // catalogue itself was fetched.
    lobby = launchAndSettle(world);
    ASSERT_TRUE(lobby);
    EXPECT_EQ(world.startPayloads, std::vector<long>{0});
    EXPECT_EQ(world.progressEvents, 0);
    EXPECT_EQ(world.requestsFor("/categories/mosaics/mosaics.webp"), 1);
    EXPECT_EQ(storedUpdateTime(), world.now());
}

// How the first address can answer for one category, and what must follow.
struct CategoryAnswerCase {
    // Used as the suffix of the generated test name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    CatalogueWorld::Reply first;
    std::optional<CatalogueWorld::Reply> mirror;  // unset: the sample mirror file
    // False demands that no file exists at all, not merely that the file is not a JPEG.
    bool fileKept;
    // Independent of fileKept: a picture broken at both addresses stores its version although no
    // file is kept.
    bool versionStored;
    // True where the first address delivered an answer that is not a usable picture. A 404 or an
    // answer over the size cap ends the attempt without asking the mirror.
    bool mirrorAsked;
    bool fetchDueAgain;  // the next start-up must fetch the catalogue again
};

// Holds no state, because each case builds its own world inside the test and must put its answers
// in place before the launch.
class CategoryThumbnailAnswers : public ::testing::TestWithParam<CategoryAnswerCase> {};

TEST_P(CategoryThumbnailAnswers, EveryAnswerIsOneSplashStepAndOnlyPicturesAreKept) {
    const CategoryAnswerCase& c = GetParam();
    CatalogueWorld world;
    world.startServer();
    // The answers have to be swapped after the server has started and before the launch, since the
    // launch is what requests them.
    world.replace("/categories/mosaics/mosaics.webp", c.first);
    if (c.mirror) world.replace("/mirror/mosaics/mosaics.webp", *c.mirror);
    Lobby* lobby = launchAndSettle(world);
    ASSERT_TRUE(lobby) << "a failed thumbnail must not stall the fetch";

    // The count stays 10 however mosaics fares: a failure still steps the splash, and a second
    // request to the mirror adds no step of its own.
    EXPECT_EQ(world.progressEvents, 10);
    EXPECT_TRUE(lobby->getStoreDataAvailable());
    const std::string file = categoryThumbnail(world, "mosaics");
    EXPECT_EQ(isStoredJpeg(file), c.fileKept);
    if (!c.fileKept) {
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    // The sample catalogue gives mosaics version 1; 0 means that nothing was stored for it.
    EXPECT_EQ(lobby->getCurrentCategoryThumbnailVersion("mosaics"), c.versionStored ? 1 : 0);
    EXPECT_EQ(world.requestsFor("/mirror/mosaics/mosaics.webp"), c.mirrorAsked ? 1 : 0);
    // A failed download puts the time back to 0, whereas pictures that arrived but could not be
    // decoded leave it at now.
    EXPECT_EQ(storedUpdateTime(), c.fetchDueAgain ? 0 : world.now());
    // The others are unaffected.
    EXPECT_TRUE(isStoredJpeg(categoryThumbnail(world, "flower_garden")));
}

// Compare NotFound with NotAPictureTwice: neither keeps a file, but the first ends with version 0,
// no mirror request and time 0, the second with version 1, one mirror request and time now. The
// too-large picture is only 2 pixels high, so one side over the limit is enough to refuse it. The
// cut-off WebP keeps a genuine start of 300 bytes, which tests a failure in decoding rather than
// an unknown format.
INSTANTIATE_TEST_SUITE_P(
    Ways, CategoryThumbnailAnswers,
    ::testing::Values(
        CategoryAnswerCase{
            "PngWithAlpha", {200, pngWithAlpha()}, std::nullopt, true, true, false, false},
        CategoryAnswerCase{"FarTooLargeThenMirror",
                           {200, pngWithAlpha(Lobby::kMaxThumbnailSide + 1, 2)},
                           std::nullopt,
                           true,
                           true,
                           true,
                           false},
        CategoryAnswerCase{
            "NotAPictureThenMirror", {200, garbage()}, std::nullopt, true, true, true, false},
        // Counted as done with the version stored; the missing file keeps it out of date.
        CategoryAnswerCase{
            "NotAPictureTwice", {200, garbage()}, {{200, "<html>"}}, false, true, true, false},
        CategoryAnswerCase{"TruncatedWebpTwice",
                           {200, readFile(std::string(MIVO_RESOURCES_DIR) +
                                          "/content/categories/mosaics/mosaics.webp")
                                     .substr(0, 300)},
                           {{200, garbage(40)}},
                           false,
                           true,
                           true,
                           false},
        CategoryAnswerCase{"NotFound", {404, "missing"}, std::nullopt, false, false, false, true},
        CategoryAnswerCase{"OverTheSizeCap",
                           {200, garbage(Lobby::kMaxThumbnailBytes + 1)},
                           std::nullopt,
                           false,
                           false,
                           false,
                           true}),
    [](const auto& p) { return std::string(p.param.name); });

// Kept bytes are compared in full, so even a good file that was rewritten with other content would
// fail here.
TEST(CategoryThumbnails, AFileThatCannotBeDecodedNeverReplacesAGoodOne) {
    CatalogueWorld world;
    world.startServer();
    ASSERT_TRUE(launchAndSettle(world));
    const std::string file = categoryThumbnail(world, "mosaics");
    const std::string good = readFile(file);

    // A new version whose pictures are broken at both addresses.
    world.replace("/categories/mosaics/mosaics.webp", {200, garbage()});
    world.replace("/mirror/mosaics/mosaics.webp", {200, garbage()});
    // With 0 stored against the catalogue's 1, the thumbnail counts as out of date and is
    // requested again. Without this the second launch would skip it and the test would pass
    // without trying the broken answers.
    store().setIntegerForKey("mosaics_category_thumbnail_version", 0);
    store().flush();
    world.setNow(world.now() + 7200);
    ASSERT_TRUE(launchAndSettle(world));
    EXPECT_EQ(readFile(file), good);
}

// ---- puzzle thumbnails

class PuzzleThumbnails : public ::testing::Test {
  protected:
    // A fatal failure in here makes the framework skip the test body, so the tests can use lobby
    // without checking it. The start-up fetch is over by then and brought no puzzle thumbnails for
    // mosaics.
    void SetUp() override {
        world.startServer();
        lobby = launchAndSettle(world);
        ASSERT_TRUE(lobby);
    }
    // Numbers are padded to three digits: 4 gives mosaics/004.jpg.
    std::string puzzleFile(int n) const {
        char name[32];
        std::snprintf(name, sizeof name, "mosaics/%03d.jpg", n);
        return const_cast<CatalogueWorld&>(world).env().writablePath() + name;
    }
    // Sums the requests for 001 to 015 under one address, "categories" or "mirror", so a batch
    // without repeats gives 15 for the first.
    int puzzleRequests(const char* dir) const {
        int total = 0;
        for (int n = 1; n <= 15; ++n) {
            char path[64];
            std::snprintf(path, sizeof path, "/%s/mosaics/%03d.webp", dir, n);
            total += world.requestsFor(path);
        }
        return total;
    }
    // Call it only after a batch has started: with none open the condition holds at once. The
    // result must be asserted, as false means the batch was still open when the waiting ended.
    bool batchDone() {
        return world.drainUntil(
            [this] { return !lobby->isPuzzleThumbnailsDownloading("mosaics"); });
    }

    CatalogueWorld world;
    // Set by SetUp and not deleted by the fixture.
    Lobby* lobby = nullptr;
};

TEST_F(PuzzleThumbnails, ABatchFetchesFifteenOnceAnnouncesEachAndStoresTheVersion) {
    // Created before the download starts so that it catches the first announcement too.
    CarouselAnnouncements announced;
    EXPECT_FALSE(lobby->isPuzzleThumbnailsDownloaded("mosaics"));
    lobby->downloadPuzzleThumbnails("mosaics");
    EXPECT_TRUE(lobby->isPuzzleThumbnailsDownloading("mosaics"));
    lobby->downloadPuzzleThumbnails("mosaics");  // a second preview during the batch
    ASSERT_TRUE(batchDone());

    // Still 15 and not 30, so the second call joined the running batch instead of starting
    // another.
    EXPECT_EQ(puzzleRequests("categories"), 15);
    std::vector<std::string> expected;
    for (int n = 1; n <= 15; ++n)
        expected.push_back("mosaics/" + std::to_string(n));
    // The number in the text is a running count without padding, not the number of the file that
    // has just arrived.
    EXPECT_EQ(announced.texts, expected) << "counts rise by one whatever the completion order";
    for (int n = 1; n <= 15; ++n)
        EXPECT_TRUE(isStoredJpeg(puzzleFile(n))) << n;
    EXPECT_EQ(lobby->getCurrentPuzzleThumbnailVersion("mosaics"), 1);
    EXPECT_TRUE(lobby->isPuzzleThumbnailsDownloaded("mosaics"));

    // A new catalogue version makes them out of date again.
    store().setIntegerForKey("mosaics_puzzle_thumbnail_version", 7);
    // The fifteen files are all still on disk, so the changed version number alone turns the
    // answer to false.
    EXPECT_FALSE(lobby->isPuzzleThumbnailsDownloaded("mosaics"));
}

TEST_F(PuzzleThumbnails, BrokenAndMissingThumbnailsStillCompleteTheBatchAndAreFetchedAgain) {
    world.replace("/categories/mosaics/004.webp", {200, garbage()});  // the mirror has it
    world.replace("/categories/mosaics/009.webp", {200, garbage()});
    world.replace("/mirror/mosaics/009.webp", {200, garbage()});   // broken at both
    world.replace("/categories/mosaics/012.webp", {500, "down"});  // network level
    CarouselAnnouncements announced;
    lobby->downloadPuzzleThumbnails("mosaics");
    ASSERT_TRUE(batchDone()) << "failed thumbnails must not keep the batch open";

    // Thirteen files are stored but fifteen announcements are made, because a thumbnail that is
    // given up counts towards the batch as well.
    ASSERT_EQ(announced.texts.size(), 15u);
    EXPECT_EQ(announced.texts.back(), "mosaics/15");
    // Only 004 and 009 reach the mirror. The status 500 for 012 is a failed download, which is not
    // tried there.
    EXPECT_EQ(puzzleRequests("mirror"), 2);
    EXPECT_TRUE(isStoredJpeg(puzzleFile(4)));
    EXPECT_FALSE(std::filesystem::exists(puzzleFile(9)));
    EXPECT_FALSE(std::filesystem::exists(puzzleFile(12)));
    // The version alone would say "done"; the missing files say otherwise.
    EXPECT_EQ(lobby->getCurrentPuzzleThumbnailVersion("mosaics"), 1);
    EXPECT_FALSE(lobby->isPuzzleThumbnailsDownloaded("mosaics"));

    // The server mends; the next preview starts a new batch that fills the gaps.
    world.replace(
        "/categories/mosaics/009.webp",
        {200, readFile(std::string(MIVO_RESOURCES_DIR) + "/content/categories/mosaics/009.webp")});
    world.replace(
        "/categories/mosaics/012.webp",
        {200, readFile(std::string(MIVO_RESOURCES_DIR) + "/content/categories/mosaics/012.webp")});
    // A new batch starts although version 1 is already stored, because the missing files make the
    // category count as not downloaded.
    lobby->downloadPuzzleThumbnails("mosaics");
    ASSERT_TRUE(batchDone());
    EXPECT_TRUE(lobby->isPuzzleThumbnailsDownloaded("mosaics"));
}

// What an answer costs the main thread: its header is read there, nothing more. A picture far
// too large is refused from the header (no decode at all, on any thread); a fitting one is
// decoded and stored by a worker, and counts only once it is on disk.
TEST_F(PuzzleThumbnails, AnswersAreDecodedOffTheMainThreadAndHugeOnesNeverAtAll) {
    // Builds the answer by hand so that the completion handler can be called directly, without a
    // request. The tag names the target file, 2 giving mosaics/002.jpg, and has to match
    // puzzleFile for the checks below.
    const auto answer = [](int n, std::vector<std::uint8_t> body) {
        engine::HttpResponse response;
        char tag[32];
        std::snprintf(tag, sizeof tag, "mosaics/%03d.jpg", n);
        response.tag = tag;
        response.url = "http://server.example/mosaics/" + std::to_string(n) + ".webp";
        response.succeeded = true;
        response.status = 200;
        response.body = std::move(body);
        return response;
    };
    const auto picture = [](const std::string& name) {
        const std::string text =
            readFile(std::string(MIVO_RESOURCES_DIR) + "/content/categories/mosaics/" + name);
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    struct Case {
        const char* what;
        int number;
        std::vector<std::uint8_t> body;
        bool decodedElsewhere;  // handed to the workers
        bool stored;
    };
    // The third picture exceeds the limit in width only. The last has a header of acceptable size
    // with no picture behind it, so it passes the check on the main thread and fails in the
    // worker: handed over, but not stored.
    const Case cases[] = {
        {"a thumbnail", 1, picture("001.webp"), true, true},
        {"8192 px square", 2, pngHeaderOnly(8192, 8192), false, false},
        {"just over the limit", 3, pngHeaderOnly(Lobby::kMaxThumbnailSide + 1, 10), false, false},
        {"a header that lies", 4, pngHeaderOnly(300, 300), true, false},
    };
    CarouselAnnouncements announced;
    // Opens the batch by hand. Calling downloadPuzzleThumbnails would send real requests and upset
    // the pending counts compared below.
    lobby->setPuzzleThumbnailsDownloading("mosaics", true);
    auto& client = engine::HttpClient::shared();
    auto& cache = engine::TextureCache::shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both counts are taken anew for each case, so the checks measure only what this one
        // answer changed.
        const std::size_t requestsBefore = client.pendingCount();
        const std::size_t announcedBefore = announced.texts.size();
        lobby->onPuzzleThumbnailDownloadCompleted(client, answer(c.number, c.body));
        // Handed to a worker, whose answer the main thread takes later (how soon the worker
        // writes the file is its own affair, so only the hand-over is checked here).
        EXPECT_EQ(cache.pendingDecodeCount(), c.decodedElsewhere ? 1u : 0u);
        if (!c.decodedElsewhere) {
            EXPECT_FALSE(std::filesystem::exists(puzzleFile(c.number)));
            // Refused at once: the mirror is asked.
            EXPECT_EQ(client.pendingCount(), requestsBefore + 1);
            client.cancelAll();  // its answer would be decoded during a later case
            continue;
        }
        // Handing the picture over must not announce it yet; that waits until the main thread
        // takes the worker's result.
        EXPECT_EQ(announced.texts.size(), announcedBefore);
        // Also brings the decode count back to 0, which the next case relies on when it expects
        // exactly 0 or 1.
        ASSERT_TRUE(world.drainUntil([&] { return cache.pendingDecodeCount() == 0; }));
        EXPECT_EQ(isStoredJpeg(puzzleFile(c.number)), c.stored);
        // Thumbnail 1 raises the count by one, while the lying header leaves it as it was.
        EXPECT_EQ(announced.texts.size(), announcedBefore + (c.stored ? 1 : 0));
    }
    // Drops any request still open before the world and its server go away.
    engine::HttpClient::shared().cancelAll();
}

TEST_F(PuzzleThumbnails, UnknownOrHostileIdsStartNothing) {
    CarouselAnnouncements announced;
    // Covers an empty id, a climb out of the directory at the start and in the middle, and a
    // well-formed id that the catalogue does not list.
    for (const char* id : {"", "../mosaics", "mosaics/../x", "not_in_catalogue"}) {
        lobby->downloadPuzzleThumbnails(id);
        EXPECT_FALSE(lobby->isPuzzleThumbnailsDownloading(id)) << id;
        EXPECT_FALSE(lobby->isPuzzleThumbnailsDownloaded(id)) << id;
    }
    EXPECT_EQ(engine::HttpClient::shared().pendingCount(), 0u);
    EXPECT_TRUE(announced.texts.empty());
}

TEST(PuzzleThumbnailsOnLaunch, AHeldCategoryWithNewThumbnailsGetsItsPuzzleThumbnails) {
    CatalogueWorld world;
    world.startServer();
    // Must come before the launch, since it is the start-up fetch that looks for held categories
    // and starts their batches.
    MyCollection::sharedCollection()->addNewCategory("ocean_life");
    Lobby* lobby = launchAndSettle(world);
    ASSERT_TRUE(lobby);
    // The launch may settle while the puzzle batch is still running, so its end is awaited
    // separately.
    ASSERT_TRUE(
        world.drainUntil([lobby] { return !lobby->isPuzzleThumbnailsDownloading("ocean_life"); }));
    EXPECT_TRUE(lobby->isPuzzleThumbnailsDownloaded("ocean_life"));
    EXPECT_FALSE(lobby->isPuzzleThumbnailsDownloaded("mosaics")) << "not held: not fetched";
}

// ---- where icons find thumbnails

TEST(ThumbnailUrl, ShippedDownloadedOwnAndMissingThumbnails) {
    CatalogueWorld world;
    world.startServer();
    Lobby* lobby = launchAndSettle(world);
    ASSERT_TRUE(lobby);
    const std::string w = world.env().writablePath();
    // An own picture, as create-your-own would leave it.
    lobby->incrCreateYourIdx();
    // The directory has to exist first, because an output stream does not create one and would
    // fail without a word.
    std::filesystem::create_directories(w + "create_your_own");
    // The temporary stream closes at the end of the statement, so the file is complete before any
    // lookup.
    std::ofstream(w + "create_your_own/001.jpg") << "jpeg";

    struct Case {
        std::string id;
        int index;
        std::string url;
    };
    const std::string placeholder = Lobby::kPlaceholderThumbnail;
    // Index 0 asks for the category's own thumbnail and higher ones for a puzzle, padded to three
    // digits: 25 gives 025.webp and 26 is past the end. Shipped packs give a relative resource
    // path, downloaded ones a path under the writable directory. For create_your_own, index 0
    // gives the first own picture, 001.jpg.
    const Case cases[] = {
        {"premium_pack", 0, "puzzles/premium_pack/thumbnails/premium_pack.webp"},
        {"premium_pack", 25, "puzzles/premium_pack/thumbnails/025.webp"},
        {"free_pack", 0, "puzzles/free_pack/thumbnails/free_pack.webp"},
        {"social_pack", 3, "puzzles/social_pack/thumbnails/003.webp"},
        {"puzzle_of_the_week", 20, "puzzles/puzzle_of_the_week/thumbnails/020.webp"},
        // The weekly category has puzzle thumbnails only.
        {"puzzle_of_the_week", 0, placeholder},
        {"create_your_own", 0, w + "create_your_own/001.jpg"},
        {"mosaics", 0, w + "mosaics/mosaics.jpg"},
        {"mosaics", 1, placeholder},  // puzzle thumbnails not fetched
        {"premium_pack", 26, placeholder},
        {"../mosaics", 0, placeholder},
        {"mosaics", -1, placeholder},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lobby->getThumbnailUrl(c.id, c.index), c.url) << c.id << " " << c.index;
}

TEST(ThumbnailUrl, AMissingDownloadedFileResetsTheVersionsAndForcesAFetch) {
    CatalogueWorld world;
    world.startServer();
    Lobby* lobby = launchAndSettle(world);
    ASSERT_TRUE(lobby);
    lobby->downloadPuzzleThumbnails("flower_garden");
    ASSERT_TRUE(world.drainUntil(
        [lobby] { return !lobby->isPuzzleThumbnailsDownloading("flower_garden"); }));
    // These starting values must not be 0, or the zeros expected after the lookup would prove
    // nothing.
    ASSERT_EQ(lobby->getCurrentCategoryThumbnailVersion("flower_garden"), 2);
    ASSERT_EQ(lobby->getCurrentPuzzleThumbnailVersion("flower_garden"), 2);
    ASSERT_NE(storedUpdateTime(), 0);

    std::filesystem::remove(world.env().writablePath() + "flower_garden/flower_garden.jpg");
    // The lookup is more than a query: finding the file gone, it also changes the settings checked
    // next.
    EXPECT_EQ(lobby->getThumbnailUrl("flower_garden", 0), Lobby::kPlaceholderThumbnail);
    EXPECT_EQ(lobby->getCurrentCategoryThumbnailVersion("flower_garden"), 0);
    // Reset together with the category version, although the puzzle files themselves were not
    // removed.
    EXPECT_EQ(lobby->getCurrentPuzzleThumbnailVersion("flower_garden"), 0);
    EXPECT_EQ(storedUpdateTime(), 0);
    EXPECT_TRUE(lobby->isUpdateNeededInStore());

    // A hostile id writes no key at all.
    lobby->getThumbnailUrl("../../x", 0);
    // The fallback -5 comes back only if the key is absent; a reset would have left 0.
    EXPECT_EQ(store().getIntegerForKey("../../x_category_thumbnail_version", -5), -5);
}

TEST(PuzzleImages, TheFlagIsStoredOnceAndOnlyForValidIds) {
    CatalogueWorld world;
    // No server is started, since the flag depends on the pictures on disk and not on a catalogue
    // fetch.
    Lobby* lobby = world.launch();
    EXPECT_FALSE(lobby->isPuzzleImagesDownloaded("mosaics"));
    EXPECT_FALSE(lobby->setPuzzleImagesDownloaded("mosaics")) << "no pictures yet";
    // A refused call must leave no key behind, not even one holding false.
    EXPECT_FALSE(store().hasKey("puzzle_images_downloaded_mosaics"));
    putPackPictures(world, "mosaics");
    EXPECT_TRUE(lobby->setPuzzleImagesDownloaded("mosaics"));
    EXPECT_FALSE(lobby->setPuzzleImagesDownloaded("../mosaics"));
    EXPECT_TRUE(lobby->isPuzzleImagesDownloaded("mosaics"));
    EXPECT_FALSE(lobby->isPuzzleImagesDownloaded("../mosaics"));
    world.launch();
    // Asks for the shared lobby again after the second launch instead of using the pointer from
    // the first.
    EXPECT_TRUE(Lobby::sharedLobby()->isPuzzleImagesDownloaded("mosaics")) << "kept across runs";
}

}  // namespace
