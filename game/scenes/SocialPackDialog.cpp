/*
 * Builds a dialog box with a title, a text, two buttons and a swipe area, and fills a picture
 * carousel anew at each opening. build() must succeed first; show() then opens the overlay and
 * requests the thumbnails, onPreview() counts the answers, and the last one builds the carousel.
 * Two tokens guard the asynchronous answers: alive_ tells whether the dialog still exists,
 * opening_ whether the answer belongs to the current opening. Closing drops opening_ and the
 * textures before it tells the scene.
 */
#include "game/scenes/SocialPackDialog.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/action/TransformActions.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/GameText.h"
#include "game/app/MivoGame.h"
#include "game/app/Render.h"
#include "game/catalogue/Lobby.h"
#include "game/ui/TouchRules.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

constexpr engine::Color3B kBlack{0, 0, 0};
constexpr engine::Color3B kWhite{255, 255, 255};
// Heights inside the box; buildContent() centres everything at half the box width.
constexpr float kTitleY = 656, kTitleSize = 48;
constexpr float kTextY = 280, kTextSize = 26;
constexpr float kLoginY = 170, kNoThanksY = 80, kButtonTextSize = 27;
constexpr char kLoginFrame[] = "button6.png";
constexpr char kNoThanksFrame[] = "button2.png";
// Compared exactly with the centre picture's scale in onCarouselReleased(), where it marks the
// picture as not zoomed.
constexpr float kCentreScale = 0.8f;

// A thumbnail nobody shows any more leaves the cache, unless the current opening holds it too.
void release(engine::Texture2D* texture) {
    // Null reaches this from a late answer whose load failed.
    if (texture) engine::TextureCache::shared().removeTexture(texture);
}

}  // namespace

SocialPackDialog::SocialPackDialog() = default;

SocialPackDialog::~SocialPackDialog() {
    dropPreviews();
}

bool SocialPackDialog::build(engine::Node* scene, const engine::Size& visibleSize, Hooks hooks) {
    // Stored before the overlay is built, because the callbacks given to it read hooks_ through
    // this. A missing ready hook counts as yes.
    hooks_ = std::move(hooks);
    DialogOverlayLayout layout;
    layout.dimZOrder = kZOrder;
    layout.boxZOrder = kZOrder;
    if (!overlay_.build(
            scene, visibleSize, layout, [this] { return !hooks_.ready || hooks_.ready(); },
            [this] { hide(true); }))
        return false;
    return buildContent();
}

engine::Label* SocialPackDialog::addLabel(const std::string& text, float size,
                                          engine::Color3B color, Vec2 position) {
    // Only a raw pointer is returned, so the label lives on through the box and not through the
    // caller.
    RefPtr<engine::Label> label =
        gameLabel(text, size, color, kMenuTextAnchor, engine::TextHAlignment::Center);
    if (!label) return nullptr;
    label->setPosition(position);
    overlay_.addToBox(label, kDialog, 1);
    return label.get();
}

engine::Sprite* SocialPackDialog::addButton(const char* frame, const std::string& text,
                                            Vec2 position) {
    RefPtr<engine::Sprite> button = engine::Sprite::createWithSpriteFrameName(frame);
    if (!button) return nullptr;
    button->setPosition(position);
    overlay_.addToBox(button, kDialog);
    // The caption is a sibling of the button at the same position, not its child. A missing
    // caption counts as a missing button and makes the build fail.
    if (!addLabel(text, kButtonTextSize, kWhite, position)) return nullptr;
    return button.get();
}

bool SocialPackDialog::buildContent() {
    engine::Node* box = overlay_.getBox();
    const float w = box->getContentSize().width;
    title_ = addLabel(localizedFormat("social_pack", {"\n"}), kTitleSize, kBlack, {w / 2, kTitleY});
    text_ = addLabel(localizedFormat("login_to_facebook_text", {"\n", "\n"}), kTextSize, kBlack,
                     {w / 2, kTextY});
    const MivoGame* game = MivoGame::sharedGame();
    loginButton_ =
        addButton(kLoginFrame, game->getLocalizedString("login_to_facebook"), {w / 2, kLoginY});
    noThanksButton_ =
        addButton(kNoThanksFrame, game->getLocalizedString("no_thanks"), {w / 2, kNoThanksY});
    carouselArea_ = addDialogSwipeArea(box, kCarouselY);
    // Checked before any handler is attached, since the handlers use these nodes without testing
    // them.
    if (!title_ || !text_ || !loginButton_ || !noThanksButton_ || !carouselArea_) return false;
    // The area does not go through addToBox(), so its tag and its hidden state are set here.
    carouselArea_->setTag(kDialog);
    carouselArea_->setVisible(false);

    overlay_.addButton(loginButton_, [this](engine::Node&) {
        MivoGame::sharedGame()->playSound(kButtonSound);
        if (hooks_.login) hooks_.login();
    });
    overlay_.addButton(noThanksButton_, [this](engine::Node&) { overlay_.close(); });
    attachCarouselTouch();
    return true;
}

