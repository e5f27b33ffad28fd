#pragma once

// The player's collection of picture categories: the two built-in ones ("free_pack",
// "social_pack") followed by the catalogue categories fetched from the store, in the order they
// were fetched. Kept in the settings store; it only ever grows. One instance for the process,
// created on first use by MyCollection::sharedCollection(). Main thread only.

#include <string>
#include <vector>

namespace engine {
class SettingsStore;
}

class MyCollection {
  public:
    // Far more than any catalogue offers; a damaged stored total cannot make start-up read
    // millions of keys.
    static constexpr int kMaxCategories = 4096;

    static MyCollection* sharedCollection();
    virtual ~MyCollection() = default;

    virtual int getTotalCategories() const { return totalCategories_; }
    std::vector<std::string> getAllCategories() const { return categories_; }
    // The built-in id for index 0 and 1, otherwise the stored id (empty when absent or not a
    // usable catalogue id).
    std::string getCategoryId(int index) const;
    bool isCategoryBundled(const std::string& id) const;
    // A fetched catalogue category: in the collection and not built in.
    bool isCategoryPurchased(const std::string& id) const;
    // Appends a fetched catalogue category and stores it; ids that are reserved (built in,
    // premium, weekly, own photos), invalid or already held change nothing.
    void addNewCategory(const std::string& id);
    int getActivePuzzlesCount() const;

    // Drops the instance so that the next sharedCollection() reads the store again (tests only).
    static void resetForTesting();

  private:
    MyCollection();
    void init() {}

    int totalCategories_ = 0;
    engine::SettingsStore* settings_;
    std::vector<std::string> categories_;
    std::vector<std::string> builtInCategories_;
};
