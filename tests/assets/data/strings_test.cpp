// The string tables: every language holds the same keys with the same format arguments, every
// text the game shows is there, and each language's font can draw it.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DataFiles.h"
#include "assets/data/StringTables.h"

using assets::data::formatSpecifiers;
using assets::data::kLanguageCodes;

namespace {

// Every key a screen of the game looks up, with the arguments it formats the text with: "%s" is
// a line break (or, for the first argument of "enjoy_this_puzzle_text", the category title).
// Keys that some screen also shows without formatting must not take any argument.
const std::map<std::string, std::string> kGameKeys = {
    // native message boxes and the download screen
    {"no_internet", ""},
    {"no_internet_msg1", ""},
    {"no_internet_msg2", ""},
    {"downloading", ""},
    // lobby items (formatted with a line break); some of them are slide-menu rows too
    {"active_puzzles", "%s"},
    {"my_collection", ""},
    {"store", ""},
    {"puzzle_of_the_week", "%s"},
    {"create_your_own", ""},
    {"achievements", ""},
    {"leaderboard", ""},
    {"more_apps", ""},
    {"settings", ""},
    {"new_capital", ""},
    {"all_capital", ""},
    {"no_puzzles_text1", "%s"},
    {"no_puzzles_text2", "%s"},
    {"go_back", ""},
    // confirmations
    {"please_confirm", ""},
    {"please_confirm_exit_msg", ""},
    {"please_confirm_restart_msg", ""},
    {"please_confirm_delete_msg", ""},
    {"yes", ""},
    {"cancel", ""},
    {"no_thanks", ""},
    // category titles of the packaged categories
    {"free_pack", ""},
    {"social_pack", ""},
    {"premium_pack", ""},
    {"premium", ""},
    {"login_to_facebook_text", "%s%s"},
    {"login_to_facebook", ""},
    // difficulty, progress and warning dialogs
    {"new_game", ""},
    {"resume", ""},
    {"continue", ""},
    {"count_pieces", "%d"},
    {"rotate_pieces", ""},
    {"piece_rotation", "%s"},
    {"on", ""},
    {"off", ""},
    {"warning", ""},
    {"picture_load_failed", ""},
    {"warning_text", "%s%s%s"},
    // in-game menu, help and category offer
    {"change_bg", "%s"},
    {"help", ""},
    {"sound", ""},
    {"music", ""},
    {"quit", ""},
    {"restart", ""},
    {"select", ""},
    {"help_text1", "%s"},
    {"help_text2", "%s"},
    {"help_text3", "%s"},
    {"enjoy_this_puzzle", ""},
    {"enjoy_this_puzzle_text", "%s%s"},
    {"get_it", ""},
    // create-your-own
    {"take_picture", "%s"},
    {"browse_photos", "%s"},
    {"choose_photo", "%s"},
    // settings and slide menu
    {"push_notifications", ""},
    {"language", ""},
    {"choose_your_language", "%s"},
    {"close_menu", ""},
    {"home", ""},
    {"twitter_share", ""},
    {"fb_share", ""},
    {"rate_the_app", ""},
    {"share", ""},
};

std::string specifiersOf(const std::string& text) {
    std::string out;
    EXPECT_TRUE(formatSpecifiers(text, &out)) << "stray '%' in \"" << text << "\"";
    return out;
}

TEST(StringTables, EveryLanguageHasTheSameKeysAndArgumentsAsEnglish) {
    const auto english = datatest::stringTable("en");
    ASSERT_FALSE(english.empty());
    for (std::string_view code : kLanguageCodes) {
        SCOPED_TRACE(std::string(code));
        const auto table = datatest::stringTable(code);
        for (const auto& [key, text] : table) {
            const auto en = english.find(key);
            if (en == english.end()) {
                ADD_FAILURE() << "key '" << key << "' is not in English";
                continue;
            }
            EXPECT_FALSE(text.empty()) << key;
            EXPECT_EQ(specifiersOf(text), specifiersOf(en->second))
                << key << ": \"" << text << "\"";
        }
        EXPECT_EQ(table.size(), english.size());
    }
}

TEST(StringTables, HoldEveryTextTheGameShowsWithItsArguments) {
    for (std::string_view code : kLanguageCodes) {
        SCOPED_TRACE(std::string(code));
        const auto table = datatest::stringTable(code);
        for (const auto& [key, specifiers] : kGameKeys) {
            const auto it = table.find(key);
            if (it == table.end()) {
                ADD_FAILURE() << "missing key '" << key << "'";
                continue;
            }
            EXPECT_EQ(specifiersOf(it->second), specifiers) << key << ": \"" << it->second << "\"";
        }
    }
}

TEST(StringTables, TheGeneratorRefusesTranslationsThatDisagree) {
    const std::string allButSwedish =
        R"("en": "a", "fr": "a", "de": "a", "it": "a", "pt": "a", "ru": "a", "es": "a")";
    struct Case {
        const char* what;
        std::string entry;
    };
    const Case cases[] = {
        {"a missing language", "{" + allButSwedish + "}"},
        {"an empty text", "{" + allButSwedish + R"(, "sv": ""})"},
        {"another argument", "{" + allButSwedish + R"(, "sv": "a %d"})"},
        {"a stray percent sign", R"({"en": "50%", "fr": "50%", "de": "50%", "it": "50%",
             "pt": "50%", "ru": "50%", "es": "50%", "sv": "50%"})"},
        {"arguments in another order",
         R"({"en": "%s %d", "fr": "%s %d", "de": "%s %d", "it": "%s %d", "pt": "%s %d",
             "ru": "%d %s", "es": "%s %d", "sv": "%s %d"})"},
        {"an unknown language", "{" + allButSwedish + R"(, "sv": "a", "xx": "a"})"},
    };
    const std::string path = std::string(MIVO_TESTS_BINARY_DIR) + "/bad_strings.json";
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::trunc) << R"({"key": )" << c.entry << "}";
        EXPECT_THROW(assets::data::readStringSource(path), std::runtime_error) << c.what;
    }
    std::ofstream(path, std::ios::trunc) << R"({"key": {)" << allButSwedish << R"(, "sv": "a"}})";
    EXPECT_NO_THROW(assets::data::readStringSource(path));
}

