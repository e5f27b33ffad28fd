// The three icon kinds: which layers each shows by its data, where, and over which picture.
// A layer is checked by comparing the icon with the bare thumbnail (masked picture and shadow):
// the two must differ inside the layer's rectangle and nowhere else.

#include <gtest/gtest.h>

#include "engine/io/SettingsStore.h"
#include "game/app/Render.h"
#include "game/catalogue/CategoryIcon.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/PuzzleIcon.h"
#include "game/catalogue/StoreIcon.h"
#include "tests/game/icons/IconWorld.h"

namespace {

// The channels sum to 280, well above the limit of 120 in darkRows, so the picture itself does not
// count as text.
constexpr engine::Color4B kRed{220, 30, 30, 255};

// Layer rectangles in texture pixels (content scale 1), rows from the top of the texture, which
// is the canvas's bottom: the plates at canvas y 160 (big: 255), the badge at (182, 21).
struct PixelRect {
    // x1 and y1 are exclusive, as in regionDiffers: kPlate is 172 pixels wide and 52 high.
    int x0, y0, x1, y1;
};
constexpr PixelRect kPlate{14, 134, 186, 186};
// Reaches 20 pixels around (182, 21), but the right side would be 202 and is cut at the 200-pixel
// canvas edge.
constexpr PixelRect kBadge{162, 1, 200, 41};
constexpr PixelRect kBigPlate{28, 223, 287, 287};

bool inside(const PixelRect& r, int x, int y) {
    return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

// Every pixel that differs between the two textures lies in one of `expected`, and each of
// them holds at least one such pixel.
void expectDifferencesExactlyIn(const engine::Texture2D& icon, const engine::Texture2D& bare,
                                std::initializer_list<PixelRect> expected) {
    // Both textures are read at the same coordinates below, so a size mismatch has to stop the
    // scan.
    ASSERT_EQ(icon.pixelWidth(), bare.pixelWidth());
    std::vector<bool> seen(expected.size(), false);
    int stray = 0;
    for (int y = 0; y < icon.pixelHeight(); ++y)
        for (int x = 0; x < icon.pixelWidth(); ++x) {
            // Channel differences up to 2 count as unchanged; from 3 on the pixel must belong to a
            // layer.
            if (near(pixel(icon, x, y), pixel(bare, x, y), 3)) continue;
            bool claimed = false;
            std::size_t i = 0;
            for (const PixelRect& r : expected) {
                // The loop does not stop at the first match, so a pixel in overlapping rectangles
                // marks each of them as present.
                if (inside(r, x, y)) seen[i] = claimed = true;
                ++i;
            }
            // Adds 1 for a changed pixel that no rectangle claims. With an empty list every
            // changed pixel is stray, so the icon must equal the bare picture.
            stray += !claimed;
        }
    EXPECT_EQ(stray, 0) << "pixels changed outside the expected layers";
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_TRUE(seen[i]) << "layer " << i << " missing";
}

// The masked picture and the shadow, nothing else.
engine::RefPtr<engine::Texture2D> bareIcon(const std::string& picture, bool big = false) {
    const Render::Layout& layout = big ? Render::kBigIconLayout : Render::kIconLayout;
    engine::RefPtr<engine::Sprite> shadow = Render::createLayerSprite(
        big ? Render::kBigShadowFile : "icon_drop_shadow.png", {layout.centre, layout.centre}, big);
    EXPECT_TRUE(shadow);
    // The shadow is passed as a raw pointer; the RefPtr above keeps it alive during the
    // composition.
    return Render::composeRounded(picture, layout, {shadow.get()});
}

// Writes all three records on each call, so repeated calls in one test leave no value from the
// call before. Call it before creating the icon that is to show them.
void storePuzzleRecords(const std::string& id, int index, int stars, bool saved, int percent) {
    auto& settings = engine::SettingsStore::shared();
    const std::string suffix = "_" + id + "_" + std::to_string(index);
    settings.setIntegerForKey("awarded_star" + suffix, stars);
    settings.setBoolForKey("puzzle_state_saved" + suffix, saved);
    settings.setIntegerForKey("percenatge_pieces_placed" + suffix, percent);
    settings.flush();
}

// The world member is built before the constructor body runs, so the pictures land in a ready
// folder. kPercentId gets no picture here, and the placeholder test depends on that.
class IconsTest : public ::testing::Test {
  protected:
    IconsTest() {
        world.writePuzzleThumbnail(kOneLineId, 1, kRed);
        world.writeCategoryThumbnail(kOneLineId, kRed);
        world.writeCategoryThumbnail(kTwoLineId, kRed);
    }
    // This path and the next must match the names that writePuzzleThumbnail and
    // writeCategoryThumbnail produce; otherwise the bare icon would be composed from another
    // picture.
    std::string puzzlePicture() const { return world.writable() + kOneLineId + "/001.jpg"; }
    std::string categoryPicture(const std::string& id) const {
        return world.writable() + id + "/" + id + ".jpg";
    }

    IconWorld world;
};

// ---- puzzle icons

struct PuzzleCase {
    // The count as stored, which may lie outside the range shown: 9 and -2 appear among the cases.
    int stars;
    bool saved;
    int percent;
    int yellowStars;  // -1: no star plate
};
// GoogleTest finds this overload by argument type and uses it to print the parameter. {4, true,
// 45, 4} reads "4 stars, saved at 45%".
void PrintTo(const PuzzleCase& c, std::ostream* os) {
    *os << c.stars << " stars, "
        << (c.saved ? "saved at " + std::to_string(c.percent) + "%" : std::string("not saved"));
}

// Adds a parameter to the fixture, so each case gets a new world with its own pictures and
// records.
class PuzzleIconLayers : public IconsTest, public ::testing::WithParamInterface<PuzzleCase> {};

TEST_P(PuzzleIconLayers, StarsAndBadgeFollowTheRecords) {
    const PuzzleCase c = GetParam();
    storePuzzleRecords(kOneLineId, 1, c.stars, c.saved, c.percent);
    engine::RefPtr<PuzzleIcon> icon = PuzzleIcon::create(kOneLineId, 1);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->getId(), 1);
    EXPECT_EQ(icon->getCategoryId(), kOneLineId);
    EXPECT_EQ(icon->getContentSize(), engine::Size(200, 200));
    const engine::Texture2D* shown = shownTexture(*icon);
    ASSERT_TRUE(shown);

    // The expected layers follow from the case alone: {4, true, 45, 4} needs plate and badge, {0,
    // true, 0, -1} only the badge.
    std::vector<PixelRect> layers;
    if (c.yellowStars >= 0) layers.push_back(kPlate);
    if (c.saved) layers.push_back(kBadge);
    engine::RefPtr<engine::Texture2D> bare = bareIcon(puzzlePicture());
    // An initializer_list cannot be made from a vector of run-time length, so each possible size
    // has its own call.
    if (layers.empty()) expectDifferencesExactlyIn(*shown, *bare, {});
    if (layers.size() == 1) expectDifferencesExactlyIn(*shown, *bare, {layers[0]});
    if (layers.size() == 2) expectDifferencesExactlyIn(*shown, *bare, {layers[0], layers[1]});

    // Star i's centre is at canvas (44 + 28 i, 160): yellow ones are far less blue than white.
    for (int i = 0; c.yellowStars >= 0 && i < PuzzleIcon::kMaxStars; ++i) {
        // Texture rows start at the canvas's bottom, so canvas y serves as the row unchanged. Star
        // 2 lies at x = 44 + 56 = 100, the middle of the icon.
        const Rgba p = pixel(*shown, 44 + 28 * i, 160);
        const bool yellow = p.b < p.r - 80;
        // With 3 yellow stars, indexes 0 to 2 must test yellow and the later ones must not, which
        // catches both missing and surplus stars.
        EXPECT_EQ(yellow, i < c.yellowStars)
            << "star " << i << ": " << p.r << "," << p.g << "," << p.b;
    }
}

INSTANTIATE_TEST_SUITE_P(Records, PuzzleIconLayers,
                         ::testing::Values(PuzzleCase{0, false, 0, -1},   // picture and shadow
                                           PuzzleCase{1, false, 0, 1},    //
                                           PuzzleCase{3, false, 0, 3},    //
                                           PuzzleCase{5, false, 0, 5},    //
                                           PuzzleCase{9, false, 0, 5},    // damaged store
                                           PuzzleCase{-2, false, 0, -1},  // damaged store
                                           PuzzleCase{0, true, 0, -1},    // "0%"
                                           PuzzleCase{4, true, 45, 4}));

TEST_F(IconsTest, SavedBadgeShowsTheShareOfPiecesPlacedWithinBounds) {
    auto badgeOf = [&](int percent) {
        storePuzzleRecords(kOneLineId, 1, 0, true, percent);
        engine::RefPtr<PuzzleIcon> icon = PuzzleIcon::create(kOneLineId, 1);
        // ASSERT needs a function returning void. A null icon yields a null texture instead, which
        // the ASSERT_TRUE after the calls stops on.
        EXPECT_TRUE(icon);
        // The icon is released when the lambda returns, so the texture needs a counted reference
        // to survive for the comparisons.
        return engine::RefPtr<engine::Texture2D>(icon ? shownTexture(*icon) : nullptr);
    };
    engine::RefPtr<engine::Texture2D> zero = badgeOf(0), half = badgeOf(45);
    engine::RefPtr<engine::Texture2D> full = badgeOf(100), over = badgeOf(250);
    engine::RefPtr<engine::Texture2D> under = badgeOf(-7);
    ASSERT_TRUE(zero && half && full && over && under);
    EXPECT_TRUE(regionDiffers(*zero, *half, kBadge.x0, kBadge.y0, kBadge.x1, kBadge.y1, 3));
    // Compares the whole icon and not just the badge, so an out-of-range percentage may leave no
    // trace anywhere.
    EXPECT_FALSE(regionDiffers(*full, *over, 0, 0, 200, 200, 3)) << "250 shows as 100%";
    EXPECT_FALSE(regionDiffers(*zero, *under, 0, 0, 200, 200, 3)) << "-7 shows as 0%";
}

// ---- category icons

TEST_F(IconsTest, CategoryIconHasThePlateAndTheNewBadgeUntilSeen) {
    engine::RefPtr<engine::Texture2D> bare = bareIcon(categoryPicture(kOneLineId));
    engine::RefPtr<CategoryIcon> unseen = CategoryIcon::create(kOneLineId);
    ASSERT_TRUE(unseen && shownTexture(*unseen));
    EXPECT_EQ(unseen->getId(), kOneLineId);
    expectDifferencesExactlyIn(*shownTexture(*unseen), *bare, {kPlate, kBadge});

    // The mark is set before the second icon is created, so that icon is built from the new state.
    // The same bare texture serves both checks because the picture does not change.
    Lobby::sharedLobby()->setCategorySeen(kOneLineId);
    engine::RefPtr<CategoryIcon> seen = CategoryIcon::create(kOneLineId);
    ASSERT_TRUE(seen && shownTexture(*seen));
    expectDifferencesExactlyIn(*shownTexture(*seen), *bare, {kPlate});
}

// Marking the category seen removes the badge, leaving the plate as the one expected layer. A
// picture other than the placeholder would show up as stray pixels around the plate.
TEST_F(IconsTest, MissingThumbnailShowsThePlaceholder) {
    // No thumbnail was written for this catalogue category.
    Lobby::sharedLobby()->setCategorySeen(kPercentId);
    engine::RefPtr<CategoryIcon> icon = CategoryIcon::create(kPercentId);
    ASSERT_TRUE(icon && shownTexture(*icon));
    // The temporary RefPtr from bareIcon lives until the end of the full expression, so the
    // reference stays valid throughout the call.
    expectDifferencesExactlyIn(*shownTexture(*icon), *bareIcon(Lobby::kPlaceholderThumbnail),
                               {kPlate});
}

// The text sits where the plate says: rows of dark (black text) pixels inside the plate.
struct TextRows {
    int first = -1, last = -1;
    // Counts from the first dark row to the last, gaps included: rows 150 to 169 give 20. No dark
    // row gives 0.
    int height() const { return first < 0 ? 0 : last - first + 1; }
};
TextRows darkRows(const engine::Texture2D& t, const PixelRect& r) {
    TextRows rows;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const Rgba p = pixel(t, x, y);
            // The alpha limit leaves out translucent shading. (30, 30, 30) sums to 90 and counts
            // as text.
            if (p.a > 200 && p.r + p.g + p.b < 120) {
                if (rows.first < 0) rows.first = y;
                rows.last = y;
                // One dark pixel is enough to count the row.
                break;
            }
        }
    return rows;
}

