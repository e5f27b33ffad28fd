// A catalogue that offers categories under the names of the game's own ones: none of them is
// taken in, and nothing downloads into their directories, above all not over the player's
// photos.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/net/HttpClient.h"
#include "game/catalogue/CategoryId.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "tests/game/downloads/DownloadsWorld.h"

namespace {

// The sample document with a copy of the "mosaics" element under each reserved id, so every
// one of them points at real pictures on the server.
std::string documentOfferingReservedIds(const std::string& sample) {
    rapidjson::Document doc;
    doc.Parse(sample.c_str());
    rapidjson::Value model;
    for (auto& element : doc.GetArray())
        if (std::string(element["id"].GetString()) == "mosaics")
            model.CopyFrom(element, doc.GetAllocator());
    for (const std::string_view id : kReservedCategoryIds) {
        rapidjson::Value copy(model, doc.GetAllocator());
        copy["id"].SetString(id.data(), static_cast<rapidjson::SizeType>(id.size()),
                             doc.GetAllocator());
        doc.PushBack(copy, doc.GetAllocator());
    }
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    doc.Accept(writer);
    return out.GetString();
}

TEST(ReservedIds, ACatalogueOfferingThemWritesNothingOverThePlayersPhotos) {
    CatalogueWorld world;
    world.startServer();
    world.replace(world.storePath(),
                  {200, documentOfferingReservedIds(world.sampleStoreDocument())});
    const std::string own = world.env().writablePath() + "create_your_own/";
    std::filesystem::create_directories(own);
    std::ofstream(own + "001.jpg") << "the player's photo";

    Lobby* lobby = launchAndSettle(world);
    ASSERT_TRUE(lobby);
    EXPECT_EQ(lobby->getAllCategories(), sampleCategoryIds());
    EXPECT_EQ(lobby->getSkippedCategoryCount(), 5);
    EXPECT_EQ(world.startPayloads, std::vector<long>{10});

    MyCollection* collection = MyCollection::sharedCollection();
    for (const std::string_view reserved : kReservedCategoryIds) {
        const std::string id(reserved);
        collection->addNewCategory(id);
        EXPECT_FALSE(collection->isCategoryPurchased(id)) << id;
        EXPECT_EQ(lobby->getCategoryInfo(id, "base_url"), "") << id;
        lobby->downloadPuzzleThumbnails(id);
        EXPECT_FALSE(lobby->isPuzzleThumbnailsDownloading(id)) << id;
        EXPECT_FALSE(lobby->isPuzzleThumbnailsDownloaded(id)) << id;
    }
    EXPECT_EQ(collection->getTotalCategories(), 2);
    EXPECT_EQ(engine::HttpClient::shared().pendingCount(), 0u);

    EXPECT_EQ(readFile(own + "001.jpg"), "the player's photo");
    std::vector<std::string> ownFiles;
    for (const auto& entry : std::filesystem::directory_iterator(own))
        ownFiles.push_back(entry.path().filename().string());
    EXPECT_EQ(ownFiles, std::vector<std::string>{"001.jpg"});
    for (const char* shipped : {"free_pack", "social_pack", "premium_pack", "puzzle_of_the_week"})
        EXPECT_FALSE(std::filesystem::exists(world.env().writablePath() + shipped)) << shipped;
}

}  // namespace
