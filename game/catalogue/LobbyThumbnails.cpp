// Lobby: category and puzzle thumbnails of the catalogue categories, the picture-pack flag and
// where every icon finds its thumbnail.
//
// The catalogue parse and the fetch call into this file at two points: the parse asks for the
// puzzle thumbnails of a held category whose thumbnails changed (downloadPuzzleThumbnails), and
// a successful fetch asks for the category thumbnails (downloadStoreCategoryThumbnails).
//
// Everything the server sends is untrusted: bodies are capped, a body is kept only when its
// header names a picture of thumbnail size and it then decodes, and it is written as a fresh
// JPEG (atomically) under the writable path at a name built from a validated category id, never
// from anything the server chose. Decoding and writing run on the texture cache's workers; the
// main thread reads only the header and counts the outcome.
//
// Every answer counts, so nothing waits forever: a thumbnail that fails at the network level is
// counted as done like one that cannot be decoded. A failed category thumbnail also leaves the
// catalogue due for a fetch at the next start-up, and a failed puzzle thumbnail leaves its file
// missing, so isPuzzleThumbnailsDownloaded stays false and a later batch fetches it again.

#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "game/catalogue/CategoryId.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kThumbnailConnectTimeout = 300s;
constexpr auto kThumbnailReadTimeout = 600s;
constexpr int kThumbnailJpegQuality = 90;
// Own pictures and weekly puzzles stay far below this; it keeps "%03d" names short.
constexpr int kMaxThumbnailIndex = 9999;

constexpr char kStoreUpdateTimeKey[] = "store_update_scheduled_time";

std::chrono::milliseconds& thumbnailRequestDeadline() {
    static std::chrono::milliseconds deadline = Lobby::kThumbnailRequestDeadline;
    return deadline;
}

std::string categoryVersionKey(const std::string& id) {
    return id + "_category_thumbnail_version";
}

std::string puzzleVersionKey(const std::string& id) {
    return id + "_puzzle_thumbnail_version";
}

std::string imagesDownloadedKey(const std::string& id) {
    return "puzzle_images_downloaded_" + id;
}

std::string batchKey(const std::string& id) {
    return id + "downloading_puzzle_thumbnails";
}

std::string countKey(const std::string& id) {
    return id + "total_downloaded_puzzle_thumbnails";
}

std::string threeDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

// "id/NNN.jpg", the tag of puzzle thumbnail n and its name under the writable path.
std::string puzzleThumbnailName(const std::string& id, int n) {
    return id + "/" + threeDigits(n) + ".jpg";
}

// Picture n of a category's pack, as the pack unpacks it.
std::string packPictureName(const std::string& id, int n) {
    return id + "/puzzles/" + threeDigits(n) + ".webp";
}

std::string categoryThumbnailName(const std::string& id) {
    return id + "/" + id + ".jpg";
}

// The category id before the tag's first "/", when it is one we could have sent (downloads
// never write into the directory of a category the game brings itself or of the own photos).
std::optional<std::string> tagCategory(std::string_view tag) {
    const std::size_t slash = tag.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    std::string id(tag.substr(0, slash));
    if (!isCatalogueCategoryId(id)) return std::nullopt;
    return id;
}

// The puzzle number of a tag "id/NNN.jpg" (1 to 15), or nullopt.
std::optional<int> tagPuzzleNumber(std::string_view tag, const std::string& id) {
    for (int n = 1; n <= Lobby::kPuzzleThumbnailCount; ++n)
        if (tag == puzzleThumbnailName(id, n)) return n;
    return std::nullopt;
}

bool fitsAThumbnail(int width, int height) {
    return width >= 1 && height >= 1 && width <= Lobby::kMaxThumbnailSide &&
           height <= Lobby::kMaxThumbnailSide;
}

// Keeps the body as a JPEG at `path`, decoding and writing on the texture cache's workers;
// `done` gets false when it is no picture, a picture far larger than any thumbnail (refused from
// its header, before anything is decoded), or cannot be written (an earlier good file then stays
// as it was). Only the header is read on the main thread.
void storeThumbnail(const engine::HttpResponse& response, const std::string& path,
                    std::function<void(bool stored)> done) {
    const auto size = engine::Image::readSize(response.body);
    if (!size || !fitsAThumbnail(size->width, size->height)) {
        done(false);
        return;
    }
    engine::TextureCache::shared().decodeAsync(
        response.body,
        [path](const engine::Image& image) {
            return fitsAThumbnail(image.width(), image.height()) &&
                   image.saveJpeg(path, kThumbnailJpegQuality);
        },
        std::move(done));
}

}  // namespace

