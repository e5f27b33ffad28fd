/*
 * Runs the preview of one category as a small state machine: Closed, then Downloading if
 * thumbnails are missing, Loading, and Ready, with Failed as the way out that offers another try.
 * populate builds the hidden elements and listeners once, and show picks the category and begins
 * an opening. Announcements drive the progress bar until the batch is complete, then the pictures
 * load into the texture cache and the last answer builds the carousel. The state and the
 * generation number together decide which late callbacks still count. Fetching and swiping work
 * only in Ready.
 */
#include "game/ui/CategoryPreviewDialog.h"

#include "engine/action/TransformActions.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/GameText.h"
#include "game/app/MivoGame.h"
#include "game/app/Render.h"
#include "game/app/SceneNavigation.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "game/ui/CarouselData.h"
#include "game/ui/TouchRules.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

// The one dialog of the preview's own box.
constexpr int kPreviewDialog = 1;
// Ahead of the other listeners of the thumbnail announcements, as the download scene.
constexpr int kAnnouncementPriority = 1;

// The two scales are the ends of the tap zoom; onSwipeReleased compares against the resting one to
// choose the direction.
constexpr float kRestingScale = 0.8f, kZoomedScale = 1.2f, kZoomSeconds = 0.1f;
constexpr engine::Color3B kBlack{0, 0, 0};
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr float kFetchScaleX = 1.1f;

// Catalogue names are shown in capitals; only ASCII letters change, so UTF-8 stays whole.
std::string asciiUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

// The catalogue key carries the language: with the language code "en" the field read is
// "short_name_en".
std::string shortName(const std::string& id) {
    return Lobby::sharedLobby()->getCategoryInfo(
        id, "short_name_" + MivoGame::sharedGame()->getLocalLanguageCode());
}

}  // namespace

CategoryPreviewLayout menuPreviewLayout() {
    return {};
}

// Sets only what differs from the defaults in the struct; the text line and the size of the
// no-thanks label keep theirs.
CategoryPreviewLayout gameOfferLayout() {
    CategoryPreviewLayout layout;
    layout.overlay.dimZOrder = 6;
    layout.overlay.boxZOrder = 6;
    layout.carouselY = 390;
    layout.titleY = 625;
    layout.titleSize = 40;
    layout.offerText = true;
    layout.fetchY = 205;
    layout.fetchLabelSize = 33;
    layout.noThanksY = 110;
    return layout;
}

// The announcement listener has a fixed priority and its callback holds this object's address, so
// it must be taken out of the dispatcher before the dialog goes.
CategoryPreviewDialog::~CategoryPreviewDialog() {
    if (announcements_)
        engine::Director::getInstance().getEventDispatcher().removeEventListener(
            announcements_.get());
    carousel_.clear();
    // Loads still under way find the token gone; what already arrived leaves the cache.
    token_ = nullptr;
    releaseTextures();
}

// ---- build

