// A row of each icon kind rendered to a PNG in the build tree, to look at after a change of the
// art or the composition (icons_row.png next to the test executable).

#include <gtest/gtest.h>

#include "engine/io/SettingsStore.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Screenshot.h"
#include "game/app/Render.h"
#include "game/catalogue/CategoryIcon.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/PuzzleIcon.h"
#include "game/catalogue/StoreIcon.h"
#include "tests/game/icons/IconWorld.h"

namespace {

constexpr engine::Size kSheet{1100, 1200};

void place(engine::Node& sheet, const engine::RefPtr<engine::Node>& icon, float x, float y) {
    ASSERT_TRUE(icon);
    icon->setPosition(x, y);
    sheet.addChild(icon);
}

TEST(IconsLook, RowOfEachKind) {
    IconWorld world;
    world.writeCategoryThumbnail(kTwoLineId, {40, 120, 200, 255});
    world.writeCategoryThumbnail(kOneLineId, {60, 170, 80, 255});
    auto& settings = engine::SettingsStore::shared();
    settings.setIntegerForKey("awarded_star_free_pack_2", 3);
    settings.setIntegerForKey("awarded_star_free_pack_3", 5);
    settings.setBoolForKey("puzzle_state_saved_free_pack_3", true);
    settings.setIntegerForKey("percenatge_pieces_placed_free_pack_3", 45);
    settings.setBoolForKey("puzzle_state_saved_free_pack_4", true);
    settings.flush();
    Lobby::sharedLobby()->setCategorySeen("social_pack");

    engine::RefPtr<engine::LayerColor> sheet =
        engine::LayerColor::create({90, 90, 110, 255}, kSheet.width, kSheet.height);
    ASSERT_TRUE(sheet);
    const float row[] = {1090, 870, 640, 280};
    // Category icons: unseen, seen, own pictures, premium, a two-line catalogue title.
    const char* categories[] = {"free_pack", "social_pack", "create_your_own", "premium_pack",
                                kTwoLineId};
    for (int i = 0; i < 5; ++i)
        place(*sheet, CategoryIcon::create(categories[i]), 110 + 195 * float(i), row[0]);
    // Puzzle icons: plain, 3 stars, 5 stars and 45%, 0% saved, placeholder.
    for (int i = 1; i <= 5; ++i)
        place(*sheet, PuzzleIcon::create("free_pack", i == 5 ? 99 : i), 110 + 195 * float(i - 1),
              row[1]);
    // Store icons: new, not new, premium; then two big ones.
    const char* store[] = {kTwoLineId, kOneLineId, "premium_pack"};
    for (int i = 0; i < 3; ++i)
        place(*sheet, StoreIcon::create(store[i]), 110 + 195 * float(i), row[2]);
    place(*sheet,
          Render::createCYOPuzzleSprite(world.writable() + kOneLineId + "/" + kOneLineId + ".jpg"),
          780, row[2]);
    // Big store icons and the framed puzzle thumbnail.
    place(*sheet, StoreIcon::createBig(kTwoLineId), 180, row[3]);
    place(*sheet, StoreIcon::createBig(kOneLineId), 540, row[3]);
    place(*sheet, Render::createPuzzleSprite(Lobby::sharedLobby()->getThumbnailUrl("free_pack", 6)),
          900, row[3]);

    const std::string path = std::string(MIVO_TESTS_BINARY_DIR) + "/icons_row.png";
    std::string error;
    EXPECT_TRUE(engine::Screenshot::saveNode(*sheet, kSheet, int(kSheet.width), int(kSheet.height),
                                             path, &error))
        << error;
}

}  // namespace
