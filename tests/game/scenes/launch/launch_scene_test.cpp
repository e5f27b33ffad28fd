#include <gtest/gtest.h>

#include <optional>

#include "engine/platform/HeadlessRuntime.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/LayerColor.h"
#include "game/app/Platform.h"
#include "game/app/SceneNavigation.h"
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

// The splash hands over to the placeholder as it does when its loading ends: from then on every
// frame shows the splash's colour or the game, never a blank white screen.
TEST(LaunchScene, NoBlankFrameBetweenTheSplashAndThePuzzle) {
    GameTestEnvironment env;
    engine::HeadlessRuntime runtime({640, 1136});
    engine::SpriteFrameCache::shared().removeSpriteFrames();
    ASSERT_TRUE(play::registerGameSheets());
    engine::RefPtr<engine::Scene> splash = engine::Scene::create();
    splash->addChild(engine::LayerColor::create({224, 12, 12, 255}));
    runtime.director().runWithScene(splash);
    runtime.step();
    ASSERT_TRUE(replaceSceneAtOnce(LaunchScene::createScene()));
    const std::string path = env.writablePath() + "frame.png";
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(frame);
        runtime.step();
        ASSERT_TRUE(runtime.screenshot(path));
        const std::optional<engine::Image> picture = engine::Image::fromFile(path);
        ASSERT_TRUE(picture);
        int white = 0;
        for (std::uint32_t argb : picture->pixels())
            white += (argb & 0xf0f0f0) == 0xf0f0f0;
        EXPECT_LT(white, int(picture->pixels().size() / 4));
    }
    EXPECT_EQ(runtime.director().getRunningScene()->getTag(), SCENE_TAG_GAME);
    engine::SpriteFrameCache::shared().removeSpriteFrames();
}

}  // namespace
