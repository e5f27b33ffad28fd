// Credits: every shipped picture, in the packaged categories and in the sample catalogue, has a
// credit next to it, and CREDITS.txt lists them all with the terms they are shipped under.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "DataFiles.h"

namespace {

// One credits file and the pictures it must cover. A catalogue category yields two of these with
// the same id, so ids are not unique in the list.
struct Category {
    std::string id;
    int count;
    std::string credits;  // the credits file next to its pictures
};

// Lists the four packaged categories with their fixed counts, then reads the store document and
// adds two entries of 15 pictures per category, one for base_url and one for base_url2.
std::vector<Category> shippedCategories() {
    std::vector<Category> out;
    const std::string puzzles = datatest::resources() + "/puzzles/";
    for (const auto& [id, count] :
         std::vector<std::pair<std::string, int>>{{"free_pack", 15},
                                                  {"social_pack", 15},
                                                  {"premium_pack", 25},
                                                  {"puzzle_of_the_week", 20}})
        out.push_back({id, count, puzzles + id + "/credits.json"});
    const auto doc = datatest::readJson(datatest::content() + "store_gplay.json");
    for (const auto& c : doc.GetArray()) {
        const std::string id = c["id"].GetString();
        out.push_back({id, 15, datatest::content() + c["base_url"].GetString() + "credits.json"});
        out.push_back({id, 15, datatest::content() + c["base_url2"].GetString() + "credits.json"});
    }
    return out;
}

// The whole string must match, so another spelling or version number, such as CC-BY-2.5, is
// refused.
bool freeLicence(const std::string& l) {
    static const std::set<std::string> kinds = {
        "Public Domain", "CC0-1.0",      "CC-BY-2.0",    "CC-BY-3.0",         "CC-BY-4.0",
        "CC-BY-SA-2.0",  "CC-BY-SA-3.0", "CC-BY-SA-4.0", "drawn for the game"};
    return kinds.count(l) > 0;
}

TEST(Credits, EveryShippedPictureHasOne) {
    std::string creditsText = assets::data::readWholeFile(datatest::resources() + "/CREDITS.txt");
    ASSERT_FALSE(creditsText.empty());
    int photos = 0;
    for (const Category& c : shippedCategories()) {
        SCOPED_TRACE(c.credits);
        const auto doc = datatest::readJson(c.credits);
        ASSERT_TRUE(doc.IsObject());
        EXPECT_EQ(std::string(doc["category"].GetString()), c.id);
        const auto& pictures = doc["pictures"];
        ASSERT_TRUE(pictures.IsArray());
        // The loop below runs over the entries present, so this count is what catches a missing or
        // surplus credit.
        ASSERT_EQ(pictures.Size(), static_cast<unsigned>(c.count));
        for (unsigned i = 0; i < pictures.Size(); ++i) {
            const auto& p = pictures[i];
            // Credits count from 1 in list order: pictures[0] must carry index 1.
            EXPECT_EQ(p["index"].GetInt(), static_cast<int>(i + 1));
            for (const char* key : {"title", "author", "licence", "source", "changes", "line"}) {
                // Fatal, because the next line reads the member as a string.
                ASSERT_TRUE(p.HasMember(key) && p[key].IsString()) << key;
                EXPECT_GT(p[key].GetStringLength(), 0u) << key << " of " << i + 1;
            }
            const std::string licence = p["licence"].GetString();
            EXPECT_TRUE(freeLicence(licence)) << licence;
            const std::string title = p["title"].GetString();
            // Only pictures under another licence need a licence address and a package; drawn ones
            // are not asked for either.
            if (licence != "drawn for the game") {
                ++photos;
                // rfind with position 0 can match only at the start, so a result of 0 means the
                // address begins with this prefix.
                EXPECT_EQ(std::string(p["licence_url"].GetString())
                              .rfind("https://creativecommons.org/", 0),
                          0u);
                EXPECT_EQ(std::string(p["changes"].GetString()), "cropped and resized");
                EXPECT_GT(p["package"].GetStringLength(), 0u);
            }
            // The line a screen shows carries the title, the author and the licence.
            const std::string line = p["line"].GetString();
            for (const std::string& part : {title, std::string(p["author"].GetString()), licence})
                EXPECT_NE(line.find(part), std::string::npos) << line;
            // CREDITS.txt names the picture under its category.
            char number[8];
            // For i = 4 this gives "005" and two spaces. The newline added after the title in the
            // search stops "Rose" from matching a longer title such as "Rose garden".
            std::snprintf(number, sizeof number, "%03d  ", i + 1);
            EXPECT_NE(creditsText.find(std::string(number) + title + "\n"), std::string::npos)
                << title;
        }
        EXPECT_NE(creditsText.find("(" + c.id + ")\n"), std::string::npos);
    }
    // Counts credit entries, so both lists of a catalogue category add to it. The packaged
    // categories hold 15 + 15 + 25 + 20 = 75, so at least 45 must come from the catalogue.
    EXPECT_GE(photos, 120);
    // Share-alike pictures stay under share-alike terms, and CREDITS.txt says so.
    EXPECT_NE(creditsText.find("CC-BY-SA pictures are shipped under CC-BY-SA"), std::string::npos);
}

}  // namespace
