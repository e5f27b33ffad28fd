// The credit line of the puzzle's picture, small under the picture in the preview and on the
// completion card: read from the credits.json beside the pictures, and left out, with the scene
// working as before, whenever that file cannot be trusted.

#include <filesystem>
#include <fstream>

#include "engine/scene/Director.h"
#include "game/play/PictureCredit.h"
#include "tests/support/ArtDensities.h"
#include "tests/support/PlayFixture.h"

namespace {

// Serves as both the folder name and the category name, so the file written and the category the
// scene starts with agree.
constexpr char kDownloaded[] = "credited_pack";
// Must equal the line for picture 1 in the credits file shipped with free_pack; change the two
// together.
constexpr char kFreePackLine[] = "Playful kitten · Loliloli · Public Domain";

// A downloaded category as the picture pack unpacks it: its first picture (a pack's) and the
// credits file, if any, beside it.
void putDownloadedCategory(const std::string& writable, const std::string* credits) {
    const std::filesystem::path dir = std::filesystem::path(writable) / kDownloaded / "puzzles";
    std::filesystem::create_directories(dir);
    // A real picture is copied because the scene has to start and be solved with it, whatever the
    // credits file holds.
    std::filesystem::copy_file(std::string(MIVO_RESOURCES_DIR) + "/puzzles/free_pack/001.webp",
                               dir / "001.webp", std::filesystem::copy_options::overwrite_existing);
    // A null pointer writes nothing and removes nothing, so the case without a file relies on a
    // folder that holds none. The temporary stream closes at the end of this statement, so the
    // text is on disk before the scene starts.
    if (credits) std::ofstream(dir / "credits.json", std::ios::binary) << *credits;
}

// The entries go in verbatim, with no escaping or checking, so a case can pass broken values,
// several entries or padding.
std::string creditsOf(const std::string& category, const std::string& picturesJson) {
    return "{\"category\": \"" + category + "\", \"pictures\": [" + picturesJson + "]}";
}

class PictureCreditTest : public PlayTest {
  protected:
    // Forgetting on both sides of a test matters because the downloaded cases reuse one category
    // name with different files: a result kept from one would answer for the next.
    explicit PictureCreditTest(const PlayScreen& screen = {}) : PlayTest(screen) {
        forgetPictureCredits();
    }
    ~PictureCreditTest() override { forgetPictureCredits(); }

    // Locks each piece at its exact place, one by one, then lets the scene run on so that the
    // completion card is up when cardCredit looks for it.
    void solve() {
        for (const auto& p : game->getAllPieces()) {
            putOnBoard(p.get(), p->getCorrectPosition());
            game->placePieces(p.get(), false);
        }
        settle(2);
    }

    // The credit the preview shows ("" for none), with the preview opened and closed again.
    std::string previewCredit() {
        PicturePreview* preview = game->getPreview();
        preview->show();
        EXPECT_TRUE(preview->isShown());
        const engine::Label* credit = preview->getCredit();
        // The text is copied before the preview is hidden, so the result doesn't depend on the
        // label afterwards.
        std::string line = credit ? credit->getString() : std::string();
        preview->hide();
        return line;
    }

