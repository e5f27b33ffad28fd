#include "game/catalogue/Lobby.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/event/EventDispatcher.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Director.h"
#include "engine/platform/MessageBox.h"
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
    for (int i = 1; i < game->getTotalLanguages(); ++i)
        codes.push_back(game->getLanguageCode(i));
    return codes;
}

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

void Lobby::resetForTesting() {
    instanceSlot().reset();
}

Lobby::Lobby()
    : writablePath_(engine::FileUtils::shared().writablePath()),
      settings_(&engine::SettingsStore::shared()) {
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
    const auto it = categoryInfo_.find(id + key);
    return it != categoryInfo_.end() ? it->second : std::string();
}

bool Lobby::isNew(const std::string& id) const {
    return contains(newCategories_, id);
}

void Lobby::setCategorySeen(const std::string& id) {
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

void Lobby::removeStoreCategory(const std::string& id) {
    removeFrom(carouselCategories_, id);
    removeFrom(newCategories_, id);
    removeFrom(storeCategories_, id);
    if (!contains(collectionCategories_, id)) collectionCategories_.push_back(id);
}

// ---- update schedule

bool Lobby::isUpdateNeededInStore() const {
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
    request.callback = [this, alive = std::weak_ptr<int>(aliveToken_)](
                           engine::HttpClient& client, const engine::HttpResponse& response) {
        if (alive.lock()) onStoreJsonDownloadCompleted(client, response);
    };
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
    cacheWritten_ = engine::FileUtils::shared().writeFileAtomically(
        writablePath_ + kStoreCacheFile, std::span<const std::uint8_t>(response.body));
    fetchedThisRun_ = true;
    adoptCatalogue(std::move(parsed));
    downloadStoreCategoryThumbnails();
}

void Lobby::goOffline() {
    const MivoGame* game = MivoGame::sharedGame();
    engine::showMessageBox(game->getLocalizedString("no_internet_msg1"),
                           game->getLocalizedString("no_internet"));
    internetAvailable_ = false;
    loadCategoryTitles();
    thumbnailsPending_ = 0;
    startSplashProgressTimer();
}

// ---- cached copy and parse

void Lobby::loadSavedStoreData() {
    storeDataAvailable_ = true;
    if (!loadCategoriesJson()) {
        // Missing or damaged: this run goes on without a catalogue, the next one fetches.
        settings_->setDoubleForKey(kStoreUpdateTimeKey, 0);
        settings_->flush();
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
    const std::string root = ContentServer::baseUrl();
    return parseCatalogue(text, otherLanguageCodes(), [&root](const std::string& base) {
        return ContentServer::resolve(base, root);
    });
}

bool Lobby::adoptCatalogue(CatalogueParseResult parsed) {
    skippedCategories_ = parsed.skipped;
    if (!parsed.parsed) return false;
    internetAvailable_ = true;
    catalogue_ = std::move(parsed.categories);
    categoryCount_ = static_cast<int>(catalogue_.size());
    loadCategoryDictinary();
    return true;
}

void Lobby::storeCategoryTitles(const CatalogueCategory& category) {
    const std::vector<std::string> codes = otherLanguageCodes();
    categoryInfo_[category.id + "short_name_en"] = category.shortName;
    for (std::size_t i = 0; i < codes.size() && i < category.localizedTitles.size(); ++i)
        categoryInfo_[category.id + "short_name_" + codes[i]] = category.localizedTitles[i];
    categoryInfo_[category.id + "name"] = category.name;
}

void Lobby::loadCategoryDictinary() {
    // A reload replaces what an earlier one filled in.
    carouselCategories_.clear();
    newCategories_.clear();
    storeCategories_.clear();
    collectionCategories_.clear();
    categoryInfo_.clear();
    thumbnailsPending_ = 0;

    const MyCollection* collection = MyCollection::sharedCollection();
    for (const CatalogueCategory& category : catalogue_) {
        const std::string& id = category.id;
        storeCategoryTitles(category);
        categoryInfo_[id + "base_url"] = category.baseUrl;
        categoryInfo_[id + "base_url2"] = category.baseUrl2;
        categoryInfo_[id + "thumbnail_version"] = std::to_string(category.thumbnailVersion);

        const bool held = collection->isCategoryPurchased(id);
        if (held) {
            collectionCategories_.push_back(id);
        } else {
            storeCategories_.push_back(id);
            if (category.carousel) carouselCategories_.push_back(id);
            if (category.isNew) newCategories_.push_back(id);
        }

        if (!isCategoryThumbnailCurrent(id)) {
            ++thumbnailsPending_;
            if (held) downloadPuzzleThumbnails(id);
        }
    }
    startSplashProgressTimer();
}

void Lobby::loadCategoryTitles() {
    const auto text = readStoreCache();
    if (!text) return;
    CatalogueParseResult parsed = parseCatalogueText(*text);
    for (const CatalogueCategory& category : parsed.categories)
        storeCategoryTitles(category);
}

// ---- splash events

void Lobby::startSplashProgressTimer() {
    if (splashStartPosted_) return;
    splashStartPosted_ = true;
    // Only a fetch downloads thumbnails; announcing any on the cached path would leave the
    // splash waiting for steps that never come.
    postEvent(kSplashProgressStartNotification, fetchedThisRun_ ? thumbnailsPending_ : 0);
}

void Lobby::sendSplashProgress() {
    postEvent(kSplashProgressNotification, 0);
}