// The area needs the touch itself: where it began decides between a swipe and a tap.
void SocialPackDialog::attachCarouselTouch() {
    RefPtr<engine::EventListenerTouchOneByOne> listener =
        engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning false leaves the touch unclaimed, so its end is not reported here either.
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        if (!touch || !isShown() || (hooks_.ready && !hooks_.ready()) ||
            !isShownInTree(*carouselArea_) || !isTouchInside(*touch, *carouselArea_))
            return false;
        // Kept in box coordinates, the same space onCarouselReleased() uses for the end point.
        swipeStartX_ = overlay_.getBox()->convertToNodeSpace(touch->getLocation()).x;
        return true;
    };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        // Shown is tested again because the dialog may close while the finger is down. A release
        // outside the area does nothing.
        if (touch && isShown() && isTouchInside(*touch, *carouselArea_)) onCarouselReleased(*touch);
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
        listener, carouselArea_);
}

// ---- opening and closing

void SocialPackDialog::show() {
    if (!isBuilt()) return;
    // Opened before the request, as onPreview() builds the carousel only while the dialog is
    // shown.
    overlay_.show(kDialog);
    requestPreviews();
}

void SocialPackDialog::hide(bool animated) {
    if (!isBuilt()) return;
    dropPreviews();
    overlay_.hide(animated);
    if (hooks_.closed) hooks_.closed();
}

void SocialPackDialog::dropPreviews() {
    // Expires the weak references held by pending requests, so their answers count as stale.
    opening_ = nullptr;
    for (const RefPtr<engine::Texture2D>& texture : previews_)
        release(texture.get());
    previews_.clear();
}

// ---- the previews

void SocialPackDialog::requestPreviews() {
    carousel_.clear();
    carousel_.setMoving(true);
    dropPreviews();
    previewLoaded_ = 0;
    // Created after dropPreviews(), which clears it, and before the loop, whose callbacks capture
    // it.
    opening_ = RequestToken::create();

    Lobby* lobby = Lobby::sharedLobby();
    const std::string pack = lobby->getSocialPackId();
    const int size = lobby->getSocialPackSize();
    // All at once: they may come back in any order.
    for (int i = 1; i <= size; ++i) {
        const std::string file = lobby->getThumbnailUrl(pack, i);
        const std::string path = engine::FileUtils::shared().fullPathForFilename(file);
        engine::TextureCache::shared().addImageAsync(
            path.empty() ? file : path,
            [this, alive = engine::WeakRef<RequestToken>(alive_),
             opening = engine::WeakRef<RequestToken>(opening_)](engine::Texture2D* texture) {
                // Tested first: once the dialog is gone, this must not be touched, not even to
                // look at previews_.
                if (alive.expired()) return release(texture);
                if (opening.expired()) {
                    // The same file may already have been answered for the current opening, and
                    // its texture must then stay cached.
                    const bool held =
                        std::any_of(previews_.begin(), previews_.end(),
                                    [texture](const auto& t) { return t == texture; });
                    if (!held) release(texture);
                    return;
                }
                onPreview(texture);
            });
    }
}

// A thumbnail that failed still counts: the sprites show the placeholder picture for it.
void SocialPackDialog::onPreview(engine::Texture2D* texture) {
    if (texture) previews_.emplace_back(texture);
    ++previewLoaded_;
    // With a pack of 8 and one failed load, previews_ holds 7 textures but the count still reaches
    // 8.
    if (previewLoaded_ == Lobby::sharedLobby()->getSocialPackSize() && isShown()) buildCarousel();
}

void SocialPackDialog::buildCarousel() {
    Lobby* lobby = Lobby::sharedLobby();
    const std::string pack = lobby->getSocialPackId();
    std::vector<RefPtr<engine::Node>> items;
    for (int i = 1; i <= lobby->getSocialPackSize(); ++i)
        if (RefPtr<engine::Sprite> sprite =
                Render::createPuzzleSprite(lobby->getThumbnailUrl(pack, i)))
            items.push_back(sprite);
    // Too few pictures for the five slots: the area stays inert, the buttons still work.
    if (!carousel_.build(overlay_.getBox(), std::move(items), dialogCarouselLayout(kCarouselY)))
        carousel_.setMoving(true);
}

void SocialPackDialog::onCarouselReleased(const engine::Touch& touch) {
    if (!carousel_.isBuilt() || carousel_.isMoving()) return;
    const Vec2 at = overlay_.getBox()->convertToNodeSpace(touch.getLocation());
    // Only a tap on the centre picture goes on to the zoom.
    if (carousel_.release(swipeStartX_, at) != Carousel::Tap::Centre) return;
    engine::Node* centre = carousel_.getCentreItem();
    // Stops a zoom still running, so two do not fight over the scale. At exactly 0.8 the picture
    // then grows to 1.2; at any other scale, also one caught midway, it returns to 0.8.
    centre->stopAllActions();
    const float to = centre->getScale() == kCentreScale ? kZoomedScale : kCentreScale;
    centre->runAction(engine::ScaleTo::create(kZoomSeconds, to));
}