bool CategoryPreviewDialog::populate(engine::Node* scene, const engine::Size& visibleSize,
                                     const CategoryPreviewLayout& layout,
                                     CategoryPreviewHost host) {
    if (!scene || overlay_.getBox()) return false;
    host_ = std::move(host);
    layout_ = layout;
    if (!overlay_.build(
            scene, visibleSize, layout.overlay, [this] { return isReady(); }, [this] { hide(); }))
        return false;
    engine::Node* box = overlay_.getBox();
    const float w = box->getContentSize().width;
    MivoGame* game = MivoGame::sharedGame();

    swipeArea_ = addDialogSwipeArea(box, layout.carouselY);
    if (!swipeArea_) return false;
    swipeArea_->setTag(kPreviewDialog);

    RefPtr<engine::Sprite> frame =
        engine::Sprite::createWithSpriteFrameName("splash_progress_bg.png");
    RefPtr<engine::Sprite> fill =
        engine::Sprite::createWithSpriteFrameName("splash_progress_bar.png");
    RefPtr<engine::Sprite> fetch = engine::Sprite::createWithSpriteFrameName("button3.png");
    RefPtr<engine::Sprite> noThanks = engine::Sprite::createWithSpriteFrameName("button2.png");
    RefPtr<engine::ProgressTimer> bar = fill ? engine::ProgressTimer::create(fill) : nullptr;
    if (!frame || !bar || !fetch || !noThanks) return false;
    frame->setColor(kBlack);
    frame->setPosition(w / 2, layout.carouselY);
    bar->setType(engine::ProgressTimer::Type::Bar);
    // Anchored at the left and changing along x only, so the bar grows from left to right at its
    // full height.
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    bar->setColor(kBlack);
    const engine::Size frameSize = frame->getContentSize();
    // The bar is a child of the frame, so its position is in the frame's coordinates, and showing
    // or hiding the frame takes the bar along.
    bar->setPosition(frameSize.width / 2, frameSize.height / 2);
    frame->addChild(bar);
    overlay_.addToBox(frame, kPreviewDialog);
    progressFrame_ = frame.get();
    progressBar_ = bar.get();

    // In the menu layout the title starts empty and show writes the category name into it. In the
    // offer layout the title is fixed and the name goes into the extra line below.
    const std::string titleText =
        layout.offerText ? game->getLocalizedString("enjoy_this_puzzle") : "";
    RefPtr<engine::Label> title = gameLabel(titleText, layout.titleSize, kBlack);
    if (!title) return false;
    title->setPosition(w / 2, layout.titleY);
    overlay_.addToBox(title, kPreviewDialog);
    title_ = title.get();
    // text_ stays null without offerText, so code that uses it has to test the same flag first.
    if (layout.offerText) {
        RefPtr<engine::Label> text = gameLabel("", layout.textSize, kBlack);
        if (!text) return false;
        text->setPosition(w / 2, layout.textY);
        overlay_.addToBox(text, kPreviewDialog);
        text_ = text.get();
    }

    fetch->setPosition(w / 2, layout.fetchY);
    fetch->setScaleX(kFetchScaleX);
    overlay_.addToBox(fetch, kPreviewDialog);
    fetchButton_ = fetch.get();
    // The caption sits over the button, not in it, so the button's stretch leaves it alone.
    RefPtr<engine::Label> fetchLabel =
        gameLabel(game->getLocalizedString(kFetchCaptionKey), layout.fetchLabelSize, kWhite);
    RefPtr<engine::Label> noThanksLabel =
        gameLabel(game->getLocalizedString("no_thanks"), layout.noThanksLabelSize, kWhite);
    if (!fetchLabel || !noThanksLabel) return false;
    fetchLabel->setPosition(w / 2, layout.fetchY);
    overlay_.addToBox(fetchLabel, kPreviewDialog, 1);
    fetchLabel_ = fetchLabel.get();
    noThanks->setPosition(w / 2, layout.noThanksY);
    overlay_.addToBox(noThanks, kPreviewDialog);
    noThanksButton_ = noThanks.get();
    noThanksLabel->setPosition(w / 2, layout.noThanksY);
    overlay_.addToBox(noThanksLabel, kPreviewDialog, 1);

    if (!overlay_.addButton(fetchButton_, [this](engine::Node&) { onFetchButton(); }) ||
        !overlay_.addButton(noThanksButton_, [this](engine::Node&) { hide(); }))
        return false;

    // The swipe area needs where the touch began and ended, which the shared button touch
    // does not pass on.
    RefPtr<engine::EventListenerTouchOneByOne> swipe = engine::EventListenerTouchOneByOne::create();
    swipe->setSwallowTouches(true);
    swipe->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        // The null test has to come first, since the later ones dereference the touch. Returning
        // false leaves the touch unclaimed, so its end is not reported here either.
        if (!touch || !isShown() || !isReady() || !isShownInTree(*swipeArea_) ||
            !isTouchInside(*touch, *swipeArea_))
            return false;
        // Kept in box coordinates because the release point is converted to the same space before
        // the two are compared.
        touchStartX_ = overlay_.getBox()->convertToNodeSpace(touch->getLocation()).x;
        return true;
    };
    swipe->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        if (touch && isShown() && isTouchInside(*touch, *swipeArea_)) onSwipeReleased(*touch);
    };
    engine::EventDispatcher& dispatcher = engine::Director::getInstance().getEventDispatcher();
    if (!dispatcher.addEventListenerWithSceneGraphPriority(swipe, swipeArea_)) return false;

    announcements_ = engine::EventListenerCustom::create(
        kCarouselDataAvailableNotification,
        [this](engine::EventCustom* event) { onThumbnailsAnnounced(event); });
    dispatcher.addEventListenerWithFixedPriority(announcements_, kAnnouncementPriority);
    return true;
}

// A host that gave no isReady function counts as ready.
bool CategoryPreviewDialog::isReady() const {
    return !host_.isReady || host_.isReady();
}

void CategoryPreviewDialog::setFetchCaption(const char* key) {
    if (fetchLabel_) fetchLabel_->setString(MivoGame::sharedGame()->getLocalizedString(key));
}

