// The pure parts: category ids, base address resolution, the content address setting and the
// weekly list reader.

#include <gtest/gtest.h>

#include "engine/io/SettingsStore.h"
#include "game/catalogue/CatalogueParser.h"
#include "game/catalogue/CategoryId.h"
#include "game/catalogue/ContentServer.h"
#include "tests/support/GameTestEnvironment.h"

namespace {

TEST(CategoryId, AcceptsOnlyShortPlainIds) {
    struct Case {
        // A std::string and not a C string, because one case holds a NUL in the middle.
        std::string id;
        bool valid;
    };
    // The length limit is inclusive, 64 but not 65. The NUL case passes its length of 3
    // explicitly; without it the string would end after "a", which is a valid id.
    const Case cases[] = {
        {"mosaics", true},
        {"abstract-art", true},
        {"A_9-z", true},
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
        {"", false},
        {"..", false},
        {"a/b", false},
        {"a b", false},
        {"a.b", false},
        {"a\\b", false},
        {"caf\xc3\xa9", false},
        {std::string("a\0b", 3), false},
        {"%s%n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidCategoryId(c.id), c.valid) << c.id;
}

// Reserved names have a valid form but belong to the game's own packs. A catalogue id must pass
// both checks, form and reservation.
TEST(CategoryId, TheGamesOwnIdsAreNoCatalogueIds) {
    struct Case {
        std::string id;
        bool reserved;
    };
    // The whole name has to match, ignoring case: a digit added at the end, or a hyphen in place
    // of the underscore, makes an ordinary id.
    const Case cases[] = {
        {"free_pack", true},
        {"social_pack", true},
        {"premium_pack", true},
        {"puzzle_of_the_week", true},
        {"create_your_own", true},
        {"Create_Your_Own", true},  // the same directory where case is ignored
        {"PREMIUM_PACK", true},
        {"create_your_own2", false},
        {"free-pack", false},
        {"mosaics", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isReservedCategoryId(c.id), c.reserved) << c.id;
        // The ids in this table are all well formed, so being reserved is the only thing that can
        // decide. The line after the loop covers the other half, an id refused for its form.
        EXPECT_EQ(isCatalogueCategoryId(c.id), !c.reserved) << c.id;
    }
    EXPECT_FALSE(isCatalogueCategoryId("../x"));
}

TEST(ContentServer, ResolvesBaseAddressesAgainstTheContentAddress) {
    struct Case {
        std::string base;
        std::string root;
        // Empty when the address is refused; otherwise the complete address.
        std::optional<std::string> resolved;
    };
    const std::string http = "http://127.0.0.1:8080/";
    const std::string file = "file:///opt/res/content/";
    const Case cases[] = {
        {"categories/x/", http, http + "categories/x/"},
        {"categories/x/", file, file + "categories/x/"},
        {"https://cdn.example/x/", http, "https://cdn.example/x/"},
        {"http://other/x/", file, "http://other/x/"},
        {"file:///etc/", http, std::nullopt},  // a remote catalogue cannot point at local files
        {"file:///opt/res/content/x/", file, "file:///opt/res/content/x/"},
        {"ftp://host/x/", http, std::nullopt},
        {"../x/", http, std::nullopt},
        {"a/../../x/", file, std::nullopt},
        {"%2e%2e/x/", file, std::nullopt},
        {"/etc/", file, std::nullopt},
        {"a b/", http, std::nullopt},
        {"x/?q=", http, std::nullopt},
        {"", http, std::nullopt},
        {"categories/x/", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContentServer::resolve(c.base, c.root), c.resolved) << c.base << " on " << c.root;
}

TEST(ContentServer, AddressSettingIsValidatedAndEmptyRestoresTheDefault) {
    GameTestEnvironment env;
    const std::string fallback = ContentServer::defaultBaseUrl();
    EXPECT_EQ(fallback, "file://" + std::string(MIVO_RESOURCES_DIR) + "/content/");
    EXPECT_EQ(ContentServer::baseUrl(), fallback);

    // The missing final slash is added before storing, since relative bases are appended directly:
    // without it "x/" would become "jigsawx/".
    EXPECT_TRUE(ContentServer::setBaseUrl("http://127.0.0.1:9000/jigsaw"));
    EXPECT_EQ(ContentServer::baseUrl(), "http://127.0.0.1:9000/jigsaw/");
    EXPECT_EQ(engine::SettingsStore::shared().getStringForKey(ContentServer::kSettingsKey),
              "http://127.0.0.1:9000/jigsaw/");
    for (const char* bad :
         {"ftp://host/", "javascript:alert(1)", "http://a b/", "relative/path/", "http://x/\n"})
        EXPECT_FALSE(ContentServer::setBaseUrl(bad)) << bad;
    // A refused address leaves the last good one in force rather than falling back to the default.
    EXPECT_EQ(ContentServer::baseUrl(), "http://127.0.0.1:9000/jigsaw/");

    // Empty text counts as a valid request to reset, so it returns true, unlike the bad addresses
    // above.
    EXPECT_TRUE(ContentServer::setBaseUrl(""));
    EXPECT_EQ(ContentServer::baseUrl(), fallback);
}

// Store kinds 1 and 2 have documents of their own; any other number tried here, known or not, gets
// the iOS one.
TEST(ContentServer, StoreDocumentByStoreKind) {
    EXPECT_EQ(ContentServer::storeDocumentName(1), "store_gplay.json");
    EXPECT_EQ(ContentServer::storeDocumentName(2), "store_amazon.json");
    EXPECT_EQ(ContentServer::storeDocumentName(0), "store_ios.json");
    EXPECT_EQ(ContentServer::storeDocumentName(7), "store_ios.json");
}

TEST(CatalogueParser, DeepNestingAndBadEncodingAreRefusedWithoutCrashing) {
    // Returns each address unchanged, so no element is dropped for its address and only the
    // parser's own rules are tested.
    const auto keep = [](const std::string& base) { return std::optional<std::string>(base); };
    // Deep enough that a parser calling itself for each level could run out of stack.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_TRUE(parseCatalogue(deep, {}, keep).parsed);  // an array of arrays: all skipped
    // The outer array has a single element, itself an array and not an object, so one is skipped
    // however deep it goes.
    EXPECT_EQ(parseCatalogue(deep, {}, keep).skipped, 1);
    EXPECT_FALSE(parseCatalogue(std::string(200000, '['), {}, keep).parsed);
    // The bytes FF and FE never occur in UTF-8, so the whole document is refused and not just the
    // one text.
    EXPECT_FALSE(parseCatalogue("[\"\xff\xfe\"]", {}, keep).parsed);
    // No text at all is a failed parse, which keeps an empty response apart from "[]", a valid
    // catalogue without categories.
    EXPECT_FALSE(parseCatalogue("", {}, keep).parsed);
    EXPECT_FALSE(parseCatalogue("[] trailing", {}, keep).parsed);

    // Over-long texts and NULs inside texts make the element unusable.
    const std::string longName(kMaxCatalogueTextBytes + 1, 'n');
    // Three elements alike but for one fault: a has a name one byte over the limit, b an escaped
    // NUL in its title, c neither. That c is kept also shows that titles in other languages aren't
    // required.
    const std::string doc = "[{\"id\":\"a\",\"short_name\":\"A\",\"name\":\"" + longName +
                            "\",\"base_url\":\"u/\",\"base_url2\":\"v/\"},"
                            "{\"id\":\"b\",\"short_name\":\"B\\u0000x\",\"name\":\"n\","
                            "\"base_url\":\"u/\",\"base_url2\":\"v/\"},"
                            "{\"id\":\"c\",\"short_name\":\"C\",\"name\":\"n\","
                            "\"base_url\":\"u/\",\"base_url2\":\"v/\"}]";
    const auto result = parseCatalogue(doc, {}, keep);
    // Both asserts guard the access to element 0 below.
    ASSERT_TRUE(result.parsed);
    ASSERT_EQ(result.categories.size(), 1u);
    EXPECT_EQ(result.categories[0].id, "c");
    EXPECT_EQ(result.skipped, 2);
}

TEST(WeeklyList, ReadsArraysOfIdsAndRefusesEverythingElse) {
    // Order matters, because a puzzle finds its category by position in the list.
    EXPECT_EQ(parseWeeklyList("[\"a\",\"b-c\"]"), (std::vector<std::string>{"a", "b-c"}));
    // A bad id keeps its place, so later puzzles stay linked to their own categories.
    EXPECT_EQ(parseWeeklyList("[\"a\",\"../x\",\"c\"]"), (std::vector<std::string>{"a", "", "c"}));
    // Anything other than a string spoils the whole list, while a string that is no valid id only
    // blanks its own place. An empty array is refused as well, so a list that was read has at
    // least one puzzle.
    for (const char* bad : {"", "{}", "[]", "[1]", "[\"a\",null]", "\"a\"", "[\"a\"", "nope"})
        EXPECT_FALSE(parseWeeklyList(bad).has_value()) << bad;
    std::string tooLong = "[";
    // The loop includes the limit itself, which gives one entry too many.
    for (std::size_t i = 0; i <= kMaxWeeklyPuzzles; ++i)
        tooLong += "\"a\",";
    tooLong.back() = ']';
    // The last comma was turned into the closing bracket, so the text is valid JSON and only the
    // number of entries can cause the refusal.
    EXPECT_FALSE(parseWeeklyList(tooLong).has_value());
}

}  // namespace