void Lobby::setThumbnailRequestDeadlineForTesting(std::chrono::milliseconds deadline) {
    thumbnailRequestDeadline() = deadline;
}

// ---- versions and flags

int Lobby::getJsonThumbnailVersion(const std::string& id) const {
    const std::string text = getCategoryInfo(id, "thumbnail_version");
    int version = 0;
    std::from_chars(text.data(), text.data() + text.size(), version);
    return version;
}

int Lobby::getCurrentCategoryThumbnailVersion(const std::string& id) const {
    return settings_->getIntegerForKey(categoryVersionKey(id), 0);
}

int Lobby::getCurrentPuzzleThumbnailVersion(const std::string& id) const {
    return settings_->getIntegerForKey(puzzleVersionKey(id), 0);
}

void Lobby::updateCategoryThumbnailVersion(const std::string& id) {
    if (!isValidCategoryId(id)) return;
    const int version = getJsonThumbnailVersion(id);
    if (getCurrentCategoryThumbnailVersion(id) == version) return;
    settings_->setIntegerForKey(categoryVersionKey(id), version);
    settings_->flush();
}

void Lobby::updatePuzzleThumbnailVersion(const std::string& id) {
    if (!isValidCategoryId(id)) return;
    const int version = getJsonThumbnailVersion(id);
    if (getCurrentPuzzleThumbnailVersion(id) == version) return;
    settings_->setIntegerForKey(puzzleVersionKey(id), version);
    settings_->flush();
}

bool Lobby::arePuzzlePicturesOnDisk(const std::string& id) const {
    if (!isCatalogueCategoryId(id)) return false;
    const auto& files = engine::FileUtils::shared();
    for (int n = 1; n <= normalPackSize_; ++n)
        if (!files.isFileExist(writablePath_ + packPictureName(id, n))) return false;
    return true;
}

// The flag alone is not believed: one set by a run that marked the pack without its pictures
// (or pictures removed since) must let the download scene fetch them again.
bool Lobby::isPuzzleImagesDownloaded(const std::string& id) const {
    return settings_->getBoolForKey(imagesDownloadedKey(id), false) && arePuzzlePicturesOnDisk(id);
}

bool Lobby::setPuzzleImagesDownloaded(const std::string& id) {
    if (!arePuzzlePicturesOnDisk(id)) return false;
    if (settings_->getBoolForKey(imagesDownloadedKey(id), false)) return true;
    settings_->setBoolForKey(imagesDownloadedKey(id), true);
    settings_->flush();
    return true;
}

void Lobby::resetThumbnail(const std::string& id) {
    if (!isValidCategoryId(id)) return;
    // Icons ask on every build; only a change is worth a durable commit.
    bool changed = false;
    for (const std::string& key : {categoryVersionKey(id), puzzleVersionKey(id)}) {
        if (settings_->getIntegerForKey(key, 0) == 0) continue;
        settings_->setIntegerForKey(key, 0);
        changed = true;
    }
    if (settings_->getDoubleForKey(kStoreUpdateTimeKey, 0) != 0) {
        settings_->setDoubleForKey(kStoreUpdateTimeKey, 0);
        changed = true;
    }
    if (changed) settings_->flush();
}

// ---- where a thumbnail is

std::string Lobby::getThumbnailUrl(const std::string& id, int index) {
    if (!isValidCategoryId(id) || index < 0 || index > kMaxThumbnailIndex)
        return kPlaceholderThumbnail;
    const bool shippedCategory =
        id == premiumPackId_ || MyCollection::sharedCollection()->isCategoryBundled(id);
    std::string path;
    if (index == 0) {
        if (shippedCategory)
            path = "puzzles/" + id + "/thumbnails/" + id + ".webp";
        else if (id == createYourOwnId_)
            path = writablePath_ + id + "/" + threeDigits(createYourOwnNextIdx_ - 1) + ".jpg";
        else
            path = writablePath_ + categoryThumbnailName(id);
    } else if (shippedCategory || id == puzzleOfTheWeekId_) {
        path = "puzzles/" + id + "/thumbnails/" + threeDigits(index) + ".webp";
    } else {
        path = writablePath_ + id + "/" + threeDigits(index) + ".jpg";
    }
    if (engine::FileUtils::shared().isFileExist(path)) return path;
    // No fetch brings the thumbnail of a category the catalogue no longer lists; asking for an
    // early one would only refetch the catalogue at every start-up.
    if (!isCategoryWithdrawn(id)) resetThumbnail(id);
    return kPlaceholderThumbnail;
}

