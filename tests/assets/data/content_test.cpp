// The sample content: the catalogue documents hold every member the game reads with the right
// types, and every thumbnail and picture pack they point at is there and decodes.

#include <gtest/gtest.h>
#include <webp/decode.h>
#include <zip.h>

#include <set>

#include "DataFiles.h"

namespace {

const char* const kStoreDocuments[] = {"store_gplay.json", "store_amazon.json", "store_ios.json"};

bool validId(const std::string& id) {
    if (id.empty()) return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

// A base address relative to the content root: "dir/.../" without a scheme, a leading '/' or a
// ".." segment, so that the game can put its content address in front of it.
bool contentRelativeDirectory(const std::string& url) {
    if (url.empty() || url.back() != '/' || url.front() == '/') return false;
    if (url.find("://") != std::string::npos || url.find('\\') != std::string::npos) return false;
    return ("/" + url).find("/../") == std::string::npos;
}

// Width and height of a WebP file, or {0, 0}.
std::pair<int, int> webpSize(const std::string& bytes) {
    int w = 0, h = 0;
    if (!WebPGetInfo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &w, &h))
        return {0, 0};
    // WebPGetInfo reads the header only; decode to be sure the data is whole.
    uint8_t* pixels =
        WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &w, &h);
    if (!pixels) return {0, 0};
    WebPFree(pixels);
    return {w, h};
}

std::pair<int, int> webpFileSize(const std::string& path) {
    if (!datatest::exists(path)) return {0, 0};
    return webpSize(assets::data::readWholeFile(path));
}

TEST(Catalogue, DocumentsHoldEveryMemberTheGameReads) {
    for (const char* name : kStoreDocuments) {
        SCOPED_TRACE(name);
        const auto doc = datatest::readJson(datatest::content() + name);
        ASSERT_TRUE(doc.IsArray());
        EXPECT_GE(doc.Size(), 8u);
        std::set<std::string> ids;
        int carousel = 0, fresh = 0;
        for (const auto& c : doc.GetArray()) {
            ASSERT_TRUE(c.IsObject());
            for (const char* key : {"id", "short_name", "name", "base_url", "base_url2"})
                ASSERT_TRUE(c.HasMember(key) && c[key].IsString()) << key;
            const std::string id = c["id"].GetString();
            SCOPED_TRACE(id);
            EXPECT_TRUE(validId(id));
            EXPECT_TRUE(ids.insert(id).second) << "duplicate id";
            for (std::string_view code : assets::data::kLanguageCodes) {
                const std::string key =
                    code == "en" ? "short_name" : "short_name_" + std::string(code);
                ASSERT_TRUE(c.HasMember(key.c_str()) && c[key.c_str()].IsString()) << key;
                const std::string title = c[key.c_str()].GetString();
                EXPECT_FALSE(title.empty()) << key;
                // Titles are inserted into formatted texts and shown as formats themselves.
                EXPECT_EQ(title.find('%'), std::string::npos) << key;
            }
            EXPECT_TRUE(contentRelativeDirectory(c["base_url"].GetString()));
            EXPECT_TRUE(contentRelativeDirectory(c["base_url2"].GetString()));
            // A stored version starts at 0, so only a version of 1 or more gets downloaded.
            ASSERT_TRUE(c.HasMember("thumbnail_version") && c["thumbnail_version"].IsInt());
            EXPECT_GE(c["thumbnail_version"].GetInt(), 1);
            ASSERT_TRUE(c.HasMember("category") && c["category"].IsObject());
            for (const char* flag : {"carousel", "new"})
                ASSERT_TRUE(c["category"].HasMember(flag) && c["category"][flag].IsBool()) << flag;
            carousel += c["category"]["carousel"].GetBool();
            fresh += c["category"]["new"].GetBool();
        }
        EXPECT_GE(carousel, 5);
        EXPECT_GE(fresh, 1);
    }
}

TEST(Catalogue, EveryReferencedThumbnailIsThereAndDecodes) {
    const auto doc = datatest::readJson(datatest::content() + "store_gplay.json");
    ASSERT_TRUE(doc.IsArray());
    for (const auto& c : doc.GetArray()) {
        const std::string id = c["id"].GetString();
        SCOPED_TRACE(id);
        for (const char* base : {"base_url", "base_url2"}) {
            const std::string dir = datatest::content() + c[base].GetString();
            EXPECT_EQ(webpFileSize(dir + id + ".webp"), std::make_pair(300, 300)) << base;
            for (int i = 1; i <= 15; ++i) {
                char name[16];
                std::snprintf(name, sizeof name, "%03d.webp", i);
                EXPECT_EQ(webpFileSize(dir + name), std::make_pair(300, 300))
                    << base << " " << name;
            }
        }
    }
}

// The host unpacks a pack into the category's directory; the game then opens
// "<id>/puzzles/NNN.webp" there, 600 pixels square, and reads the credits beside them.
TEST(Catalogue, EveryPicturePackHoldsFifteenPicturesAndTheirCreditsWhereTheGameLooks) {
    const auto doc = datatest::readJson(datatest::content() + "store_gplay.json");
    ASSERT_TRUE(doc.IsArray());
    for (const auto& c : doc.GetArray()) {
        SCOPED_TRACE(c["id"].GetString());
        const std::string path =
            datatest::content() + c["base_url"].GetString() + "puzzles_600.zip";
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
        ASSERT_NE(archive, nullptr) << path;
        std::set<std::string> pictures;
        bool credits = false;
        const zip_int64_t entries = zip_get_num_entries(archive, 0);
        for (zip_int64_t i = 0; i < entries; ++i) {
            const std::string name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
            EXPECT_TRUE(name.front() != '/' && name.find("..") == std::string::npos) << name;
            if (name == "puzzles/") continue;
            zip_stat_t st;
            ASSERT_EQ(zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st), 0);
            std::string bytes(st.size, '\0');
            zip_file_t* f = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
            ASSERT_NE(f, nullptr) << name;
            EXPECT_EQ(zip_fread(f, bytes.data(), st.size), static_cast<zip_int64_t>(st.size));
            zip_fclose(f);
            if (name == "puzzles/credits.json") {
                // The pack carries the credits the server lists for the category.
                EXPECT_EQ(bytes,
                          assets::data::readWholeFile(datatest::content() +
                                                      c["base_url"].GetString() + "credits.json"));
                credits = true;
                continue;
            }
            EXPECT_EQ(webpSize(bytes), std::make_pair(600, 600)) << name;
            pictures.insert(name);
        }
        EXPECT_TRUE(credits) << "no puzzles/credits.json";
        zip_close(archive);
        std::set<std::string> expected;
        for (int i = 1; i <= 15; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "puzzles/%03d.webp", i);
            expected.insert(name);
        }
        EXPECT_EQ(pictures, expected);
    }
}

TEST(WeeklyList, LinksTwentyWeeklyPuzzlesToCatalogueCategories) {
    const auto weekly = datatest::readJson(datatest::resources() +
                                           "/puzzles/puzzle_of_the_week/puzzle_of_the_week.json");
    ASSERT_TRUE(weekly.IsArray());
    EXPECT_EQ(weekly.Size(), 20u);
    std::set<std::string> catalogueIds;
    const auto doc = datatest::readJson(datatest::content() + "store_gplay.json");
    ASSERT_TRUE(doc.IsArray());
    for (const auto& c : doc.GetArray())
        catalogueIds.insert(c["id"].GetString());
    for (const auto& id : weekly.GetArray()) {
        ASSERT_TRUE(id.IsString());
        EXPECT_TRUE(catalogueIds.count(id.GetString())) << id.GetString();
    }
}

}  // namespace
