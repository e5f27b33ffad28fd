/*
 * Shows a grid of menu items under the top bar and, on some screen shapes, a strip of featured
 * categories, and leads from them to other scenes, dialogs and host calls. build creates the items
 * and dialogs first and then settles readiness: at once without a carousel, otherwise when it has
 * loaded or a wait runs out. Until becomeReady runs, touches are ignored. A touch passes through
 * began, moved and ended, with touchTaken_, touchOnStrip_ and pressed_ carrying its state between
 * them. Once confirmExit sets exitScheduled_, no further touch or menu choice is accepted.
 */
#include "game/scenes/LobbyScene.h"

#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimingActions.h"
#include "engine/scene/Director.h"
#include "game/app/GameText.h"
#include "game/app/MivoGame.h"
#include "game/app/Platform.h"
#include "game/app/Routes.h"
#include "game/app/SceneNavigation.h"
#include "game/bridge/HostAnswers.h"
#include "game/bridge/HostCalls.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "game/ui/Carousel.h"
#include "game/ui/ContentTouch.h"
#include "game/ui/Dialog.h"
#include "game/ui/TouchRules.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

constexpr float kFirstColumnX = 113.5f;
constexpr float kFirstRowDrop = 116;
// A two-line label stands higher, so that its second line stays on the item's plate.
constexpr float kLabelSize = 16, kLabelY = 26, kTwoLineLabelY = 34;
constexpr engine::Color3B kBlack{0, 0, 0};
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr char kBadgeFrame[] = "icon_badge.png";
constexpr Vec2 kBadgePosition{170, 170};
constexpr float kCountFontSize = 13, kNewFontSize = 12;
constexpr char kPopupSound[] = "Jigsaw_Popup";
constexpr char kCarouselWaitKey[] = "carousel_wait";

bool hasCarouselProfile(PLATFORM profile) {
    return profile == PLATFORM_16_9 || profile == PLATFORM_16_10;
}

}  // namespace

// ---- building

RefPtr<engine::Scene> LobbyScene::createScene() {
    return wrapInScene(create(), SCENE_TAG_LOBBY);
}

RefPtr<LobbyScene> LobbyScene::create() {
    RefPtr<LobbyScene> scene(new LobbyScene());
    return scene->build() ? scene : nullptr;
}

LobbyScene::~LobbyScene() = default;

bool LobbyScene::build() {
    if (!initFrame({/*menuButton=*/true, /*backButton=*/false})) return false;
    menuHeight_ = getVisibleSize().height - TopBar::kHeight;
    RefPtr<engine::Layer> menu = engine::Layer::create();
    if (!menu) return false;
    menu->setContentSize({getVisibleSize().width, menuHeight_});
    addChild(menu);
    menuLayer_ = menu.get();
    if (!populateMenuItems() || !populateDialogs()) return false;

    ContentTouchHandlers touches;
    touches.began = [this](engine::Touch& touch) { onTouchBegan(touch); };
    touches.moved = [this](engine::Touch& touch) { onTouchMoved(touch); };
    touches.ended = [this](engine::Touch& touch, bool) { onTouchEnded(touch); };
    touches.cancelled = [this] { onTouchCancelled(); };
    if (!attachContentTouch(this, std::move(touches))) return false;

    if (hasCarouselProfile(game_->getDeviceType()))
        createCarouselAsync();
    else
        becomeReady();
    return true;
}

