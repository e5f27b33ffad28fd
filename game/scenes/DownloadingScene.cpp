#include "game/scenes/DownloadingScene.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "engine/io/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionSlideIn.h"
#include "game/app/GameText.h"
#include "game/app/MivoGame.h"
#include "game/app/SceneNavigation.h"
#include "game/bridge/HostAnswers.h"
#include "game/bridge/HostCalls.h"
#include "game/catalogue/CategoryId.h"
#include "game/catalogue/Lobby.h"
#include "game/ui/NoInternetMessage.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/TopBar.h"

using engine::Color3B;
using engine::Color4B;
using engine::RefPtr;
using engine::Vec2;

namespace {

struct DownloadLayout {
    float barBelowTop = 460;
    float textBelowTop = 520;
    float fontSize = 36;
};
constexpr DownloadLayout kLayout;

constexpr Color4B kBackground{0, 0, 0, 255};
constexpr Color3B kBarBackgroundTint{27, 34, 43};
constexpr Color3B kBarColour{255, 174, 0};
constexpr Color3B kTextColour{255, 255, 255};

constexpr char kBarFrame[] = "download_progress.png";
constexpr char kNoInternetMessage[] =
    "Network connection unavailable, please connect to the internet and try again";
constexpr char kNoInternetTitle[] = "No Internet!";
constexpr char kStallTimerKey[] = "download_stall";

// The pack reports percent; -1 is its failure.
constexpr int kPackFailed = -1;
constexpr int kPartTotal = 100;
// Ahead of other listeners of the host's and the catalogue's announcements.
constexpr int kListenerPriority = 1;

bool backToCategories = false;

}  // namespace

// ---- build

RefPtr<engine::Scene> DownloadingScene::createScene(const std::string& id, bool backToCats) {
    backToCategories = backToCats;
    return wrapInScene(create(id));
}

RefPtr<DownloadingScene> DownloadingScene::create(const std::string& id) {
    RefPtr<DownloadingScene> layer(new DownloadingScene(id));
    if (!layer->init()) return nullptr;
    return layer;
}

DownloadingScene::DownloadingScene(std::string id)
    : categoryId_(std::move(id)), game_(MivoGame::sharedGame()), lobby_(Lobby::sharedLobby()) {}

DownloadingScene::~DownloadingScene() {
    removeListeners();
}

bool DownloadingScene::init() {
    visibleSize_ = engine::Director::getInstance().getVisibleSize();
    if (!LayerColor::init(kBackground, visibleSize_.width, visibleSize_.height)) return false;
    return populateHeader() && populateProgress();
}

bool DownloadingScene::populateHeader() {
    // Decoration only: the bar's buttons get no touches here.
    headerBar_ = TopBar::create(visibleSize_, TopBarParts{});
    if (!headerBar_) return false;
    addChild(headerBar_);
    return true;
}

bool DownloadingScene::populateProgress() {
    const float centreX = visibleSize_.width / 2;
    auto text = gameLabel(game_->getLocalizedString("downloading"), kLayout.fontSize, kTextColour,
                          {0.5f, 0.5f});
    auto barBackground = engine::Sprite::createWithSpriteFrameName(kBarFrame);
    auto barSprite = engine::Sprite::createWithSpriteFrameName(kBarFrame);
    if (!text || !barBackground || !barSprite) return false;

    text->setPosition(centreX, visibleSize_.height - kLayout.textBelowTop);
    addChild(text);

    const Vec2 barPosition(centreX, visibleSize_.height - kLayout.barBelowTop);
    barBackground->setColor(kBarBackgroundTint);
    barSprite->setColor(kBarColour);
    progressBar_ = addProgressBar(*this, barBackground, barSprite, barPosition);
    return progressBar_ != nullptr;
}

// ---- show and hide

void DownloadingScene::onEnter() {
    LayerColor::onEnter();
    headerBar_->playEntrance();
}

void DownloadingScene::onExitTransitionDidStart() {
    headerBar_->playExit();
    LayerColor::onExitTransitionDidStart();
}

void DownloadingScene::onEnterTransitionDidFinish() {
    LayerColor::onEnterTransitionDidFinish();
    // A scene pushed back on screen must not start the downloads twice.
    if (started_) return;
    started_ = true;
    startDownloadingTask();
}

void DownloadingScene::onExit() {
    removeListeners();
    unschedule(kStallTimerKey);
    LayerColor::onExit();
}

void DownloadingScene::startDownloadingTask() {
    setPercentage(0);
    packProgress_ = 0;
    thumbnailProgress_ = 0;
    total_ = 0;

    const bool needPack = !lobby_->isPuzzleImagesDownloaded(categoryId_);
    const bool needThumbnails = !lobby_->isPuzzleThumbnailsDownloaded(categoryId_);
    if (!needPack && !needThumbnails) {
        // Everything is on the device already: nothing would ever move the bar.
        callPuzzleSelectScene();
        return;
    }
    // A category the loaded catalogue does not know (offline, or a bad id) has no address to
    // download from; waiting would be forever.
    const std::string base = lobby_->getCategoryInfo(categoryId_, "base_url");
    if (!isCatalogueCategoryId(categoryId_) || base.empty()) {
        downloadFailed();
        return;
    }

    if (needPack) {
        imagesListener_ = listen(DOWNLOAD_PROGRESS_NOTIFICATION,
                                 &DownloadingScene::imagesDownloadingProgressCallback);
        total_ += kPartTotal;
        auto& files = engine::FileUtils::shared();
        const std::string dir = files.writablePath() + categoryId_ + "/";
        files.createDirectory(dir);
        packRunning_ = true;
        PCDownloadAndUnZip(base + kPackFile, dir, categoryId_);
    }
    // The host may already have failed the pack synchronously.
    if (leaving_) return;
    if (needThumbnails) {
        thumbnailsListener_ = listen(Lobby::kCarouselDataAvailableNotification,
                                     &DownloadingScene::thumbnailsDownloadingProgressCallback);
        total_ += kPartTotal;
        lobby_->downloadPuzzleThumbnails(categoryId_);
    }
    if (!leaving_) watchForStall();
}