TEST_F(IconsTest, TwoLineTitleTakesTwoLines) {
    engine::RefPtr<CategoryIcon> one = CategoryIcon::create(kOneLineId);
    engine::RefPtr<CategoryIcon> two = CategoryIcon::create(kTwoLineId);
    ASSERT_TRUE(one && two && shownTexture(*one) && shownTexture(*two));
    const TextRows oneLine = darkRows(*shownTexture(*one), kPlate);
    const TextRows twoLines = darkRows(*shownTexture(*two), kPlate);
    // Without this guard a missing title would have height 0, and the ratio below would pass for
    // any visible text.
    ASSERT_GT(oneLine.height(), 5) << "no title on the plate";
    // If one line is 12 rows high, two lines must span more than 18.
    EXPECT_GT(twoLines.height(), oneLine.height() * 3 / 2);
}

// ---- store icons

TEST_F(IconsTest, StoreIconBadgeFollowsTheNewList) {
    // Checks the catalogue flags first, so a wrong new list fails here and not as a puzzling layer
    // mismatch.
    ASSERT_TRUE(Lobby::sharedLobby()->isNew(kTwoLineId));
    ASSERT_FALSE(Lobby::sharedLobby()->isNew(kOneLineId));
    engine::RefPtr<StoreIcon> fresh = StoreIcon::create(kTwoLineId);
    engine::RefPtr<StoreIcon> old = StoreIcon::create(kOneLineId);
    ASSERT_TRUE(fresh && old && shownTexture(*fresh) && shownTexture(*old));
    EXPECT_EQ(fresh->getId(), kTwoLineId);
    expectDifferencesExactlyIn(*shownTexture(*fresh), *bareIcon(categoryPicture(kTwoLineId)),
                               {kPlate, kBadge});
    // This category has not been marked seen in this test, yet no badge is expected: store icons
    // follow the catalogue's new flag, while category icons follow the seen mark.
    expectDifferencesExactlyIn(*shownTexture(*old), *bareIcon(categoryPicture(kOneLineId)),
                               {kPlate});
}