bool LobbyScene::populateMenuItems() {
    activePuzzles_ = MyCollection::sharedCollection()->getActivePuzzlesCount();
    for (int k = 0; k < kItemCount; ++k) {
        const std::string name = kItemNames[k];
        RefPtr<engine::Sprite> item =
            engine::Sprite::createWithSpriteFrameName("lobby_" + name + ".png");
        // itemAt dereferences every entry of items_, so a missing frame has to fail the whole
        // build and not leave a gap.
        if (!item) return false;
        // Integer remainder and division turn the index into a column and a row of three. Item 4
        // gives column 4 % 3 = 1 and row 4 / 3 = 1, so it stands one column pitch right of 113.5
        // and one row pitch below the 116 drop.
        item->setPosition(kFirstColumnX + float(k % 3) * kColumnPitch,
                          menuHeight_ - (kFirstRowDrop + float(k / 3) * kRowPitch));
        // A "%s" in the translation is where a two-line label breaks.
        const std::string text = game_->getLocalizedString(name);
        const bool twoLines = text.find("%s") != std::string::npos;
        RefPtr<engine::Label> label = gameLabel(formatLocalized(text, {"\n"}), kLabelSize, kBlack);
        if (!label) return false;
        label->setPosition(item->getContentSize().width / 2, twoLines ? kTwoLineLabelY : kLabelY);
        item->addChild(label);
        menuLayer_->addChild(item);
        items_[k] = item.get();
    }
    // With no active puzzles there is no badge at all, while the badge for new categories below is
    // built in every case and only hidden, so that onBecameVisible can switch it.
    if (activePuzzles_ > 0 && !addBadge(items_[kActivePuzzles], std::to_string(activePuzzles_),
                                        kCountFontSize, &activeBadge_, &activeBadgeLabel_))
        return false;
    engine::Label* newLabel = nullptr;
    if (!addBadge(items_[kMyCollection], game_->getLocalizedString("new_capital"), kNewFontSize,
                  &newBadge_, &newLabel))
        return false;
    newBadge_->setVisible(!lobby_->isNewCategoriesSeen());
    return true;
}

// The item owns the badge and the badge its caption, so the pointers handed back are borrowed.
// They are written only on success; on failure the caller's pointers stay as they were.
bool LobbyScene::addBadge(engine::Sprite* item, const std::string& text, float fontSize,
                          engine::Sprite** badge, engine::Label** label) {
    RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(kBadgeFrame);
    RefPtr<engine::Label> caption = gameLabel(text, fontSize, kWhite);
    if (!sprite || !caption) return false;
    sprite->setPosition(kBadgePosition);
    const engine::Size& size = sprite->getContentSize();
    caption->setPosition(size.width / 2, size.height / 2);
    sprite->addChild(caption);
    item->addChild(sprite);
    *badge = sprite.get();
    *label = caption.get();
    return true;
}

bool LobbyScene::populateDialogs() {
    const auto ready = [this] { return isReady() && !exitScheduled_; };
    if (!dialogBox_.build(this, getVisibleSize(), {}, ready, [this] { dialogBox_.hide(true); }) ||
        !createDialog_.populate(dialogBox_, {ready, kOriginCode, nullptr}))
        return false;
    NoPuzzlesDialog::Hooks hooks;
    hooks.isReady = ready;
    hooks.openCollection = [this] { showUserPuzzleCollection(); };
    if (!noPuzzles_.build(this, getVisibleSize(), std::move(hooks))) return false;
    // The order the back key closes them in.
    addBackKeyOverlay(&noPuzzles_.overlay());
    addBackKeyOverlay(&dialogBox_);
    return true;
}

// Every path from here ends in becomeReady, directly, from the loading callback or from the timer;
// a path without it would leave the lobby deaf to touches. The strip is tried last, since it is
// the one condition that adds something to the scene.
void LobbyScene::createCarouselAsync() {
    // The strip is there only when a carousel will fill it.
    if (!lobby_->getStoreDataAvailable() ||
        lobby_->getCarouselCategories().size() < Carousel::kMinimumItems ||
        !featured_.createStrip(this, {0, 0}, kCarouselZOrder)) {
        becomeReady();
        return;
    }
    stripHeight_ = featured_.getStrip()->getContentSize().height;
    const bool waiting = featured_.createCarouselAsync(
        *lobby_,
        [this](const std::string& file, std::function<void(engine::Texture2D*)> done) {
            loadTextureAsync(file, std::move(done));
        },
        [this] { onCarouselLoaded(); });
    if (!waiting) {
        becomeReady();
        return;
    }
    // Bounds the wait for the carousel. If it arrives later, onCarouselLoaded still sets up the
    // preview, and its call to becomeReady finds nothing left to do.
    scheduleOnce([this](float) { becomeReady(); }, kCarouselWaitSeconds, kCarouselWaitKey);
}