// ---- opening and closing

void CategoryPreviewDialog::show(const std::string& categoryId) {
    if (!overlay_.getBox()) return;
    // Taken before anything changes. A dialog that is already open drops its old pictures and
    // swaps its content in place, without hiding, so the host's closed callback does not run in
    // between.
    const bool reopening = isShown();
    if (reopening) releaseTextures();
    categoryId_ = categoryId;
    fetchStarted_ = false;
    const std::string name = asciiUpper(shortName(categoryId));
    // Indexing by the same flag populate used guarantees that the label written to exists.
    if (layout_.offerText)
        text_->setString(localizedFormat("enjoy_this_puzzle_text", {name, "\n"}));
    else
        title_->setString(name);
    if (!reopening) overlay_.show(kPreviewDialog);
    startOpening();
}

// Everything an opening (or a try again) starts from: nothing loaded, and this generation's
// pictures alone count.
void CategoryPreviewDialog::startOpening() {
    // From here on, pictures requested earlier carry an outdated number: if opening 3 is replaced
    // by opening 4, a late picture marked 3 is dropped.
    ++generation_;
    loaded_ = 0;
    carousel_.clear();
    carousel_.setMoving(true);
    // An earlier failure may have left the retry caption on the button.
    setFetchCaption(kFetchCaptionKey);
    Lobby* lobby = Lobby::sharedLobby();
    // With all thumbnails on the device the download and its progress bar are skipped.
    if (lobby->isPuzzleThumbnailsDownloaded(categoryId_)) {
        progressFrame_->setVisible(false);
        loadPictures();
        return;
    }
    // A category the catalogue gives no address for would wait for ever.
    if (lobby->getCategoryInfo(categoryId_, "base_url").empty()) return fail();
    // The state changes before the download is requested, because announcements are ignored in any
    // other state and one sent during the call would be lost.
    state_ = State::Downloading;
    progressBar_->setPercentage(0);
    progressFrame_->setVisible(true);
    lobby->downloadPuzzleThumbnails(categoryId_);
}

void CategoryPreviewDialog::hide() {
    // Makes a second call harmless, so the host is told once per opening.
    if (!isShown()) return;
    // Pictures still loading become outdated, and onPictureLoaded removes their textures when they
    // arrive.
    ++generation_;
    releaseTextures();
    carousel_.setMoving(true);
    state_ = State::Closed;
    overlay_.hide(true);
    // Comes last, with the state already Closed, so a host that calls show from here gets a fresh
    // opening and nothing afterwards overwrites it.
    if (host_.closed) host_.closed();
}

void CategoryPreviewDialog::releaseTextures() {
    engine::TextureCache& cache = engine::TextureCache::shared();
    for (const std::string& key : pictureKeys_)
        cache.removeTextureForKey(key);
    pictureKeys_.clear();
}

// Reached when the category has no address, when a finished batch is incomplete, or when the
// carousel cannot be built. The dialog stays open in Failed, where the fetch button starts the
// opening over.
void CategoryPreviewDialog::fail() {
    state_ = State::Failed;
    carousel_.clear();
    carousel_.setMoving(true);
    progressFrame_->setVisible(false);
    setFetchCaption(kRetryCaptionKey);
    const MivoGame* game = MivoGame::sharedGame();
    engine::showMessageBox(game->getLocalizedString(kFailureMessageKey),
                           game->getLocalizedString("no_internet"));
}

// ---- pictures

void CategoryPreviewDialog::onThumbnailsAnnounced(engine::EventCustom* event) {
    // Announcements go to every listener, so both the state and the category id must match before
    // one moves this dialog's bar.
    if (state_ != State::Downloading) return;
    const auto progress = readCarouselDataProgress(event);
    if (!progress || progress->categoryId != categoryId_) return;
    // The division is done in integers and rounds down: 7 pictures give 700 / 15 = 46 percent, and
    // 15 give exactly 100.
    progressBar_->setPercentage(float(progress->count * 100 / kPictureCount));
    if (progress->count < kPictureCount) return;
    // The batch is over; a picture lost on the way leaves the set incomplete.
    if (!Lobby::sharedLobby()->isPuzzleThumbnailsDownloaded(categoryId_)) return fail();
    progressFrame_->setVisible(false);
    loadPictures();
}

