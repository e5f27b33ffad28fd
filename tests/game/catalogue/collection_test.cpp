// The collection in the settings store, the create-your-own numbering and the seen marks.

#include <gtest/gtest.h>

#include "engine/io/SettingsStore.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "tests/support/CatalogueWorld.h"

namespace {

using Ids = std::vector<std::string>;

engine::SettingsStore& store() {
    return engine::SettingsStore::shared();
}

// Drops the shared collection so that the next access builds it again from the settings store, as
// a new launch would. Callers must go on with the returned pointer and not the one they held
// before.
MyCollection* relaunchCollection() {
    MyCollection::resetForTesting();
    return MyCollection::sharedCollection();
}

TEST(MyCollection, GrowsByFetchedCategoriesAndKeepsTheirOrderAcrossLaunches) {
    CatalogueWorld world;
    MyCollection* collection = MyCollection::sharedCollection();
    EXPECT_EQ(collection->getAllCategories(), (Ids{"free_pack", "social_pack"}));
    EXPECT_EQ(collection->getTotalCategories(), 2);
    // The two built-in packs are implied and not written; the total is first stored when a
    // category is added.
    EXPECT_FALSE(store().hasKey("total_category_collection"));
    // Bundled and purchased exclude each other: the built-in packs are held but don't count as
    // purchased.
    EXPECT_FALSE(collection->isCategoryPurchased("social_pack"));
    EXPECT_FALSE(collection->isCategoryPurchased("free_pack"));
    EXPECT_TRUE(collection->isCategoryBundled("social_pack"));

    collection->addNewCategory("mosaics");
    // Indexes 0 and 1 belong to the built-in packs, so the first fetched category gets 2. The
    // stored total includes those two: 2 + 1 = 3.
    EXPECT_EQ(store().getStringForKey("category_collection_2"), "mosaics");
    EXPECT_EQ(store().getIntegerForKey("total_category_collection"), 3);
    // Adding a held category again changes nothing, so callers needn't check first.
    collection->addNewCategory("mosaics");
    EXPECT_EQ(collection->getTotalCategories(), 3);
    collection->addNewCategory("ocean_life");
    // Reserved, hostile and empty ids never enter the collection.
    for (const char* refused : {"free_pack", "social_pack", "premium_pack", "puzzle_of_the_week",
                                "create_your_own", "../x", "", "a/b"})
        collection->addNewCategory(refused);
    // Two built-in packs plus mosaics and ocean_life; none of the eight refused ids took a place.
    EXPECT_EQ(collection->getTotalCategories(), 4);
    EXPECT_TRUE(collection->isCategoryPurchased("mosaics"));

    collection = relaunchCollection();
    EXPECT_EQ(collection->getAllCategories(),
              (Ids{"free_pack", "social_pack", "mosaics", "ocean_life"}));
    EXPECT_EQ(collection->getCategoryId(3), "ocean_life");
    EXPECT_EQ(collection->getCategoryId(0), "free_pack");
    // An index outside the list gives an empty id, both past the end and below zero.
    EXPECT_EQ(collection->getCategoryId(9), "");
    EXPECT_EQ(collection->getCategoryId(-1), "");
}

TEST(MyCollection, DamagedStoredEntriesReadSafely) {
    CatalogueWorld world;
    store().setStringForKey("category_collection_2", "mosaics");
    store().setStringForKey("category_collection_3", "../../etc");
    // index 4 missing: a gap
    store().setStringForKey("category_collection_5", "create_your_own");
    // A total of 6 covers indexes 0 to 5, so the gap at 4 lies inside the range that is read.
    store().setIntegerForKey("total_category_collection", 6);
    store().flush();
    MyCollection* collection = relaunchCollection();
    // Each unusable entry is filled with free_pack instead of being dropped, so the list keeps its
    // six places and later entries keep their index.
    EXPECT_EQ(collection->getAllCategories(),
              (Ids{"free_pack", "social_pack", "mosaics", "free_pack", "free_pack", "free_pack"}));
    // Read one by one (as category browsing lists them), a damaged entry is a missing one too.
    EXPECT_EQ(collection->getCategoryId(2), "mosaics");
    for (const int index : {3, 4, 5})
        EXPECT_EQ(collection->getCategoryId(index), "") << index;
    EXPECT_FALSE(collection->isCategoryPurchased("create_your_own"));

    // Totals below the two built-in packs are raised and absurdly large ones cut to the maximum.
    // The list must have as many entries as the count says, because callers may walk it by index.
    for (const int total : {-3, 0, 1'000'000'000}) {
        store().setIntegerForKey("total_category_collection", total);
        store().flush();
        collection = relaunchCollection();
        EXPECT_GE(collection->getTotalCategories(), 2);
        EXPECT_LE(collection->getTotalCategories(), MyCollection::kMaxCategories);
        EXPECT_EQ(collection->getAllCategories().size(),
                  static_cast<std::size_t>(collection->getTotalCategories()));
    }
}

TEST(CreateYourOwn, NumbersOnlyRiseAndDeletingCountsOnce) {
    CatalogueWorld world;
    Lobby* lobby = world.launch();
    EXPECT_EQ(lobby->getCreateYourOwnNextIdx(), 1);
    EXPECT_EQ(lobby->getTotalCYOPuzzles(), 0);
    // Three puzzles are made, numbered 1 to 3, and the next number becomes 4.
    for (int i = 0; i < 3; ++i)
        lobby->incrCreateYourIdx();
    // The number isn't given out again: next stays 4, and the total is 4 - 1 made, less 1 deleted,
    // so 2.
    lobby->setPuzzleDeleted(2);
    EXPECT_EQ(lobby->getCreateYourOwnNextIdx(), 4);
    EXPECT_EQ(lobby->getTotalCYOPuzzles(), 2);
    EXPECT_TRUE(lobby->isPuzzleDeleted(2));
    EXPECT_FALSE(lobby->isPuzzleDeleted(1));
    EXPECT_TRUE(store().getBoolForKey("puzzle_deleted_create_your_own_2"));

    // Deleting again, or a puzzle never made, leaves the count alone.
    for (const int index : {2, 0, 4, 99, -1})
        lobby->setPuzzleDeleted(index);
    EXPECT_EQ(lobby->getTotalCYOPuzzles(), 2);

    // The total after a restart still leaves out the deleted puzzle, so the deletion marks must be
    // read back and not just the number.
    lobby = world.launch();
    EXPECT_EQ(lobby->getCreateYourOwnNextIdx(), 4);
    EXPECT_EQ(lobby->getTotalCYOPuzzles(), 2);
    lobby->incrCreateYourIdx();
    EXPECT_EQ(lobby->getCreateYourOwnNextIdx(), 5);
    EXPECT_EQ(lobby->getTotalCYOPuzzles(), 3);
}

// The premium pack isn't part of the collection, so its mark is required separately, beside those
// of every held category.
TEST(SeenMarks, NewCategoriesAreSeenOnceThePremiumPackAndTheWholeCollectionAre) {
    CatalogueWorld world;
    MyCollection::sharedCollection()->addNewCategory("mosaics");
    Lobby* lobby = world.launch();
    EXPECT_FALSE(lobby->isNewCategoriesSeen());
    // After each of these at least mosaics is still unseen, so the answer must stay false until
    // the last mark.
    for (const char* id : {"premium_pack", "free_pack", "social_pack"}) {
        lobby->setCategorySeen(id);
        EXPECT_FALSE(lobby->isNewCategoriesSeen()) << "after " << id;
    }
    lobby->setCategorySeen("mosaics");
    EXPECT_TRUE(lobby->isNewCategoriesSeen());
    EXPECT_TRUE(store().getBoolForKey("category_seen_mosaics"));

    // The answer follows the collection as it is now: one more held category, not yet seen, turns
    // it back to false without a launch.
    MyCollection::sharedCollection()->addNewCategory("ocean_life");
    EXPECT_FALSE(lobby->isNewCategoriesSeen());
}

}  // namespace