    // Solves the puzzle on the way, so it comes last in a test, after previewCredit.
    std::string cardCredit() {
        solve();
        const CompletionCard* card = game->getCompletionCard();
        EXPECT_TRUE(card && card->isShown());
        // No case expects "?", so a missing card can't pass for a card without a credit.
        if (!card) return "?";
        return card->getCredit() ? card->getCredit()->getString() : std::string();
    }
};

TEST_F(PictureCreditTest, APackPuzzleShowsItsLineInThePreviewAndOnTheCard) {
    start({.category = "free_pack", .index = 1});
    // A failed ASSERT inside start() returns only from start(), so the test has to stop itself
    // here.
    if (HasFatalFailure()) return;
    EXPECT_EQ(previewCredit(), kFreePackLine);
    EXPECT_EQ(cardCredit(), kFreePackLine);
}

TEST_F(PictureCreditTest, ThePlayersOwnPhotoHasNoLine) {
    EXPECT_EQ(pictureCreditLine("create_your_own", 1), "");
    // Reaches free_pack by a parent step. Picture 1 there does have a line, yet this spelling of
    // the category must give none.
    EXPECT_EQ(pictureCreditLine("../free_pack", 1), "");
}

struct CreditsCase {
    const char* name;
    std::string credits;  // the file beside the pictures
    bool present = true;
    std::string line;  // what the preview and the card show ("" for nothing)
};

std::vector<CreditsCase> creditsCases() {
    // Index 1 matches the picture the test starts; the cases below mostly spoil one thing about
    // this entry or its file.
    const std::string good = R"({"index": 1, "title": "Bay", "line": "Bay · Ann · CC-BY-4.0"})";
    // 307,200 spaces after the entry leave the JSON valid, so size alone is the reason to refuse
    // it.
    const std::string padded = creditsOf(kDownloaded, good + std::string(300 * 1024, ' '));
    // The first case lists index 2 ahead of index 1, so taking the first entry would show "Other".
    // Cutting at 40 characters ends the text right after "pictures", before its colon. The invalid
    // UTF-8 case uses an ordinary literal because a raw one would keep \xff as four characters
    // instead of one byte.
    return {
        {"ItsOwnLine", creditsOf(kDownloaded, R"({"index": 2, "line": "Other"},)" + good), true,
         "Bay · Ann · CC-BY-4.0"},
        {"NoFile", "", false, ""},
        {"Oversize", padded, true, ""},
        {"Truncated", creditsOf(kDownloaded, good).substr(0, 40), true, ""},
        {"NotAnObject", "[" + good + "]", true, ""},
        {"AnotherCategory", creditsOf("free_pack", good), true, ""},
        {"NoEntryForThePicture", creditsOf(kDownloaded, R"({"index": 2, "line": "Other"})"), true,
         ""},
        {"IndexNotANumber", creditsOf(kDownloaded, R"({"index": "1", "line": "Bay"})"), true, ""},
        {"LineNotText", creditsOf(kDownloaded, R"({"index": 1, "line": 7})"), true, ""},
        {"LineTooLong",
         creditsOf(kDownloaded, R"({"index": 1, "line": ")" + std::string(400, 'x') + "\"}"), true,
         ""},
        {"InvalidUtf8", creditsOf(kDownloaded, "{\"index\": 1, \"line\": \"B\xff\"}"), true, ""},
    };
}

class DownloadedCreditTest : public PictureCreditTest,
                             public ::testing::WithParamInterface<CreditsCase> {};

TEST_P(DownloadedCreditTest, ShowsTheLineOnlyFromASoundFileAndPlaysOnEitherWay) {
    const CreditsCase& c = GetParam();
    putDownloadedCategory(env->writablePath(), c.present ? &c.credits : nullptr);
    start({.category = kDownloaded, .index = 1});
    if (HasFatalFailure()) return;
    EXPECT_EQ(previewCredit(), c.line);
    EXPECT_EQ(cardCredit(), c.line);
}

INSTANTIATE_TEST_SUITE_P(Files, DownloadedCreditTest, ::testing::ValuesIn(creditsCases()),
                         [](const ::testing::TestParamInfo<CreditsCase>& c) {
                             // Becomes part of the test's name, so case names must be unique and
                             // free of spaces and punctuation.
                             return std::string(c.param.name);
                         });

// ---- where the line sits, on a phone's screens

