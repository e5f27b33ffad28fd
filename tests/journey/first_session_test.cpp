// A player's first sessions with the whole game, screen by screen, by touches and keys only.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "game/catalogue/CategoryId.h"
#include "game/catalogue/PuzzleIcon.h"
#include "game/play/GameHelper.h"
#include "game/play/GameScene.h"
#include "game/play/PieceTray.h"
#include "game/scenes/ActivePuzzleSelectScene.h"
#include "game/scenes/DownloadingScene.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/PuzzleCategoryScene.h"
#include "game/scenes/PuzzleSelectScene.h"
#include "game/scenes/SettingScene.h"
#include "game/scenes/StoreScene.h"
#include "tests/journey/JourneyWorld.h"
#include "tests/support/PlayByTouch.h"

namespace {

using engine::Vec2;

// Where the pieces out of the tray lie on the board, by the place each belongs to.
std::map<std::pair<float, float>, Vec2> piecesOnTheBoard(const GameScene& game) {
    std::map<std::pair<float, float>, Vec2> where;
    for (const auto& piece : game.getAllPieces())
        if (!piece->getStorePiece()) {
            const Vec2 home = piece->getCorrectPosition();
            where[{home.x, home.y}] = piece->getPosition();
        }
    return where;
}

class FirstSession : public JourneyWorld {
  protected:
    // From a selection scene: the puzzle in `slot`, the difficulty dialog, and play once the
    // game can be played. `leftmost` drags the pieces slider to its smallest size first.
    GameScene* playPuzzle(PuzzleSelectBase& select, std::size_t slot, bool leftmost) {
        tap(select.getGrid().getIcons().at(slot));
        DifficultyDialog& dialog = select.getDialogs();
        EXPECT_TRUE(stepUntilTrue([&] { return dialog.isDifficultyShown(); }));
        // The dialog's entrance.
        runtime->advance(1);
        if (leftmost) {
            const engine::Sprite* track = dialog.getTrack();
            const Vec2 left = track->convertToWorldSpace({0, track->getContentSize().height / 2});
            runtime->drag(probe::centreOf(*dialog.getThumb()), left - Vec2{40, 0});
            runtime->advance(0.5);
            EXPECT_TRUE(shows("16 Pieces"));
            EXPECT_EQ(dialog.getGameMode(), 4);
        }
        tap(dialog.getPlayButton());
        return waitForScreen<GameScene>([](GameScene& game) { return game.isReady(); });
    }
};

TEST_F(FirstSession, FromLaunchThroughPlayTheStoreARelaunchAndTheSettingsToExit) {
    launch();

    // ---- the lobby: every way in is labelled; nothing is in progress yet
    LobbyScene* lobby = waitForScreen<LobbyScene>();
    ASSERT_TRUE(lobby);
    for (const char* text : {"My Collection", "Store", "Settings"})
        EXPECT_TRUE(shows(text)) << text;
    EXPECT_EQ(lobby->getActiveBadge(), nullptr);

    // ---- my collection, the free pack, its first puzzle at 4 x 4
    tap(lobby->getItem(LobbyScene::kMyCollection));
    auto* categories = waitForScreen<PuzzleCategoryScene>(
        [](PuzzleCategoryScene& scene) { return scene.isReady(); });
    ASSERT_TRUE(categories);
    const auto& ids = categories->getList();
    const auto freePack = std::find(ids.begin(), ids.end(), "free_pack");
    ASSERT_NE(freePack, ids.end());
    tap(categories->getGrid().getGridLayer()->convertToWorldSpace(
        categories->getGrid().slotCentre(std::size_t(freePack - ids.begin()))));

    auto* select =
        waitForScreen<PuzzleSelectScene>([](PuzzleSelectScene& scene) { return scene.isReady(); });
    ASSERT_TRUE(select);
    EXPECT_EQ(select->getCategoryId(), "free_pack");
    const int firstPuzzle = select->getList().front().index;
    GameScene* game = playPuzzle(*select, 0, true);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->getAllPieces().size(), 16u);