TEST_F(IconsTest, BigStoreIconHasTheBigPlateAndNoBadge) {
    engine::RefPtr<StoreIcon> big = StoreIcon::createBig(kTwoLineId);
    ASSERT_TRUE(big && shownTexture(*big));
    EXPECT_EQ(big->getContentSize(), engine::Size(315, 315));
    // Placed by its centre, like any sprite.
    big->setPosition(400, 300);
    EXPECT_NEAR(big->getBoundingBox().midX(), 400, 0.01);
    EXPECT_NEAR(big->getBoundingBox().midY(), 300, 0.01);
    const engine::Texture2D& shown = *shownTexture(*big);
    ASSERT_EQ(shown.pixelWidth(), 315);
    // kTwoLineId is new in the catalogue, so a badge drawn on the big icon would leave stray
    // pixels outside kBigPlate.
    expectDifferencesExactlyIn(shown, *bareIcon(categoryPicture(kTwoLineId), true), {kBigPlate});
}

// ---- titles

struct TitleCase {
    const char* language;
    const char* id;
    const char* category;  // CategoryIcon
    const char* store;     // StoreIcon
    const char* bigStore;  // StoreIcon big
};

// Does not build on IconsTest, whose world is always made in the default language; each case makes
// its own.
class IconTitles : public ::testing::TestWithParam<TitleCase> {};