// Russian texts are drawn from the Days file, every other language from the Gotham one. Each
// font must draw every character of its languages' tables and of the catalogue titles shown in
// them, and the digits and '%' of the badges.
TEST(Fonts, EachLanguageFontDrawsEveryCharacterOfItsTexts) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    const auto catalogue = datatest::readJson(datatest::content() + "store_gplay.json");
    ASSERT_TRUE(catalogue.IsArray());
    for (std::string_view code : kLanguageCodes) {
        SCOPED_TRACE(std::string(code));
        const std::string font = datatest::resources() + "/fonts/" +
                                 (code == "ru" ? "Days-webfont.ttf" : "Gotham-Rounded-Bold.ttf");
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, font.c_str(), 0, &face), 0) << font;
        std::vector<std::string> texts = {"0123456789%"};
        for (const auto& [key, text] : datatest::stringTable(code))
            texts.push_back(text);
        const std::string member = code == "en" ? "short_name" : "short_name_" + std::string(code);
        for (const auto& category : catalogue.GetArray())
            if (category.HasMember(member.c_str()) && category[member.c_str()].IsString())
                texts.push_back(category[member.c_str()].GetString());
        for (const std::string& text : texts) {
            // Decode UTF-8 (the tables were checked valid when generated).
            for (size_t i = 0; i < text.size();) {
                const auto c = static_cast<unsigned char>(text[i]);
                const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
                uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
                for (int k = 1; k <= extra && i + k < text.size(); ++k)
                    cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
                i += static_cast<size_t>(extra) + 1;
                EXPECT_NE(FT_Get_Char_Index(face, cp), 0u)
                    << "U+" << std::hex << cp << " in \"" << text << "\" is not in " << font;
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

// Russian is drawn in the same rounded face as the other languages.
TEST(Fonts, EveryLanguageSharesTheRoundedFace) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const char* name : {"Gotham-Rounded-Bold.ttf", "Days-webfont.ttf"}) {
        SCOPED_TRACE(name);
        const std::string path = datatest::resources() + "/fonts/" + name;
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
        EXPECT_STREQ(face->family_name, "Comfortaa");
        EXPECT_STREQ(face->style_name, "Bold");
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

TEST(Fonts, ShipWithTheirLicences) {
    for (const char* name :
         {"Gotham-Rounded-Bold.ttf", "Days-webfont.ttf", "LICENSE-Comfortaa.txt"}) {
        const std::string path = datatest::resources() + "/fonts/" + name;
        ASSERT_TRUE(datatest::exists(path)) << path;
        EXPECT_GT(std::filesystem::file_size(path), 500u) << path;
    }
}

}  // namespace