    // ---- the first game ever shows its help; then every piece dragged home
    pageThroughHelp(*game);
    for (std::size_t n = 0; n < 16; ++n)
        ASSERT_TRUE(dragFirstTrayPieceHome(*runtime, *game)) << n;
    EXPECT_TRUE(game->isSolved());
    CompletionCard* card = game->getCompletionCard();
    ASSERT_TRUE(stepUntilTrue([&] { return card->isShown(); }));
    runtime->advance(4);
    EXPECT_TRUE(shows("Continue"));
    const int stars = card->getStarCount();
    EXPECT_GE(stars, 1);
    tap(card->getContinueButton());

    // ---- back in the list, the puzzle wears its stars
    select =
        waitForScreen<PuzzleSelectScene>([](PuzzleSelectScene& scene) { return scene.isReady(); });
    ASSERT_TRUE(select);
    std::size_t slot = 0;
    while (slot < select->getList().size() && select->getList()[slot].index != firstPuzzle)
        ++slot;
    ASSERT_LT(slot, select->getList().size());
    const auto* icon = dynamic_cast<const PuzzleIcon*>(select->getGrid().getIcons().at(slot));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->getStar(), stars);

    // ---- back to the lobby, into the store; preview a category and fetch it
    runtime->pressBack();
    waitForScreen<PuzzleCategoryScene>();
    runtime->pressBack();
    lobby = waitForScreen<LobbyScene>([](LobbyScene& scene) { return scene.isReady(); });
    ASSERT_TRUE(lobby);
    tap(lobby->getItem(LobbyScene::kStore));
    auto* store = waitForScreen<StoreScene>([](StoreScene& scene) { return scene.isReady(); });
    ASSERT_TRUE(store);
    const StoreScene::Tab tab = store->getSelectedTab();
    ASSERT_FALSE(store->getList(tab).empty());
    const std::string fetched = store->getList(tab).front();
    ASSERT_TRUE(stepUntilTrue([&] { return store->getGrid(tab).isComplete(); }));
    tap(store->getGrid(tab).getIcons().front());
    CategoryPreviewDialog& preview = store->getPreview();
    ASSERT_TRUE(stepUntilTrue([&] { return preview.getLoadedCount() == 15; }));
    EXPECT_EQ(preview.getCategory(), fetched);
    runtime->step(2);
    tap(preview.getFetchButton());

    // ---- the download scene, then the new category's puzzles
    auto* download = waitForScreen<DownloadingScene>();
    ASSERT_TRUE(download);
    EXPECT_EQ(download->getCategoryId(), fetched);
    select = waitForScreen<PuzzleSelectScene>([&](PuzzleSelectScene& scene) {
        return scene.isReady() && scene.getCategoryId() == fetched;
    });
    ASSERT_TRUE(select);
    EXPECT_EQ(select->getList().size(), 15u);

    // ---- a puzzle started, three pieces put in their places, and the game sent to the
    // background (a lone piece left loose on the board goes back to the tray on resuming)
    game = playPuzzle(*select, 0, false);
    ASSERT_TRUE(game);
    EXPECT_FALSE(game->getHelp()->isShown());
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(dragFirstTrayPieceHome(*runtime, *game)) << n;
    const auto moved = piecesOnTheBoard(*game);
    ASSERT_EQ(moved.size(), 3u);
    backgroundAndEnd();

    // ---- a new launch: one puzzle in progress, resumed with its pieces where they were
    launch();
    lobby = waitForScreen<LobbyScene>();
    ASSERT_TRUE(lobby);
    ASSERT_TRUE(lobby->getActiveBadgeLabel());
    EXPECT_EQ(lobby->getActiveBadgeLabel()->getString(), "1");
    tap(lobby->getItem(LobbyScene::kActivePuzzles));
    auto* active = waitForScreen<ActivePuzzleSelectScene>(
        [](ActivePuzzleSelectScene& scene) { return scene.isReady(); });
    ASSERT_TRUE(active);
    ASSERT_EQ(active->getList().size(), 1u);
    tap(active->getGrid().getIcons().front());
    DifficultyDialog& dialogs = active->getDialogs();
    ASSERT_TRUE(stepUntilTrue([&] { return dialogs.isProgressShown(); }));
    runtime->advance(1);
    EXPECT_TRUE(shows("Resume")) << ::testing::PrintToString(shownTexts());
    tap(dialogs.getResumeButton());
    game = waitForScreen<GameScene>([](GameScene& g) { return g.isReady(); });
    ASSERT_TRUE(game);
    const auto resumed = piecesOnTheBoard(*game);
    ASSERT_EQ(resumed.size(), moved.size());
    for (const auto& [home, at] : moved) {
        ASSERT_TRUE(resumed.count(home));
        EXPECT_NEAR(resumed.at(home).x, at.x, 0.5f);
        EXPECT_NEAR(resumed.at(home).y, at.y, 0.5f);
    }

    // ---- the settings: Russian, and the lobby speaks it
    runtime->pressBack();
    waitForScreen<ActivePuzzleSelectScene>();
    runtime->pressBack();
    lobby = waitForScreen<LobbyScene>([](LobbyScene& scene) { return scene.isReady(); });
    ASSERT_TRUE(lobby);
    tap(lobby->getItem(LobbyScene::kSettings));
    auto* settings = waitForScreen<SettingScene>();
    ASSERT_TRUE(settings);
    tap(settings->getLanguageButton());
    ASSERT_TRUE(stepUntilTrue([&] { return settings->isDialogShown(); }));
    runtime->advance(0.5);
    tap(settings->getLanguageRow(5));
    runtime->advance(0.5);
    EXPECT_TRUE(shows("Настройки"));
    runtime->pressBack();
    lobby = waitForScreen<LobbyScene>([](LobbyScene& scene) { return scene.isReady(); });
    ASSERT_TRUE(lobby);
    EXPECT_TRUE(shows("Моя коллекция"));
    EXPECT_TRUE(shows("Магазин"));
    EXPECT_FALSE(shows("My Collection"));

    // ---- the back key asks the host; its yes ends the engine a moment later
    runtime->pressBack();
    EXPECT_TRUE(stepUntilTrue([] { return engine::Director::getInstance().isQuitRequested(); }));
}

}  // namespace