class CreditPlacementTest : public PictureCreditTest,
                            public ::testing::WithParamInterface<PlayScreen> {
  protected:
    // GetParam() can be called this early because GoogleTest sets the parameter before it
    // constructs the fixture.
    CreditPlacementTest() : PictureCreditTest(GetParam()) {}

    // Converts two opposite corners from the parent's space, which gives the true box only while
    // no ancestor is rotated. The node must have a parent.
    static engine::Rect worldBox(const engine::Node& node) {
        const engine::Rect box = node.getBoundingBox();
        const engine::Vec2 a = node.getParent()->convertToWorldSpace(box.origin);
        const engine::Vec2 b = node.getParent()->convertToWorldSpace({box.maxX(), box.maxY()});
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }

    void expectOnScreen(const engine::Rect& box) {
        const engine::Size visible = engine::Director::getInstance().getVisibleSize();
        // The visible area need not start at zero, so both edges are measured from its origin.
        const engine::Vec2 origin = engine::Director::getInstance().getVisibleOrigin();
        EXPECT_GE(box.minX(), origin.x);
        EXPECT_GE(box.minY(), origin.y);
        EXPECT_LE(box.maxX(), origin.x + visible.width);
        EXPECT_LE(box.maxY(), origin.y + visible.height);
    }

    void screenshot(const std::string& name) {
        // The frame width in the name, as in picture_credit_card_720.png, keeps one screen's
        // picture from overwriting another's.
        const std::string path = std::string(MIVO_TESTS_BINARY_DIR) + "/picture_credit_" + name +
                                 "_" + std::to_string(int(GetParam().frame.width)) + ".png";
        std::string error;
        EXPECT_TRUE(runtime->screenshot(path, &error)) << error;
    }
};

TEST_P(CreditPlacementTest, TheLineSitsUnderThePictureOnScreenAndClearOfTheButton) {
    start({.category = "free_pack", .index = 1});
    if (HasFatalFailure()) return;
    PicturePreview* preview = game->getPreview();
    preview->show();
    settle(0.5);
    ASSERT_TRUE(preview->getCredit());
    // Takes the frame's first child to be the picture; a child added before it would be measured
    // instead.
    const engine::Rect picture = worldBox(*preview->getFrame()->getChildren().front());
    const engine::Rect line = worldBox(*preview->getCredit());
    expectOnScreen(line);
    // World y grows upwards, so "under" means that the line's top edge is no higher than the
    // picture's bottom edge.
    EXPECT_LE(line.maxY(), picture.minY()) << "under the picture";
    // Checked separately because the frame's box can reach lower than the picture inside it.
    EXPECT_LE(line.maxY(), worldBox(*preview->getFrame()).minY()) << "off the frame's edge";
    EXPECT_GE(line.minX(), picture.minX());
    EXPECT_LE(line.maxX(), picture.maxX());
    EXPECT_GT(line.size.height, 8) << "readable";
    screenshot("preview");
    preview->hide();

    solve();
    const CompletionCard* card = game->getCompletionCard();
    ASSERT_TRUE(card && card->getCredit());
    // As in the preview, the card's first child is measured as the picture.
    const engine::Rect cardPicture = worldBox(*card->getCard()->getChildren().front());
    const engine::Rect cardLine = worldBox(*card->getCredit());
    expectOnScreen(cardLine);
    EXPECT_LE(cardLine.maxY(), cardPicture.minY());
    EXPECT_LE(cardLine.maxY(), worldBox(*card->getCard()).minY());
    const engine::Rect button = worldBox(*card->getContinueButton());
    // The line and the button both have to fit below the picture, so their boxes are compared
    // directly and printed on failure.
    EXPECT_FALSE(cardLine.intersectsRect(button))
        << "line " << cardLine.minY() << ".." << cardLine.maxY() << ", button " << button.minY()
        << ".." << button.maxY();
    screenshot("card");
}

INSTANTIATE_TEST_SUITE_P(Screens, CreditPlacementTest,
                         ::testing::ValuesIn(screensWithArt(std::vector<PlayScreen>{
                             {{720, 1280}, "w640", 1.0f}, {{1080, 1920}, "w960", 1.5f}})),
                         [](const ::testing::TestParamInfo<PlayScreen>& screen) {
                             // Width alone names the test, so two screens of equal width would
                             // clash.
                             return std::to_string(int(screen.param.frame.width));
                         });

}  // namespace