// ---- requests

void Lobby::sendThumbnailRequest(const std::string& url, const std::string& tag,
                                 ThumbnailHandler handler) {
    engine::HttpRequest request;
    request.url = url;
    request.tag = tag;
    request.connectTimeout = kThumbnailConnectTimeout;
    request.readTimeout = kThumbnailReadTimeout;
    request.totalTimeout = thumbnailRequestDeadline();
    request.maxBodyBytes = kMaxThumbnailBytes;
    request.callback = [this, handler, alive = std::weak_ptr<int>(aliveToken_)](
                           engine::HttpClient& client, const engine::HttpResponse& response) {
        if (alive.lock()) (this->*handler)(client, response);
    };
    auto& client = engine::HttpClient::shared();
    if (client.send(std::move(request))) return;
    // The client is shut down: answer as a failed transfer so the count still moves.
    engine::HttpResponse failed;
    failed.tag = tag;
    failed.url = url;
    failed.error = "client shut down";
    (this->*handler)(client, failed);
}

// ---- category thumbnails

// Up to date when the version matches and the file is there: a catalogue version of 0 equals
// the stored default, so without the file check such a category would never get a thumbnail.
bool Lobby::isCategoryThumbnailCurrent(const std::string& id, int catalogueVersion) const {
    return getCurrentCategoryThumbnailVersion(id) == catalogueVersion &&
           engine::FileUtils::shared().isFileExist(writablePath_ + categoryThumbnailName(id));
}

void Lobby::downloadStoreCategoryThumbnails() {
    thumbnailFetchIncomplete_ = false;
    // Copies: an answer delivered synchronously must not see the lists change under the loop.
    std::vector<std::string> ids = storeCategories_;
    ids.insert(ids.end(), collectionCategories_.begin(), collectionCategories_.end());
    for (const std::string& id : ids) {
        if (isCategoryThumbnailCurrent(id, getJsonThumbnailVersion(id))) {
            ++thumbnailsFinished_;
            continue;
        }
        downloadStoreCategoryThumbnailWithUrl(getCategoryInfo(id, "base_url") + id + ".webp",
                                              categoryThumbnailName(id));
    }
    if (thumbnailsFinished_ == categoryCount_) storeDataDownloadCompleted();
}

void Lobby::downloadStoreCategoryThumbnailWithUrl(const std::string& url, const std::string& tag) {
    sendThumbnailRequest(url, tag, &Lobby::onStoreThumbnailDownloadCompleted);
}

void Lobby::onStoreThumbnailDownloadCompleted(engine::HttpClient&,
                                              const engine::HttpResponse& response) {
    const auto id = tagCategory(response.tag);
    if (!id || response.tag != categoryThumbnailName(*id)) return;
    if (!response.succeeded) {
        finishCategoryThumbnail(*id, false);
        return;
    }
    const auto afterStoring = [this, alive = std::weak_ptr<int>(aliveToken_), id = *id,
                               tag = response.tag, url = response.url](bool stored) {
        if (!alive.lock()) return;
        if (!stored) {
            const std::string base2 = getCategoryInfo(id, "base_url2");
            const std::string retry = base2 + id + ".webp";
            if (!base2.empty() && retry != url) {
                downloadStoreCategoryThumbnailWithUrl(retry, tag);
                return;
            }
        }
        // Two undecodable answers count as done too: the icon shows the placeholder, whose
        // lookup resets the versions for the next start-up.
        finishCategoryThumbnail(id, true);
    };
    if (!engine::FileUtils::shared().createDirectory(writablePath_ + *id)) {
        afterStoring(false);
        return;
    }
    storeThumbnail(response, writablePath_ + response.tag, afterStoring);
}

