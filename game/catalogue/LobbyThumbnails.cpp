// Lobby: category and puzzle thumbnails of the catalogue categories.
//
// The catalogue parse and the fetch call into this file at two points: the parse asks for the
// puzzle thumbnails of a held category whose thumbnails changed (downloadPuzzleThumbnails), and
// a successful fetch asks for the category thumbnails (downloadStoreCategoryThumbnails). The
// HTTP downloads are not written yet: until they are, a stale category thumbnail is counted as
// finished straight away (one splash step each, its stored version untouched, so the next fetch
// asks again), which keeps the splash and the update schedule moving exactly as they will with
// real downloads.

#include <charconv>

#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "game/catalogue/Lobby.h"

namespace {

std::string categoryVersionKey(const std::string& id) {
    return id + "_category_thumbnail_version";
}

}  // namespace

int Lobby::getJsonThumbnailVersion(const std::string& id) const {
    const std::string text = getCategoryInfo(id, "thumbnail_version");
    int version = 0;
    std::from_chars(text.data(), text.data() + text.size(), version);
    return version;
}

int Lobby::getCurrentCategoryThumbnailVersion(const std::string& id) const {
    return settings_->getIntegerForKey(categoryVersionKey(id), 0);
}

// Up to date when the version matches and the file is there: a catalogue version of 0 equals
// the stored default, so without the file check such a category would never get a thumbnail.
bool Lobby::isCategoryThumbnailCurrent(const std::string& id, int catalogueVersion) const {
    return getCurrentCategoryThumbnailVersion(id) == catalogueVersion &&
           engine::FileUtils::shared().isFileExist(writablePath_ + id + "/" + id + ".jpg");
}

void Lobby::downloadStoreCategoryThumbnails() {
    auto finishEach = [this](const std::vector<std::string>& ids) {
        for (const std::string& id : ids) {
            if (isCategoryThumbnailCurrent(id, getJsonThumbnailVersion(id))) {
                ++thumbnailsFinished_;
                continue;
            }
            // The request for base_url + id + ".webp" (tag id/id.jpg) goes here.
            ++thumbnailsFinished_;
            sendSplashProgress();
        }
    };
    finishEach(storeCategories_);
    finishEach(collectionCategories_);
    if (thumbnailsFinished_ == categoryCount_) storeDataDownloadCompleted();
}

void Lobby::downloadPuzzleThumbnails(const std::string& id) {
    // The batch of fifteen puzzle thumbnails for id starts here.
    (void)id;
}