void LobbyScene::onCarouselLoaded() {
    if (featured_.isBuilt() && !preview_.isShown()) {
        CategoryPreviewHost host;
        host.isReady = [this] { return isReady() && !exitScheduled_; };
        if (preview_.populate(this, getVisibleSize(), menuPreviewLayout(), std::move(host)))
            addBackKeyOverlay(&preview_.overlay());
    }
    becomeReady();
}

void LobbyScene::becomeReady() {
    // Stopped before the ready check, so the timer goes whichever side arrives first; the check
    // then keeps a second call from adding a second slide menu.
    unschedule(kCarouselWaitKey);
    if (isReady()) return;
    setReady(true);
    if (RefPtr<SlideMenu> menu = SlideMenu::create(true)) {
        addChild(menu, kSlideMenuZOrder);
        slideMenu_ = menu.get();
    }
}

void LobbyScene::onBecameVisible() {
    // A touch that was under way when a pushed scene covered the lobby never ends here; its
    // press must not stay on show until the next touch.
    touchTaken_ = false;
    releasePressedItem();
    // A category seen in a pushed scene (the store) counts when the lobby comes back.
    if (newBadge_) newBadge_->setVisible(!lobby_->isNewCategoriesSeen());
    listenWhileVisible(CYO_IMAGE_CREATED_NOTIFICATION, [this](engine::EventCustom* event) {
        if (event) createDialog_.onImageCreated(event->getUserInt());
    });
    // Asked for like a gallery photo, so the host answers it as one; refused unless open.
    listenWhileVisible(CYO_PHOTO_OFFERED_NOTIFICATION, [this](engine::EventCustom*) {
        createDialog_.takePhoto(CreateYourOwnDialog::Source::Gallery);
    });
}

engine::Sprite* LobbyScene::getItem(int index) const {
    return index >= 0 && index < kItemCount ? items_[index] : nullptr;
}

// ---- touches

bool LobbyScene::isTakingTouches() const {
    // Asked again when the finger lifts and before a menu choice, because a dialog or an exit can
    // come up in the middle of a touch.
    return isReady() && !exitScheduled_ && !isLeavingScene(*this) && !noPuzzles_.isShown() &&
           !dialogBox_.isShown() && !preview_.isShown();
}

void LobbyScene::onTouchBegan(const engine::Touch& touch) {
    if (!isTakingTouches()) return;
    // Set only for a touch accepted here, so the moves and the end of one refused at its start are
    // dropped too, even if the lobby becomes ready in between.
    touchTaken_ = true;
    // A touch that never moves brings no new step, so without this it would be judged by the
    // previous touch's last one.
    lastDeltaY_ = 0;
    touchOnStrip_ = featured_.touchBegan(touch);
    if (touchOnStrip_) return;
    const int index = itemAt(touch.getLocation());
    if (index < 0) return;
    pressed_ = items_[index];
    pressMenuItem(*pressed_);
}

void LobbyScene::onTouchMoved(const engine::Touch& touch) {
    if (!touchTaken_) return;
    // Each move overwrites the last, so what onTouchEnded compares is the final vertical step, not
    // the whole distance travelled.
    lastDeltaY_ = touch.getDelta().y;
    if (touchOnStrip_) featured_.touchMoved(touch);
}

void LobbyScene::onTouchEnded(const engine::Touch& touch) {
    if (!touchTaken_) return;
    touchTaken_ = false;
    // The press is undone before the check, so an item does not stay pressed when the lobby
    // stopped taking touches under the finger.
    releasePressedItem();
    if (!isTakingTouches()) return;
    // The lifting point decides here, not where the touch began. On a built strip the touch ends
    // here even when no category is hit, so it cannot reach an item.
    if (featured_.isBuilt() && featured_.isOnStrip(touch.getLocation())) {
        if (std::optional<std::string> id = featured_.onTouchCarouselCategoryIcon(touch))
            showPreviewDialog(*id);
        return;
    }
    if (std::abs(lastDeltaY_) <= TapTracker::kMaxTapMovement) onTouchMenuItem(touch.getLocation());
}

