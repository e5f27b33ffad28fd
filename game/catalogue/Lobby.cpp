/*
 * Runs the catalogue side of start-up. Creating the instance calls init, which sets the weekly
 * puzzle and then either requests the store document or reads the cached copy, depending on the
 * stored update time. Both routes parse the text the same way and meet in adoptCatalogue, which
 * indexes the categories by id and sorts them into the lists. A failed fetch goes to goOffline
 * instead, which recovers only titles from the cache. These outcomes lead to
 * startSplashProgressTimer, whose flag lets the start event out once per instance.
 */
#include "game/catalogue/Lobby.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "game/app/MivoGame.h"
#include "game/catalogue/CategoryId.h"
#include "game/catalogue/ContentServer.h"
#include "game/catalogue/MyCollection.h"

namespace {

constexpr char kStoreUpdateTimeKey[] = "store_update_scheduled_time";
constexpr char kCreateYourOwnIdxKey[] = "create_your_own_idx";

std::unique_ptr<Lobby>& instanceSlot() {
    static std::unique_ptr<Lobby> instance;
    return instance;
}

// A changeable copy of the constant, so tests can shorten it; the 25 seconds convert to 25000
// milliseconds.
std::chrono::milliseconds& storeRequestDeadline() {
    static std::chrono::milliseconds deadline = Lobby::kStoreRequestDeadline;
    return deadline;
}

void removeFrom(std::vector<std::string>& list, const std::string& id) {
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

bool contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Every language but English, whose title is the plain "short_name" member.
std::vector<std::string> otherLanguageCodes() {
    const MivoGame* game = MivoGame::sharedGame();
    std::vector<std::string> codes;
    // Index 0 is English and is left out. The order matters: getCategoryInfo pairs these codes
    // with a record's localizedTitles by position.
    for (int i = 1; i < game->getTotalLanguages(); ++i)
        codes.push_back(game->getLanguageCode(i));
    return codes;
}

// The number travels as the pointer value itself: a payload of 3 arrives as a pointer equal to 3,
// which a listener casts back and must not dereference.
void postEvent(const char* name, std::intptr_t payload) {
    engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(
        name, reinterpret_cast<void*>(payload));
}

}  // namespace

// ---- the instance

Lobby* Lobby::sharedLobby() {
    auto& slot = instanceSlot();
    if (!slot) {
        // Registered before init, so listeners reached from init find this same instance.
        slot.reset(new Lobby());
        slot->init();
    }
    return slot.get();
}

// Pointers obtained earlier from sharedLobby() dangle after this call.
void Lobby::resetForTesting() {
    instanceSlot().reset();
}

void Lobby::setStoreRequestDeadlineForTesting(std::chrono::milliseconds deadline) {
    storeRequestDeadline() = deadline;
}

Lobby::Lobby()
    : writablePath_(engine::FileUtils::shared().writablePath()),
      settings_(&engine::SettingsStore::shared()) {
    // Filled before init runs, because parsing a catalogue needs the codes.
    languageCodes_ = otherLanguageCodes();
    // A stored 0 or negative number becomes 1. This also keeps "next index - 1", the upper bound
    // used by getTotalCYOPuzzles, from going below 0.
    createYourOwnNextIdx_ = std::max(1, settings_->getIntegerForKey(kCreateYourOwnIdxKey, 1));
}

Lobby::~Lobby() = default;

bool Lobby::init() {
    loadPuzzleOfTheWeek();
    if (isUpdateNeededInStore())
        downloadStoreData();
    else
        loadSavedStoreData();
    return true;
}

// ---- texts and lists

std::string Lobby::getCategoryInfo(const std::string& id, const std::string& key) const {
    const auto it = categoryInfoIndex_.find(id);
    if (it == categoryInfoIndex_.end()) return {};
    const CatalogueCategory& c = categoryInfo_[it->second];
    if (key == "short_name_en") return c.shortName;
    if (key == "name") return c.name;
    constexpr std::string_view kTitlePrefix = "short_name_";
    // For "short_name_fr" the code is "fr"; if that is languageCodes_[2], the answer is
    // localizedTitles[2]. The second bound in the loop covers a record with fewer titles than
    // there are languages.
    if (key.starts_with(kTitlePrefix)) {
        const std::string_view code = std::string_view(key).substr(kTitlePrefix.size());
        for (std::size_t i = 0; i < languageCodes_.size() && i < c.localizedTitles.size(); ++i)
            if (languageCodes_[i] == code) return c.localizedTitles[i];
        return {};
    }
    // Titles are answered above this line, addresses and versions below it. After a failed fetch
    // the latter stay empty, so callers get no download address from the old copy.
    if (categoryInfoTitlesOnly_) return {};
    if (key == "base_url") return c.baseUrl;
    if (key == "base_url2") return c.baseUrl2;
    if (key == "thumbnail_version") return std::to_string(c.thumbnailVersion);
    return {};
}

bool Lobby::isCategoryWithdrawn(const std::string& id) const {
    return catalogueKnown_ && isCatalogueCategoryId(id) && !categoryInfoIndex_.contains(id);
}

bool Lobby::isNew(const std::string& id) const {
    return contains(newCategories_, id);
}

void Lobby::setCategorySeen(const std::string& id) {
    // The id becomes part of a settings key, so an invalid one is dropped before it can create an
    // entry.
    if (!isValidCategoryId(id)) return;
    settings_->setBoolForKey("category_seen_" + id, true);
    settings_->flush();
}

bool Lobby::isCategorySeen(const std::string& id) const {
    return settings_->getBoolForKey("category_seen_" + id, false);
}

bool Lobby::isNewCategoriesSeen() const {
    if (!isCategorySeen(premiumPackId_)) return false;
    for (const std::string& id : MyCollection::sharedCollection()->getAllCategories())
        if (!isCategorySeen(id)) return false;
    return true;
}

// Makes the same move as the held branch of loadCategoryDictinary, without a reload. Calling it
// twice for one id adds no second entry.
void Lobby::removeStoreCategory(const std::string& id) {
    removeFrom(carouselCategories_, id);
    removeFrom(newCategories_, id);
    removeFrom(storeCategories_, id);
    if (!contains(collectionCategories_, id)) collectionCategories_.push_back(id);
}

// ---- update schedule

bool Lobby::isUpdateNeededInStore() const {
    // 0 stands for "no complete fetch recorded" and forces one. With a last fetch at 10000, a
    // start at 17199 uses the cache and one at 17200 fetches again.
    const double last = settings_->getDoubleForKey(kStoreUpdateTimeKey, 0);
    const auto now = static_cast<double>(getTimeInSecNow());
    // A last fetch "in the future" means the clock was moved back: the schedule cannot be
    // trusted, and waiting for that moment could take years.
    return last == 0 || last > now || now - last >= kStoreUpdateInterval;
}

void Lobby::resetStoreUpdateTime() {
    settings_->setDoubleForKey(kStoreUpdateTimeKey, static_cast<double>(getTimeInSecNow()));
    settings_->flush();
}

// The interval starts here rather than when the document arrives, so a run that ends before this
// point does not postpone the next fetch.
void Lobby::storeDataDownloadCompleted() {
    storeDataAvailable_ = true;
    // Without a cached copy the next start-up could not load this catalogue; fetch it again.
    if (cacheWritten_) resetStoreUpdateTime();
}

// ---- fetch

void Lobby::downloadStoreData() {
    engine::HttpRequest request;
    request.url = ContentServer::baseUrl() +
                  ContentServer::storeDocumentName(MivoGame::sharedGame()->getOS());
    request.tag = kStoreJsonTag;
    request.maxBodyBytes = kMaxCatalogueBytes;
    request.totalTimeout = storeRequestDeadline();
    request.callback = [this, alive = std::weak_ptr<int>(aliveToken_)](
                           engine::HttpClient& client, const engine::HttpResponse& response) {
        if (alive.lock()) onStoreJsonDownloadCompleted(client, response);
    };
    // A request that cannot be sent takes the same route as a failed answer, so the splash still
    // gets its start event.
    if (!engine::HttpClient::shared().send(std::move(request))) goOffline();
}

void Lobby::onStoreJsonDownloadCompleted(engine::HttpClient&,
                                         const engine::HttpResponse& response) {
    if (!response.succeeded) {
        goOffline();
        return;
    }
    const std::string_view body(reinterpret_cast<const char*>(response.body.data()),
                                response.body.size());
    CatalogueParseResult parsed = parseCatalogueText(body);
    // A body that is not a catalogue must not replace a good cached copy.
    if (!parsed.parsed) {
        goOffline();
        return;
    }
    // The body is stored as received, with addresses unresolved, so a later start resolves them
    // against the content address in use then. A failed write does not stop this run; it only
    // withholds the update time.
    cacheWritten_ = engine::FileUtils::shared().writeFileAtomically(
        writablePath_ + kStoreCacheFile, std::span<const std::uint8_t>(response.body));
    // Must be set before adoptCatalogue, which posts the splash start event: with the flag still
    // false, the event would announce 0 thumbnails.
    fetchedThisRun_ = true;
    adoptCatalogue(std::move(parsed));
    downloadStoreCategoryThumbnails();
}

void Lobby::goOffline() {
    const MivoGame* game = MivoGame::sharedGame();
    engine::showMessageBox(game->getLocalizedString("no_internet_msg1"),
                           game->getLocalizedString("no_internet"));
    internetAvailable_ = false;
    // Restores the texts only; the category lists are not filled from the old copy.
    loadCategoryTitles();
    thumbnailsPending_ = 0;
    startSplashProgressTimer();
}

// ---- cached copy and parse

void Lobby::loadSavedStoreData() {
    // Set before the splash start event goes out, so a listener that asks during the dispatch
    // already sees it.
    storeDataAvailable_ = true;
    if (!loadCategoriesJson()) {
        // Missing or damaged: this run goes on without a catalogue, the next one fetches.
        settings_->setDoubleForKey(kStoreUpdateTimeKey, 0);
        settings_->flush();
        // Needed only on failure: a successful load has already posted the event through
        // loadCategoryDictinary.
        startSplashProgressTimer();
    }
}

bool Lobby::loadCategoriesJson() {
    categoryCount_ = 0;
    const auto text = readStoreCache();
    if (!text) return false;
    return adoptCatalogue(parseCatalogueText(*text));
}

std::optional<std::string> Lobby::readStoreCache() const {
    return engine::FileUtils::shared().getStringFromFile(writablePath_ + kStoreCacheFile, nullptr,
                                                         kMaxCatalogueBytes);
}

CatalogueParseResult Lobby::parseCatalogueText(std::string_view text) const {
    // Read once per document, so its categories are all resolved against the same root.
    const std::string root = ContentServer::baseUrl();
    return parseCatalogue(text, languageCodes_, [&root](const std::string& base) {
        return ContentServer::resolve(base, root);
    });
}

bool Lobby::adoptCatalogue(CatalogueParseResult parsed) {
    skippedCategories_ = parsed.skipped;
    // An unparsed result leaves the current index and lists as they were; only the skipped count
    // has changed.
    if (!parsed.parsed) return false;
    internetAvailable_ = true;
    // Comes before loadCategoryDictinary, which walks the records stored here.
    indexCategoryInfo(std::move(parsed), false);
    categoryCount_ = static_cast<int>(categoryInfo_.size());
    loadCategoryDictinary();
    return true;
}

void Lobby::indexCategoryInfo(CatalogueParseResult parsed, bool titlesOnly) {
    categoryInfo_ = std::move(parsed.categories);
    categoryInfoTitlesOnly_ = titlesOnly;
    catalogueKnown_ = parsed.parsed;
    categoryInfoIndex_.clear();
    categoryInfoIndex_.reserve(categoryInfo_.size());
    // The index holds positions in categoryInfo_, so reordering or erasing records requires
    // rebuilding it. If an id appears twice, emplace keeps the first.
    for (std::size_t i = 0; i < categoryInfo_.size(); ++i)
        categoryInfoIndex_.emplace(categoryInfo_[i].id, i);
}

void Lobby::loadCategoryDictinary() {
    // A reload replaces what an earlier one filled in.
    carouselCategories_.clear();
    newCategories_.clear();
    storeCategories_.clear();
    collectionCategories_.clear();
    thumbnailsPending_ = 0;

    const MyCollection* collection = MyCollection::sharedCollection();
    for (const CatalogueCategory& category : categoryInfo_) {
        const std::string& id = category.id;

        const bool held = collection->isCategoryPurchased(id);
        if (held) {
            collectionCategories_.push_back(id);
        } else {
            // The lists overlap: an unheld category marked both new and carousel lands in all
            // three.
            storeCategories_.push_back(id);
            if (category.carousel) carouselCategories_.push_back(id);
            if (category.isNew) newCategories_.push_back(id);
        }

        // Held and unheld categories both count as pending, but puzzle thumbnails are requested
        // here for held ones only.
        if (!isCategoryThumbnailCurrent(id, category.thumbnailVersion)) {
            ++thumbnailsPending_;
            if (held) downloadPuzzleThumbnails(id);
        }
    }
    // Posted after the loop, when the pending total is final.
    startSplashProgressTimer();
}

void Lobby::loadCategoryTitles() {
    const auto text = readStoreCache();
    if (!text) return;
    // Unlike adoptCatalogue, this replaces the index even when the text does not parse;
    // catalogueKnown_ is then false, and no category is reported as withdrawn.
    indexCategoryInfo(parseCatalogueText(*text), true);
}

// ---- splash events

void Lobby::startSplashProgressTimer() {
    if (splashStartPosted_) return;
    // Set before posting, so a listener that leads back here cannot cause a second event.
    splashStartPosted_ = true;
    // Only a fetch downloads thumbnails; announcing any on the cached path would leave the
    // splash waiting for steps that never come.
    postEvent(kSplashProgressStartNotification, fetchedThisRun_ ? thumbnailsPending_ : 0);
}

void Lobby::sendSplashProgress() {
    postEvent(kSplashProgressNotification, 0);
}
