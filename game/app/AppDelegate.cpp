#include "game/app/AppDelegate.h"

#include "engine/base/Random.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"
#include "game/app/AssetDensity.h"
#include "game/app/MivoGame.h"
#include "game/app/Routes.h"
#include "game/app/ScreenProfile.h"
#include "game/play/GameHelper.h"
#include "game/play/GameScene.h"

namespace {
constexpr char kWindowTitle[] = "My Game";
constexpr double kAnimationInterval = 1.0 / 60;
}  // namespace

engine::SurfaceAttributes AppDelegate::surfaceAttributes() const {
    engine::SurfaceAttributes attributes;
    attributes.redBits = attributes.greenBits = attributes.blueBits = attributes.alphaBits = 8;
    attributes.depthBits = 24;
    attributes.stencilBits = 8;
    return attributes;
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto& director = engine::Director::getInstance();
    // A phone host hands us its view; anything else gets one here.
    engine::RefPtr<engine::View> view(director.getOpenGLView());
    if (!view) {
        view = engine::View::create(kWindowTitle);
        if (!view) return false;
        director.setOpenGLView(view);
    }
    director.setDisplayStats(false);
    director.setAnimationInterval(kAnimationInterval);
    engine::random::seedAll(seed_ ? *seed_ : engine::random::clockSeed());

    const engine::Size frame = view->getFrameSize();
    const ScreenProfile profile = screenProfileForFrame(frame.width, frame.height);
    // The first use of the services: settings, language and strings load here.
    MivoGame::sharedGame()->setDeviceType(profile.platform);
    // A count of puzzles in progress that an interrupted older save left wrong.
    GameHelper::sharedHelper()->repairActivePuzzlesCount();
    view->setDesignResolutionSize(kDesignWidth, profile.designHeight,
                                  engine::ResolutionPolicy::ExactFit);

    const AssetDensity density = assetDensityForFrameWidth(frame.width);
    director.setContentScaleFactor(density.contentScale);
    engine::FileUtils::shared().setSearchResolutionsOrder({density.directory});

    // Before any scene runs: every scene navigates by this table.
    installRoutes(gameRoutes());
    engine::RefPtr<engine::Scene> first = firstScene_ ? firstScene_() : nullptr;
    if (!first) first = openingScene();
    return first && director.runWithScene(first);
}

void AppDelegate::applicationDidEnterBackground() {
    // The system may end a backgrounded game without warning: keep the puzzle's progress.
    GameScene::saveRunningGameState();
    engine::Director::getInstance().stopAnimation();
    MivoGame::sharedGame()->pauseMusic();
}

void AppDelegate::applicationWillQuit() {
    GameScene::saveRunningGameState();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance().startAnimation();
    MivoGame::sharedGame()->resumeMusic();
}
