#include "game/catalogue/MyCollection.h"

#include <algorithm>
#include <memory>

#include "engine/io/SettingsStore.h"
#include "game/catalogue/CategoryId.h"

namespace {

constexpr char kTotalKey[] = "total_category_collection";
constexpr char kActivePuzzlesKey[] = "active_puzzles_count";
using category::kFreePack;
using category::kSocialPack;

std::string entryKey(int index) {
    return "category_collection_" + std::to_string(index);
}

std::unique_ptr<MyCollection>& instanceSlot() {
    static std::unique_ptr<MyCollection> instance;
    return instance;
}

}  // namespace

MyCollection* MyCollection::sharedCollection() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new MyCollection());
        slot->init();
    }
    return slot.get();
}

void MyCollection::resetForTesting() {
    instanceSlot().reset();
}

MyCollection::MyCollection()
    : settings_(&engine::SettingsStore::shared()), builtInCategories_{kFreePack, kSocialPack} {
    const int builtIn = static_cast<int>(builtInCategories_.size());
    totalCategories_ =
        std::clamp(settings_->getIntegerForKey(kTotalKey, builtIn), builtIn, kMaxCategories);
    categories_ = builtInCategories_;
    for (int i = builtIn; i < totalCategories_; ++i) {
        std::string id = settings_->getStringForKey(entryKey(i), kFreePack);
        // A damaged entry must not become a path or a key, nor a fetched category take the name
        // of one the game brings itself; it reads like a missing one.
        categories_.push_back(isCatalogueCategoryId(id) ? std::move(id) : std::string(kFreePack));
    }
}

std::string MyCollection::getCategoryId(int index) const {
    if (index >= 0 && index < static_cast<int>(builtInCategories_.size()))
        return builtInCategories_[index];
    if (index < 0) return {};
    // A damaged entry reads like a missing one here too, so no screen lists it.
    std::string id = settings_->getStringForKey(entryKey(index), std::string());
    return isCatalogueCategoryId(id) ? id : std::string();
}

bool MyCollection::isCategoryBundled(const std::string& id) const {
    return std::find(builtInCategories_.begin(), builtInCategories_.end(), id) !=
           builtInCategories_.end();
}

bool MyCollection::isCategoryPurchased(const std::string& id) const {
    return !isCategoryBundled(id) &&
           std::find(categories_.begin(), categories_.end(), id) != categories_.end();
}

void MyCollection::addNewCategory(const std::string& id) {
    if (isCategoryPurchased(id) || !isCatalogueCategoryId(id)) return;
    if (totalCategories_ >= kMaxCategories) return;
    // The entry and the total that makes it visible go together.
    engine::SettingsStore::Transaction add(*settings_);
    settings_->setStringForKey(entryKey(totalCategories_), id);
    ++totalCategories_;
    settings_->setIntegerForKey(kTotalKey, totalCategories_);
    add.commit();
    categories_.push_back(id);
}

int MyCollection::getActivePuzzlesCount() const {
    return settings_->getIntegerForKey(kActivePuzzlesKey, 0);
}
