#pragma once

// The catalogue singleton. At start-up it computes the weekly puzzle, then fetches the store
// catalogue from the content server (or loads the cached copy when the last complete fetch is
// recent), keeps the category lists and per-category texts and addresses that the scenes show,
// and posts the events that drive the splash progress. It also holds the ids of the special
// categories, the board background choice, the "seen" marks of categories, the create-your-own
// numbering and two time functions. One instance for the process, created on first use by
// Lobby::sharedLobby(). Main thread only.
//
// Start-up always posts SPLASH_PROGRESS_START_NOTIFICATION exactly once, whatever happens to the
// fetch or the cache, so the splash never waits for an event that cannot come.

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/catalogue/CatalogueParser.h"
#include "game/catalogue/CategoryId.h"

namespace engine {
class HttpClient;
class SettingsStore;
struct HttpResponse;
}  // namespace engine

class Lobby {
  public:
    static constexpr char kSplashProgressStartNotification[] = "SPLASH_PROGRESS_START_NOTIFICATION";
    static constexpr char kSplashProgressNotification[] = "SPLASH_PROGRESS_NOTIFICATION";
    static constexpr char kCarouselDataAvailableNotification[] =
        "CAROUSEL_DATA_AVAILABLE_NOTIFICATION";
    // The cached catalogue, in the writable path.
    static constexpr char kStoreCacheFile[] = "store.json";
    static constexpr char kStoreJsonTag[] = "GET JSON";
    // The whole catalogue request, however steadily the server trickles: its failure (message
    // and offline titles) comes before the splash stops waiting for the catalogue.
    static constexpr std::chrono::seconds kStoreRequestDeadline{25};
    static constexpr double kStoreUpdateInterval = 7200;
    static constexpr double kWeeklyReleaseInterval = 604800;

    static Lobby* sharedLobby();
    bool init();

    virtual ~Lobby();
    virtual bool getStoreDataAvailable() const { return storeDataAvailable_; }
    virtual bool getInternetAvailable() const { return internetAvailable_; }
    virtual std::vector<std::string> getCarouselCategories() const { return carouselCategories_; }
    virtual std::vector<std::string> getNewCategories() const { return newCategories_; }
    virtual std::vector<std::string> getAllCategories() const { return storeCategories_; }
    virtual std::vector<std::string> getPurchasedCategories() const {
        return collectionCategories_;
    }
    virtual std::string getPuzzleOfTheWeekId() const { return puzzleOfTheWeekId_; }
    virtual int getPuzzleOfTheWeekIdx() const { return puzzleOfTheWeekIdx_; }
    virtual int getPuzzleOfTheWeekSize() const { return puzzleOfTheWeekSize_; }
    virtual std::string getCreateYourOwnId() const { return createYourOwnId_; }
    virtual int getCreateYourOwnNextIdx() const { return createYourOwnNextIdx_; }
    virtual std::string getPremiumPackId() const { return premiumPackId_; }
    virtual int getPremiumPackSize() const { return premiumPackSize_; }
    virtual int getNormalPackSize() const { return normalPackSize_; }
    virtual std::string getSocialPackId() const { return socialPackId_; }
    virtual int getSocialPackSize() const { return socialPackSize_; }
    virtual int getBgCount() const { return bgCount_; }

    // ---- catalogue texts and lists
    // The text stored for id followed by key ("short_name_fr", "name", "base_url", ...); empty
    // for a category or key the loaded catalogue lacks. Base addresses come back resolved
    // against the content address, ready to fetch.
    std::string getCategoryInfo(const std::string& id, const std::string& key) const;
    // A catalogue is known (this run's fetch, the cached copy, or only the cached titles after a
    // failed fetch) and it does not list this catalogue category: it was taken out of the store
    // after the player fetched it, so there is nothing to download it from. False while no
    // catalogue is known, when only the network can tell.
    bool isCategoryWithdrawn(const std::string& id) const;
    bool isNew(const std::string& id) const;
    void setCategorySeen(const std::string& id);
    bool isCategorySeen(const std::string& id) const;
    // The premium pack and every category of the collection have been opened.
    bool isNewCategoriesSeen() const;
    // A catalogue category has just been fetched into the collection.
    void removeStoreCategory(const std::string& id);
    // Elements of the last parsed catalogue that were left out as unusable.
    int getSkippedCategoryCount() const { return skippedCategories_; }