void LobbyScene::onTouchCancelled() {
    touchTaken_ = false;
    releasePressedItem();
}

void LobbyScene::releasePressedItem() {
    if (pressed_) releaseMenuItem(*pressed_);
    pressed_ = nullptr;
}

// Items are children of menuLayer_, so the point has to be in that layer's space to match their
// bounding boxes. The first hit wins, and -1 means none.
int LobbyScene::itemAt(Vec2 world) const {
    const Vec2 point = menuLayer_->convertToNodeSpace(world);
    for (int k = 0; k < kItemCount; ++k)
        if (items_[k]->getBoundingBox().containsPoint(point)) return k;
    return -1;
}

void LobbyScene::onTouchMenuItem(Vec2 world) {
    // The slide menu's button lives in the bar.
    if (getTopBar()->getBoundingBox().containsPoint(convertToNodeSpace(world))) return;
    const int index = itemAt(world);
    if (index >= 0) onMenuItem(index);
}

void LobbyScene::onMenuItem(int index) {
    if (!isTakingTouches()) return;
    switch (index) {
        case kActivePuzzles:
            return showActivePuzzles();
        case kMyCollection:
            return showUserPuzzleCollection();
        case kStore:
            return showStore();
        case kPuzzleOfTheWeek:
            return showWeeklyPuzzles();
        case kCreateYourOwn:
            return createDialog_.show();
        case kAchievements:
            return callHost(PCShowGameCircle);
        case kLeaderboard:
            return callHost(PCShowLeaderBoard);
        case kMoreApps:
            return callHost(PCMoreApps);
        case kSettings:
            return showSettings();
        default:
            return;
    }
}

void LobbyScene::showPreviewDialog(const std::string& categoryId) {
    if (!featured_.isBuilt() || preview_.isShown()) return;
    preview_.show(categoryId);
}

// ---- ways out

void LobbyScene::showActivePuzzles() {
    // This is the count taken in populateMenuItems, the same one that decides on the badge, so
    // badge and message agree.
    if (activePuzzles_ == 0) {
        noPuzzles_.show();
        return;
    }
    goForward(makeScene(routes().activePuzzles), SceneChange::Replace);
}

void LobbyScene::showUserPuzzleCollection() {
    // The no-puzzles dialog calls this straight through its hook, past the check in onMenuItem, so
    // the exit is tested here as well.
    if (exitScheduled_) return;
    goForward(makeScene(routes().categories), SceneChange::Replace);
}

void LobbyScene::showWeeklyPuzzles() {
    goForward(makeScene(routes().weeklyPuzzles), SceneChange::Replace);
}

// A build without the store stays in the lobby, silently.
void LobbyScene::showStore() {
    // Pushed and not replaced, as with the settings: the lobby stays underneath with its state and
    // runs onBecameVisible on return, where the puzzle lists and categories take its place.
    goForward(makeScene(routes().store), SceneChange::Push);
}

void LobbyScene::showSettings() {
    goForward(makeScene(routes().settings), SceneChange::Push);
}

void LobbyScene::callHost(void (*call)()) {
    game_->playSound(kPopupSound);
    call();
}

void LobbyScene::goBack() {
    if (exitScheduled_) return;
    askHostToConfirm(game_->getLocalizedString("please_confirm"),
                     game_->getLocalizedString("please_confirm_exit_msg"),
                     game_->getLocalizedString("yes"), game_->getLocalizedString("cancel"),
                     [this] { confirmExit(); });
}

void LobbyScene::confirmExit() {
    if (exitScheduled_) return;
    // Raised before the delay starts, so the lobby and its dialogs refuse input while the exit is
    // pending and a second confirmation schedules nothing.
    exitScheduled_ = true;
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kExitDelaySeconds),
        engine::CallFunc::create([] { engine::Director::getInstance().end(); })));
}