TEST_P(IconTitles, ComeFromTheStringsOrTheCatalogue) {
    const TitleCase c = GetParam();
    // The language is fixed at construction, before any title is looked up.
    IconWorld world({.language = c.language});
    EXPECT_EQ(CategoryIcon::getTitle(c.id), c.category);
    EXPECT_EQ(StoreIcon::getTitle(c.id, false), c.store);
    EXPECT_EQ(StoreIcon::getTitle(c.id, true), c.bigStore);
}

// An empty string means that the icon kind has no title for the id: "premium_pack" has one on the
// small store icon but none on the big one. Catalogue titles come back with "%s" still in them,
// since breaking lines is left to titleLines.
INSTANTIATE_TEST_SUITE_P(
    Cases, IconTitles,
    ::testing::Values(
        // The cached catalogue offers "free_pack" and "premium_pack" too: names the game keeps
        // for itself, so the catalogue never titles them.
        TitleCase{"en", "free_pack", "Starter Pack", "", ""},
        TitleCase{"fr", "social_pack", "Pack social", "", ""},
        TitleCase{"en", "create_your_own", "Create Your Own", "", ""},
        TitleCase{"en", "premium_pack", "Premium Pack", "Premium", ""},
        TitleCase{"de", "premium_pack", "Premiumpaket", "Premium", ""},
        TitleCase{"en", kTwoLineId, "Ocean%sLife", "Ocean%sLife", "Ocean%sLife"},
        TitleCase{"fr", kOneLineId, "Landscapes (fr)", "Landscapes (fr)", "Landscapes (fr)"},
        TitleCase{"en", "unknown_category", "", "", ""}));

TEST(IconTitleLines, BreakAtTheMarkAndKeepEverythingElse) {
    const std::pair<const char*, const char*> cases[] = {
        {"Ocean%sLife", "Ocean\nLife"},
        {"Landscapes", "Landscapes"},
        {"50%d off %n%x%%", "50%d off %n%x%%"},  // never read as a format
        {"%s%sA%", "\n\nA%"},
        {"", ""},
    };
    // Each "%s" becomes one line break, so two in a row leave an empty line, while other percent
    // signs, even a lone one at the end, stay as they are.
    for (const auto& [title, shown] : cases)
        EXPECT_EQ(Render::titleLines(title), shown) << title;
}

TEST_F(IconsTest, FormatLikeTitleIsDrawnAsText) {
    // The fixture leaves this category without a picture. Red behind the plate keeps the
    // placeholder's own colours out of the dark row count.
    world.writeCategoryThumbnail(kPercentId, kRed);
    engine::RefPtr<CategoryIcon> icon = CategoryIcon::create(kPercentId);
    ASSERT_TRUE(icon && shownTexture(*icon));
    EXPECT_GT(darkRows(*shownTexture(*icon), kPlate).height(), 5);
}

}  // namespace