namespace {

TEST_F(JourneyWorld, APhotoOfTheirOwnMadeIntoAPuzzleFromTheLobby) {
    const std::string photo = world.env().writablePath() + "holiday.jpg";
    {
        // A photo on the player's disk, wider than tall as a camera takes them.
        std::vector<std::uint32_t> pixels(std::size_t(480) * 320);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xff000000u | std::uint32_t((i % 480) * 255 / 480) << 16 |
                        std::uint32_t((i / 480) * 255 / 320) << 8 | 0x60;
        auto image = engine::Image::fromPixels(480, 320, pixels, false);
        ASSERT_TRUE(image);
        ASSERT_TRUE(image->saveJpeg(photo, 90));
    }
    launch(photo);
    LobbyScene* lobby = waitForScreen<LobbyScene>();
    ASSERT_TRUE(lobby);
    tap(lobby->getItem(LobbyScene::kCreateYourOwn));
    CreateYourOwnDialog& dialog = lobby->createDialog();
    ASSERT_TRUE(stepUntilTrue([&] { return dialog.isShown(); }));
    runtime->advance(1);
    tap(dialog.getBrowseButton());
    ASSERT_TRUE(stepUntilTrue([&] { return dialog.isPhotoReady(); }));
    EXPECT_TRUE(probe::shown(*dialog.getPhoto()));
    runtime->advance(0.5);
    tap(dialog.getPlayButton());

    GameScene* game = waitForScreen<GameScene>([](GameScene& g) { return g.isReady(); });
    ASSERT_TRUE(game);
    EXPECT_EQ(GameHelper::sharedHelper()->getPuzzleCategoryId(), category::kCreateYourOwn);
    EXPECT_FALSE(game->getAllPieces().empty());
    pageThroughHelp(*game);

    // Leaving the puzzle returns to the lobby, and the player's puzzle is in their collection.
    runtime->pressBack();
    lobby = waitForScreen<LobbyScene>([](LobbyScene& scene) { return scene.isReady(); });
    ASSERT_TRUE(lobby);
    tap(lobby->getItem(LobbyScene::kMyCollection));
    auto* categories = waitForScreen<PuzzleCategoryScene>(
        [](PuzzleCategoryScene& scene) { return scene.isReady(); });
    ASSERT_TRUE(categories);
    const auto& ids = categories->getList();
    EXPECT_NE(std::find(ids.begin(), ids.end(), category::kCreateYourOwn), ids.end());
}

}  // namespace