    // ---- update schedule
    bool isUpdateNeededInStore() const;
    void resetStoreUpdateTime();
    void storeDataDownloadCompleted();

    // ---- fetch and parse
    void downloadStoreData();
    void onStoreJsonDownloadCompleted(engine::HttpClient& client,
                                      const engine::HttpResponse& response);
    void loadSavedStoreData();
    bool loadCategoriesJson();
    void loadCategoryDictinary();
    void loadCategoryTitles();
    void startSplashProgressTimer();
    void sendSplashProgress();

    // ---- thumbnails and picture packs (LobbyThumbnails.cpp)
    static constexpr int kPuzzleThumbnailCount = 15;
    // Thumbnail bodies above this are refused by the client.
    static constexpr std::size_t kMaxThumbnailBytes = 4u * 1024u * 1024u;
    // A thumbnail wider or taller than this (by its header) is treated as undecodable; the
    // others are decoded and stored off the main thread.
    static constexpr int kMaxThumbnailSide = 2048;
    static constexpr char kPlaceholderThumbnail[] = "puzzles/not_exist.webp";
    // Each thumbnail request as a whole (from the start of its transfer), however steadily the
    // server trickles: the catalogue is available only once every category thumbnail has
    // answered. Shorter than the splash's own bound on the loading, so that one thumbnail that
    // never finishes still leaves the first lobby its carousel, with a place-holder.
    static constexpr std::chrono::seconds kThumbnailRequestDeadline{15};
    // Where the thumbnail of a category (index 0) or of its puzzle `index` is: shipped, in the
    // writable path, or the placeholder when no file is there (which also resets the versions so
    // the next start-up fetches again, unless the catalogue no longer lists the category).
    std::string getThumbnailUrl(const std::string& id, int index);
    void downloadStoreCategoryThumbnails();
    void downloadStoreCategoryThumbnailWithUrl(const std::string& url, const std::string& tag);
    void onStoreThumbnailDownloadCompleted(engine::HttpClient& client,
                                           const engine::HttpResponse& response);
    // Starts the batch of fifteen puzzle thumbnails unless one is under way; each thumbnail
    // done posts CAROUSEL_DATA_AVAILABLE_NOTIFICATION whose user data is a NUL-terminated
    // char text "id/count", valid during the dispatch only.
    void downloadPuzzleThumbnails(const std::string& id);
    void downloadPuzzleThumbnailWithUrl(const std::string& url, const std::string& tag);
    void onPuzzleThumbnailDownloadCompleted(engine::HttpClient& client,
                                            const engine::HttpResponse& response);
    void incrPuzzleThumbnailDownloadedCount(const std::string& id);
    // The stored version matches the catalogue's and all fifteen files are there.
    bool isPuzzleThumbnailsDownloaded(const std::string& id) const;
    bool isPuzzleThumbnailsDownloading(const std::string& id) const;
    void setPuzzleThumbnailsDownloading(const std::string& id, bool downloading);
    int getJsonThumbnailVersion(const std::string& id) const;
    int getCurrentCategoryThumbnailVersion(const std::string& id) const;
    int getCurrentPuzzleThumbnailVersion(const std::string& id) const;
    void updateCategoryThumbnailVersion(const std::string& id);
    void updatePuzzleThumbnailVersion(const std::string& id);
    // The pack was unpacked and its pictures are still on disk.
    bool isPuzzleImagesDownloaded(const std::string& id) const;
    // Records the pack as downloaded; refused (false) unless every picture is on disk, so a
    // report of success without the pictures never hides them from the next attempt.
    bool setPuzzleImagesDownloaded(const std::string& id);
    // Every picture of the category's pack is in its directory of the writable path.
    bool arePuzzlePicturesOnDisk(const std::string& id) const;
    void resetThumbnail(const std::string& id);

    // ---- backgrounds
    int getCurrentBg() const;
    // n from 1 to the background count; other values are ignored.
    void setCurrentBg(int n);
    std::string getCurrentBgUrl() const;

    // ---- weekly puzzle
    void loadPuzzleOfTheWeek();
    void calculatePuzzleOfTheWeek();
    // The catalogue category linked to weekly puzzle n (1-based); empty when there is none.
    std::string getPuzzleOfTheWeekId(int n) const;

    // ---- create-your-own bookkeeping
    void incrCreateYourIdx();
    int getTotalCYOPuzzles() const;
    bool isPuzzleDeleted(int index) const;
    // Marks an existing own puzzle deleted; a puzzle already deleted, or an index never given
    // out, changes nothing.
    void setPuzzleDeleted(int index);

