#include "game/scenes/SplashScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/action/CompositeActions.h"
#include "engine/action/TransformActions.h"
#include "engine/io/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "game/app/Routes.h"
#include "game/app/SceneNavigation.h"
#include "game/catalogue/Lobby.h"
#include "game/play/PlayEntry.h"
#include "game/ui/ProgressBar.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

constexpr engine::Color4B kBackground{224, 12, 12, 255};

constexpr char kSplashSheet[] = "splash-screen.plist";
constexpr char kLogoFrame[] = "brightvale.png";
constexpr char kBrainFrame[] = "brain.png";
constexpr char kBigGearFrame[] = "big_gear.png";
constexpr char kSmallGearFrame[] = "small_gear.png";
constexpr char kBarBackgroundFrame[] = "splash_progress_bg.png";
constexpr char kBarFrame[] = "splash_progress_bar.png";

struct GearLayout {
    const char* frame;
    Vec2 placeInBrain;  // share of the brain's size
    float secondsPer45Degrees;
};

struct SplashLayout {
    float brainAboveCentreInLogoHeights = 1.5f;
    float barX = 320;
    float barBelowLogo = 95;
    GearLayout bigGear{kBigGearFrame, {0.75f, 0.3f}, 1.0f};
    GearLayout smallGear{kSmallGearFrame, {0.65f, 0.625f}, 0.8f};
};
constexpr SplashLayout kLayout;
constexpr float kGearTurnDegrees = 45;

// Ahead of the other listeners of the catalogue's announcements.
constexpr int kListenerPriority = 1;
constexpr char kLimitTimerKey[] = "splash_limit";
constexpr char kLobbyTimerKey[] = "splash_lobby";

// The preloads, in the order they are requested. The board background depends on the
// player's choice and the screen profile, so it is asked for when loading starts.
std::vector<std::string> preloadedTextures() {
    return {
        Lobby::sharedLobby()->getCurrentBgUrl(),
        "game-1.png",
        "game-2.png",
        "dialog_box.png",
        "preview_drop_shadow.png",
    };
}

RefPtr<engine::Action> turnForever(float secondsPer45Degrees) {
    return engine::RepeatForever::create(
        engine::RotateBy::create(secondsPer45Degrees, kGearTurnDegrees));
}

}  // namespace

// ---- build

RefPtr<engine::Scene> SplashScene::createScene() {
    return wrapInScene(create());
}

RefPtr<SplashScene> SplashScene::create() {
    RefPtr<SplashScene> layer(new SplashScene());
    if (!layer->init()) return nullptr;
    return layer;
}

SplashScene::~SplashScene() {
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    for (auto* listener : {&startListener_, &progressListener_})
        if (*listener) dispatcher.removeEventListener(listener->get());
}

bool SplashScene::init() {
    const engine::Size visible = engine::Director::getInstance().getVisibleSize();
    if (!LayerColor::init(kBackground, visible.width, visible.height)) return false;
    if (!populateArt()) return false;
    listenForCatalogue();
    return true;
}

bool SplashScene::populateArt() {
    if (!engine::SpriteFrameCache::shared().addSpriteFramesWithFile(kSplashSheet)) return false;
    const engine::Size visible = getContentSize();

    auto logo = engine::Sprite::createWithSpriteFrameName(kLogoFrame);
    auto brain = engine::Sprite::createWithSpriteFrameName(kBrainFrame);
    auto bigGear = engine::Sprite::createWithSpriteFrameName(kLayout.bigGear.frame);
    auto smallGear = engine::Sprite::createWithSpriteFrameName(kLayout.smallGear.frame);
    auto barBackground = engine::Sprite::createWithSpriteFrameName(kBarBackgroundFrame);
    auto barSprite = engine::Sprite::createWithSpriteFrameName(kBarFrame);
    if (!logo || !brain || !bigGear || !smallGear || !barBackground || !barSprite) return false;

    const Vec2 logoPosition(visible.width / 2, visible.height / 2);
    logo->setPosition(logoPosition);
    addChild(logo);

    const float logoHeight = logo->getContentSize().height;
    brain->setPosition(
        visible.width / 2,
        std::trunc(visible.height / 2 + kLayout.brainAboveCentreInLogoHeights * logoHeight));
    addChild(brain);
    const engine::Size brainSize = brain->getContentSize();
    for (const auto& [gear, layout] :
         {std::pair{bigGear, kLayout.bigGear}, std::pair{smallGear, kLayout.smallGear}}) {
        gear->setPosition(brainSize.width * layout.placeInBrain.x,
                          brainSize.height * layout.placeInBrain.y);
        gear->runAction(turnForever(layout.secondsPer45Degrees));
        brain->addChild(gear);
    }

    const Vec2 barPosition(kLayout.barX, logoPosition.y - kLayout.barBelowLogo);
    progressBar_ = addProgressBar(*this, barBackground, barSprite, barPosition);
    return progressBar_ != nullptr;
}