void CategoryPreviewDialog::loadPictures() {
    // Set before the first request, since onPictureLoaded discards any answer that arrives in
    // another state.
    state_ = State::Loading;
    Lobby* lobby = Lobby::sharedLobby();
    const unsigned generation = generation_;
    engine::TextureCache& cache = engine::TextureCache::shared();
    // The puzzle pictures are numbered from 1 to 15; number 0 is the thumbnail the featured
    // carousel asks for.
    for (int i = 1; i <= kPictureCount; ++i) {
        const std::string path = lobby->getThumbnailUrl(categoryId_, i);
        cache.addImageAsync(
            path, [this, generation, key = cache.keyFor(path),
                   alive = engine::WeakRef<RequestToken>(token_)](engine::Texture2D* texture) {
                // The token is tested before any member is touched. Once the dialog is gone, only
                // the texture and the shared cache are used.
                if (alive.lock())
                    onPictureLoaded(generation, key, texture);
                else if (texture)
                    engine::TextureCache::shared().removeTexture(texture);
            });
    }
}

void CategoryPreviewDialog::onPictureLoaded(unsigned generation, const std::string& key,
                                            engine::Texture2D* texture) {
    // A picture of an earlier opening counts for nothing and does not stay cached; it goes by
    // pointer, since the current opening may hold the same file under the same key.
    if (generation != generation_ || state_ != State::Loading) {
        if (texture) engine::TextureCache::shared().removeTexture(texture);
        return;
    }
    // The carousel's sprites may cache the same file again: the picture leaves by its key.
    pictureKeys_.push_back(key);
    // A failed load counts as well, so one lost picture cannot keep the dialog in Loading;
    // buildCarousel deals with the gap.
    if (++loaded_ == kPictureCount) buildCarousel();
}

void CategoryPreviewDialog::buildCarousel() {
    Lobby* lobby = Lobby::sharedLobby();
    std::vector<RefPtr<engine::Node>> pictures;
    for (int i = 1; i <= kPictureCount; ++i) {
        RefPtr<engine::Sprite> sprite =
            Render::createPuzzleSprite(lobby->getThumbnailUrl(categoryId_, i));
        // A picture that cannot be made is replaced by an empty node, so the carousel still gets
        // fifteen items in their order.
        pictures.emplace_back(sprite ? RefPtr<engine::Node>(sprite) : engine::Node::create());
    }
    if (!carousel_.build(overlay_.getBox(), std::move(pictures),
                         dialogCarouselLayout(layout_.carouselY)))
        return fail();
    // Only now do fetching and swiping respond.
    state_ = State::Ready;
}

// ---- touches

void CategoryPreviewDialog::onFetchButton() {
    // After a failure the same button retries the current category; its name is already shown and
    // the overlay is already open, so show is not needed.
    if (state_ == State::Failed) return startOpening();
    fetch();
}

void CategoryPreviewDialog::fetch() {
    // The thumbnails are checked again at the tap, as the files are what counts here and Ready
    // only says that the carousel was built.
    if (fetchStarted_ || state_ != State::Ready ||
        !Lobby::sharedLobby()->isPuzzleThumbnailsDownloaded(categoryId_))
        return;
    const engine::Node* box = overlay_.getBox();
    if (isLeavingScene(*box)) return;
    // Set after the refusals above, so a tap that was turned away does not use up the one fetch of
    // this opening.
    fetchStarted_ = true;
    // A copy, because hide runs the host's closed callback, which may open the dialog for another
    // category and change categoryId_.
    const std::string id = categoryId_;
    hide();
    // The category joins the collection and leaves the store before the download scene opens, so
    // that scene starts with both already up to date.
    MyCollection::sharedCollection()->addNewCategory(id);
    Lobby::sharedLobby()->removeStoreCategory(id);
    openDownloadScene(id, false);
}

void CategoryPreviewDialog::onSwipeReleased(const engine::Touch& touch) {
    if (state_ != State::Ready) return;
    const Vec2 at = overlay_.getBox()->convertToNodeSpace(touch.getLocation());
    // Any result other than a tap on the centre picture ends here, without a zoom.
    if (carousel_.release(touchStartX_, at) != Carousel::Tap::Centre) return;
    engine::Node* centre = carousel_.getCentreItem();
    // A tap toggles between 0.8 and 1.2. Any scale other than exactly 0.8, such as 1.0 in the
    // middle of a zoom, goes back to 0.8.
    const float to = centre->getScale() == kRestingScale ? kZoomedScale : kRestingScale;
    // A zoom still running would otherwise keep changing the scale against the new one.
    centre->stopAllActions();
    centre->runAction(engine::ScaleTo::create(kZoomSeconds, to));
}