    // ---- player records and achievements (PlayerRecords.h)
    // A puzzle has just been completed (after its stars were stored).
    void checkPuzzleCompletedAchievements(const std::string& categoryId, int puzzleIndex,
                                          int gameMode, bool rotationEnabled);
    void setPuzzleStartedTime(const std::string& categoryId, int puzzleIndex);

    // ---- time
    static long long getTimeInSecNow();
    static long long getTimeInMilliSecNow();

    // Drops the instance so that the next sharedLobby() starts again from the store (tests).
    static void resetForTesting();
    // Replaces kStoreRequestDeadline for the next catalogue requests (tests).
    static void setStoreRequestDeadlineForTesting(std::chrono::milliseconds deadline);
    // Replaces kThumbnailRequestDeadline for the next thumbnail requests (tests).
    static void setThumbnailRequestDeadlineForTesting(std::chrono::milliseconds deadline);

  private:
    Lobby();

    // Takes a parsed catalogue as the one in use and fills the lists (false when unparsed).
    bool adoptCatalogue(CatalogueParseResult parsed);
    CatalogueParseResult parseCatalogueText(std::string_view text) const;
    std::optional<std::string> readStoreCache() const;
    // The failed-fetch path: message box, titles from the cache, the splash goes on.
    void goOffline();
    bool isCategoryThumbnailCurrent(const std::string& id, int catalogueVersion) const;
    // Counts one category thumbnail of the fetch as finished; `answered` when the server
    // answered (kept or not decodable twice), false when the transfer failed.
    void finishCategoryThumbnail(const std::string& id, bool answered);
    using ThumbnailHandler = void (Lobby::*)(engine::HttpClient&, const engine::HttpResponse&);
    void sendThumbnailRequest(const std::string& url, const std::string& tag,
                              ThumbnailHandler handler);
    // Makes the categories' texts the ones getCategoryInfo answers from.
    void indexCategoryInfo(CatalogueParseResult parsed, bool titlesOnly);

    bool storeDataAvailable_ = false;
    bool internetAvailable_ = false;
    std::vector<std::string> carouselCategories_;
    std::vector<std::string> newCategories_;
    std::vector<std::string> storeCategories_;
    std::vector<std::string> collectionCategories_;
    std::string puzzleOfTheWeekId_ = category::kPuzzleOfTheWeek;
    int puzzleOfTheWeekIdx_ = 1;
    int puzzleOfTheWeekSize_ = 20;
    std::string createYourOwnId_ = category::kCreateYourOwn;
    int createYourOwnNextIdx_ = 1;
    std::string premiumPackId_ = category::kPremiumPack;
    int premiumPackSize_ = 25;
    int normalPackSize_ = 15;
    std::string socialPackId_ = category::kSocialPack;
    int socialPackSize_ = 15;
    int bgCount_ = 11;
    // The parsed catalogue (or, after a failed fetch, only its titles), by id: the texts of
    // getCategoryInfo come from these records rather than a dozen "id + key" entries each.
    std::vector<CatalogueCategory> categoryInfo_;
    std::unordered_map<std::string, std::size_t> categoryInfoIndex_;
    bool categoryInfoTitlesOnly_ = false;
    // categoryInfo_ comes from a catalogue document that parsed.
    bool catalogueKnown_ = false;
    std::vector<std::string> languageCodes_;  // every language but English
    std::string writablePath_;
    int categoryCount_ = 0;
    int thumbnailsFinished_ = 0;
    int thumbnailsPending_ = 0;
    // A category thumbnail of this fetch failed at the network level: the fetch is not complete.
    bool thumbnailFetchIncomplete_ = false;
    engine::SettingsStore* settings_;
    std::map<std::string, int> thumbnailCounts_;
    std::map<std::string, bool> thumbnailBatches_;
    std::vector<std::string> puzzleOfTheWeekCategories_;

    int skippedCategories_ = 0;
    // The catalogue in use came from this run's fetch (only then do thumbnails download).
    bool fetchedThisRun_ = false;
    bool cacheWritten_ = false;
    bool splashStartPosted_ = false;
    // Lets an HTTP answer that arrives after the instance is gone do nothing.
    std::shared_ptr<int> aliveToken_ = std::make_shared<int>(0);
};