void Lobby::finishCategoryThumbnail(const std::string& id, bool answered) {
    ++thumbnailsFinished_;
    sendSplashProgress();
    if (answered)
        updateCategoryThumbnailVersion(id);
    else
        thumbnailFetchIncomplete_ = true;
    if (thumbnailsFinished_ != categoryCount_) return;
    storeDataDownloadCompleted();
    // A thumbnail lost to the network: the catalogue is usable, but the next start-up must
    // fetch again rather than wait out the two-hour schedule.
    if (thumbnailFetchIncomplete_) {
        settings_->setDoubleForKey(kStoreUpdateTimeKey, 0);
        settings_->flush();
    }
}

// ---- puzzle thumbnails

bool Lobby::isPuzzleThumbnailsDownloading(const std::string& id) const {
    const auto it = thumbnailBatches_.find(batchKey(id));
    return it != thumbnailBatches_.end() && it->second;
}

void Lobby::setPuzzleThumbnailsDownloading(const std::string& id, bool downloading) {
    if (downloading)
        thumbnailBatches_[batchKey(id)] = true;
    else
        thumbnailBatches_.erase(batchKey(id));
}

bool Lobby::isPuzzleThumbnailsDownloaded(const std::string& id) const {
    if (!isCatalogueCategoryId(id) ||
        getCurrentPuzzleThumbnailVersion(id) != getJsonThumbnailVersion(id))
        return false;
    // Version 0 is also the stored default: only the files tell whether they were ever fetched.
    const auto& files = engine::FileUtils::shared();
    for (int n = 1; n <= kPuzzleThumbnailCount; ++n)
        if (!files.isFileExist(writablePath_ + puzzleThumbnailName(id, n))) return false;
    return true;
}

void Lobby::downloadPuzzleThumbnails(const std::string& id) {
    if (!isCatalogueCategoryId(id) || isPuzzleThumbnailsDownloading(id)) return;
    const std::string base = getCategoryInfo(id, "base_url");
    // Not a category of the loaded catalogue: there is nowhere to fetch from.
    if (base.empty()) return;
    setPuzzleThumbnailsDownloading(id, true);
    thumbnailCounts_.erase(countKey(id));
    for (int n = 1; n <= kPuzzleThumbnailCount; ++n)
        downloadPuzzleThumbnailWithUrl(base + threeDigits(n) + ".webp", puzzleThumbnailName(id, n));
}

void Lobby::downloadPuzzleThumbnailWithUrl(const std::string& url, const std::string& tag) {
    sendThumbnailRequest(url, tag, &Lobby::onPuzzleThumbnailDownloadCompleted);
}

void Lobby::onPuzzleThumbnailDownloadCompleted(engine::HttpClient&,
                                               const engine::HttpResponse& response) {
    const auto id = tagCategory(response.tag);
    if (!id) return;
    const auto number = tagPuzzleNumber(response.tag, *id);
    if (!number || !isPuzzleThumbnailsDownloading(*id)) return;
    if (!response.succeeded) {
        incrPuzzleThumbnailDownloadedCount(*id);
        return;
    }
    const auto afterStoring = [this, alive = std::weak_ptr<int>(aliveToken_), id = *id, n = *number,
                               tag = response.tag, url = response.url](bool stored) {
        if (!alive.lock() || !isPuzzleThumbnailsDownloading(id)) return;
        if (!stored) {
            const std::string base2 = getCategoryInfo(id, "base_url2");
            const std::string retry = base2 + threeDigits(n) + ".webp";
            if (!base2.empty() && retry != url) {
                downloadPuzzleThumbnailWithUrl(retry, tag);
                return;
            }
        }
        incrPuzzleThumbnailDownloadedCount(id);
    };
    if (!engine::FileUtils::shared().createDirectory(writablePath_ + *id)) {
        afterStoring(false);
        return;
    }
    storeThumbnail(response, writablePath_ + response.tag, afterStoring);
}

void Lobby::incrPuzzleThumbnailDownloadedCount(const std::string& id) {
    const std::string key = countKey(id);
    const auto it = thumbnailCounts_.find(key);
    const int count = (it == thumbnailCounts_.end() ? 0 : it->second) + 1;
    if (count >= kPuzzleThumbnailCount) {
        updatePuzzleThumbnailVersion(id);
        setPuzzleThumbnailsDownloading(id, false);
        thumbnailCounts_.erase(key);
    } else {
        thumbnailCounts_[key] = count;
    }
    // Listeners copy the text during the dispatch.
    const std::string payload = id + "/" + std::to_string(count);
    engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(
        kCarouselDataAvailableNotification, const_cast<char*>(payload.c_str()));
}