RefPtr<engine::EventListenerCustom> DownloadingScene::listen(
    const char* eventName, void (DownloadingScene::*handler)(engine::EventCustom*)) {
    // Removed in onExit and the destructor, so the raw pointer never outlives the scene.
    auto listener = engine::EventListenerCustom::create(
        eventName, [this, handler](engine::EventCustom* event) { (this->*handler)(event); });
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(
        listener, kListenerPriority);
    return listener;
}

void DownloadingScene::removeListeners() {
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    for (auto* listener : {&imagesListener_, &thumbnailsListener_}) {
        if (*listener) dispatcher.removeEventListener(listener->get());
        *listener = nullptr;
    }
}

void DownloadingScene::watchForStall() {
    unschedule(kStallTimerKey);
    scheduleOnce([this](float) { downloadFailed(); }, kStallSeconds, kStallTimerKey);
}

// ---- progress

void DownloadingScene::setPercentage(int percentage) {
    progressBar_->setPercentage(static_cast<float>(percentage));
}

float DownloadingScene::getBarPercentage() const {
    return progressBar_->getPercentage();
}

void DownloadingScene::imagesDownloadingProgressCallback(engine::EventCustom* event) {
    const DownloadProgress* report = downloadProgressOf(event);
    // Another category's job (one given up earlier may still be winding down) is not ours.
    if (leaving_ || !report || report->categoryId != categoryId_) return;
    const int percent = report->percent;
    if (percent == kPackFailed) {
        packRunning_ = false;
        downloadFailed();
        return;
    }
    if (percent > 99) {
        packRunning_ = false;
        // Finished by the host's word only counts with the pictures in place.
        if (!lobby_->setPuzzleImagesDownloaded(categoryId_)) {
            downloadFailed();
            return;
        }
    }
    // The host's number is outside input: keep it to a percentage.
    packProgress_ = static_cast<float>(std::clamp(percent, 0, kPartTotal));
    // A pack of unknown size reports bytes while its percentage stands still.
    const bool news = percent > packPercentSeen_ || report->bytesReceived > packBytesSeen_;
    packPercentSeen_ = std::max(packPercentSeen_, percent);
    packBytesSeen_ = std::max(packBytesSeen_, report->bytesReceived);
    if (news) watchForStall();
    updateDownloadingProgress();
}

void DownloadingScene::thumbnailsDownloadingProgressCallback(engine::EventCustom* event) {
    if (leaving_) return;
    const auto* text = static_cast<const char*>(event->getUserData());
    if (!text) return;
    const std::string_view payload(text, strnlen(text, kMaxCategoryIdLength + 16));
    const std::size_t slash = payload.find('/');
    if (slash == std::string_view::npos || payload.substr(0, slash) != categoryId_) return;
    int count = 0;
    const std::string_view number = payload.substr(slash + 1);
    std::from_chars(number.data(), number.data() + number.size(), count);
    count = std::clamp(count, 0, Lobby::kPuzzleThumbnailCount);
    thumbnailProgress_ = static_cast<float>(count * kPartTotal / Lobby::kPuzzleThumbnailCount);
    watchForStall();
    updateDownloadingProgress();
}

void DownloadingScene::updateDownloadingProgress() {
    if (total_ <= 0) return;
    const float x = (packProgress_ + thumbnailProgress_) * 100.0f / total_;
    setPercentage(static_cast<int>(x));
    if (x >= 100) callPuzzleSelectScene();
}

void DownloadingScene::downloadFailed() {
    if (leaving_) return;
    // Left running, the job would go on filling the directory behind a scene that gave up.
    if (packRunning_) {
        packRunning_ = false;
        PCCancelDownload(categoryId_);
    }
    if (backToCategories)
        callBackScene();
    else
        callPuzzleCategoryScene();
    // Without the catalogue's address the network is not what failed for a category the store
    // no longer offers.
    if (!showWithdrawnMessageIfUnlisted(categoryId_))
        engine::showMessageBox(kNoInternetMessage, kNoInternetTitle);
}

// ---- leaving

void DownloadingScene::callPuzzleSelectScene() {
    leaveTo([this] { return makeScene(routes().puzzleSelect, categoryId_); }, false);
}

void DownloadingScene::callPuzzleCategoryScene() {
    leaveTo(routes().categories, false);
}

void DownloadingScene::callBackScene() {
    leaveTo(routes().categories, true);
}

void DownloadingScene::leaveTo(const Routes::SceneMaker& next, bool toLeft) {
    // Completion and failure may both arrive; the scene leaves once.
    if (leaving_) return;
    leaving_ = true;
    removeListeners();
    unschedule(kStallTimerKey);
    game_->playSound(kBackTransitionSound);
    game_->setSceneTransitionEnabled(true);
    game_->setSceneTransitionToLeft(toLeft);
    auto& director = engine::Director::getInstance();
    RefPtr<engine::Scene> scene = makeScene(next);
    if (!scene) {
        director.popScene();
        return;
    }
    RefPtr<engine::Scene> transition;
    if (toLeft)
        transition = engine::TransitionSlideInL::create(kTransitionSeconds, scene);
    else
        transition = engine::TransitionSlideInR::create(kTransitionSeconds, scene);
    director.replaceScene(transition ? transition : scene);
}
