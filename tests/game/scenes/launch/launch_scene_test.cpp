#include <gtest/gtest.h>

#include "engine/platform/HeadlessRuntime.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/app/Platform.h"
#include "game/play/GameHelper.h"
#include "game/play/PlayEntry.h"
#include "game/scenes/LaunchScene.h"
#include "tests/support/GameTestEnvironment.h"

namespace {

// After the splash (which registers the game's sheets) the placeholder opens the first free
// puzzle; run alone, without the game's art, it stays a plain screen.
TEST(LaunchScene, OpensTheFirstFreePuzzleOnceTheGameArtIsLoaded) {
    for (const bool sheetsLoaded : {false, true}) {
        GameTestEnvironment env;
        engine::HeadlessRuntime runtime({640, 1136});
        engine::SpriteFrameCache::shared().removeSpriteFrames();
        if (sheetsLoaded) {
            ASSERT_TRUE(play::registerGameSheets());
        }
        runtime.director().runWithScene(LaunchScene::createScene());
        runtime.step(3);
        engine::Scene* running = runtime.director().getRunningScene();
        ASSERT_NE(running, nullptr);
        if (!sheetsLoaded) {
            EXPECT_NE(dynamic_cast<LaunchScene*>(running), nullptr);
            continue;
        }
        EXPECT_EQ(running->getTag(), SCENE_TAG_GAME);
        GameHelper* helper = GameHelper::sharedHelper();
        EXPECT_EQ(helper->getPuzzleCategoryId(), "free_pack");
        EXPECT_EQ(helper->getPuzzleIdx(), 1);
        EXPECT_EQ(helper->getGameMode(), LaunchScene::kQuickPlayPieces);
    }
    engine::SpriteFrameCache::shared().removeSpriteFrames();
}

}  // namespace