void SplashScene::listenForCatalogue() {
    // Removed by the destructor, so the raw pointer never outlives the splash.
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    startListener_ = engine::EventListenerCustom::create(
        Lobby::kSplashProgressStartNotification,
        [this](engine::EventCustom* event) { startLoadingData(event); });
    progressListener_ = engine::EventListenerCustom::create(
        Lobby::kSplashProgressNotification,
        [this](engine::EventCustom* event) { updateLoadingProgress(event); });
    dispatcher.addEventListenerWithFixedPriority(startListener_, kListenerPriority);
    dispatcher.addEventListenerWithFixedPriority(progressListener_, kListenerPriority);
}

// ---- show

void SplashScene::onEnterTransitionDidFinish() {
    LayerColor::onEnterTransitionDidFinish();
    if (shown_) return;
    shown_ = true;
    listenForBackKey();
    // Also the wait for the catalogue's announcement is limited.
    limitWaiting(kCatalogueWaitSeconds);
    // The first use creates the catalogue; from the cache it announces during this call.
    Lobby::sharedLobby();
}

void SplashScene::listenForBackKey() {
    keyListener_ = engine::EventListenerKeyboard::create();
    keyListener_->onKeyReleased = [](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Back) engine::Director::getInstance().end();
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
        keyListener_, this);
}

// ---- the catalogue's announcements

void SplashScene::startLoadingData(engine::EventCustom* event) {
    if (loadingStarted_ || lobbyScheduled_) return;
    const auto announced =
        std::clamp<std::intptr_t>(event->getUserInt(), 0, kMaxAnnouncedThumbnails);
    startLoading(static_cast<int>(announced));
}

void SplashScene::updateLoadingProgress(engine::EventCustom*) {
    if (!loadingStarted_ || thumbnailsDone_ >= thumbnailsAnnounced_) return;
    ++thumbnailsDone_;
    updateSplashProgress();
}

// ---- loading

void SplashScene::startLoading(int thumbnails) {
    loadingStarted_ = true;
    thumbnailsAnnounced_ = thumbnails;
    stepsRemaining_ = thumbnails + kTotalTextures;
    stepSize_ = 100.0f / static_cast<float>(stepsRemaining_);
    // Set once: steps that arrive one by one must not stretch the splash step by step.
    limitWaiting(kLoadingSeconds);
    loadTextures();
}

void SplashScene::loadTextures() {
    auto& cache = engine::TextureCache::shared();
    const engine::WeakRef<SplashScene> self(this);
    for (const std::string& file : preloadedTextures()) {
        // Under the resolved path, the key the scenes' own loads look up later: a bare name
        // would be decoded relative to the working directory and fail.
        const std::string path = engine::FileUtils::shared().fullPathForFilename(file);
        cache.addImageAsync(path.empty() ? file : path, [self](engine::Texture2D* texture) {
            if (auto splash = self.lock()) splash->textureLoadedCallBack(texture);
        });
    }
}

void SplashScene::textureLoadedCallBack(engine::Texture2D*) {
    // A texture that failed still counts: the scene that needs it tries again itself.
    ++texturesLoaded_;
    if (texturesLoaded_ == kTotalTextures) play::registerGameSheets();
    updateSplashProgress();
}

void SplashScene::updateSplashProgress() {
    if (lobbyScheduled_) return;
    progressBar_->setPercentage(progressBar_->getPercentage() + stepSize_);
    --stepsRemaining_;
    if (stepsRemaining_ <= 0) finishLoading();
}

float SplashScene::getPercentage() const {
    return progressBar_->getPercentage();
}

void SplashScene::limitWaiting(float seconds) {
    unschedule(kLimitTimerKey);
    scheduleOnce([this](float) { countMissingStepsAsDone(); }, seconds, kLimitTimerKey);
}

void SplashScene::countMissingStepsAsDone() {
    if (lobbyScheduled_) return;
    if (!loadingStarted_) {
        // No announcement came: the textures alone are the steps.
        startLoading(0);
        return;
    }
    // The sheets are registered from whatever textures there are (the missing ones load now).
    play::registerGameSheets();
    progressBar_->setPercentage(100);
    stepsRemaining_ = 0;
    finishLoading();
}

void SplashScene::finishLoading() {
    lobbyScheduled_ = true;
    unschedule(kLimitTimerKey);
    scheduleOnce([this](float dt) { sheduleCallback(dt); }, 0, kLobbyTimerKey);
}

// ---- completion

void SplashScene::sheduleCallback(float) {
    // Without a lobby the splash stays, and its back key still quits.
    replaceSceneAtOnce(makeScene(routes().lobby));
}
