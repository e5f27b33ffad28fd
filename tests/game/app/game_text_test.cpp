// Localized formats filled in: the marks of the string tables and of bad translations.

#include "game/app/GameText.h"

#include <gtest/gtest.h>

#include "tests/support/GameTestEnvironment.h"

TEST(LocalizedFormat, FillsMarksInOrderAndSurvivesBadTranslations) {
    struct Case {
        const char* format;
        std::initializer_list<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {"%d Pieces", {"64"}, "64 Pieces"},
        {"Piece%sRotation", {"\n"}, "Piece\nRotation"},
        {"%d%s", {"40", "%"}, "40%"},
        // A translation with more marks than arguments, or a stray conversion, stays harmless.
        {"%d of %d", {"3"}, "3 of "},
        {"%n%x 100%% %", {}, "%n%x 100% %"},
        {"%s%s", {"a", "b", "c"}, "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatLocalized(c.format, c.args), c.expected) << c.format;
}

TEST(LocalizedFormat, FillsTheTextOfAKeyInTheCurrentLanguage) {
    GameTestEnvironment env;
    EXPECT_EQ(localizedFormat("count_pieces", {"36"}), "36 Pieces");
    EXPECT_EQ(localizedFormat("piece_rotation", {"\n"}), "Piece\nRotation");
}
