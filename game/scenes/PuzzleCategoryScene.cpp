/*
 * Shows the player's categories as a scrolling grid of icons and sends a tap to the right place: a
 * download, the social pack's login dialog, the create-your-own screen or the puzzle selection.
 * The build sorts the ids into list_, whose positions are also the grid's indices, then loads the
 * icons; taps count only once that has finished. categoryId_ carries the chosen category from the
 * tap to the scene change, and loginAsked_ links a login notification to the dialog that asked for
 * it.
 */
#include "game/scenes/PuzzleCategoryScene.h"

#include <functional>
#include <optional>
#include <utility>

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimingActions.h"
#include "game/app/MivoGame.h"
#include "game/app/Routes.h"
#include "game/app/SceneNavigation.h"
#include "game/bridge/HostAnswers.h"
#include "game/bridge/HostCalls.h"
#include "game/catalogue/CategoryIcon.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "game/ui/ContentTouch.h"
#include "game/ui/NoInternetMessage.h"

using engine::RefPtr;

namespace {

constexpr engine::Color4B kTrackColour{39, 48, 61, 255};
constexpr engine::Color4B kThumbColour{88, 107, 135, 255};

}  // namespace

// ---- building

RefPtr<engine::Scene> PuzzleCategoryScene::createScene() {
    return wrapInScene(create());
}

// A scene whose build fails is released here and the caller gets null.
RefPtr<PuzzleCategoryScene> PuzzleCategoryScene::create() {
    RefPtr<PuzzleCategoryScene> scene(new PuzzleCategoryScene());
    return scene->build() ? scene : nullptr;
}

bool PuzzleCategoryScene::build() {
    if (!initFrame({/*menuButton=*/true, /*backButton=*/true})) return false;
    // Needs lobby_ from initFrame, and must come before the grid, which is sized by the list.
    sortCategoryIcons();
    if (!populateCategoryIconsAsync() || !attachGridTouch()) return false;
    // A player who has logged in goes straight to the pack's puzzles: no dialog to build.
    if (!game_->isFBLogginedUser()) {
        SocialPackDialog::Hooks hooks;
        hooks.ready = [this] { return isReady(); };
        hooks.login = [this] { startLogin(); };
        hooks.closed = [this] { onSocialDialogClosed(); };
        if (!social_.build(this, getVisibleSize(), std::move(hooks))) return false;
        // Makes the back key close this dialog before it can leave the scene.
        addBackKeyOverlay(&social_.overlay());
    }
    return true;
}

// The collection's first category, the premium pack, the player's own photos when there are
// any, then the rest of the collection in its order.
void PuzzleCategoryScene::sortCategoryIcons() {
    const MyCollection* collection = MyCollection::sharedCollection();
    list_.clear();
    const auto add = [this](const std::string& id) {
        if (!id.empty()) list_.push_back(id);
    };
    add(collection->getCategoryId(0));
    add(lobby_->getPremiumPackId());
    if (lobby_->getTotalCYOPuzzles() > 0) add(lobby_->getCreateYourOwnId());
    for (int i = 1; i < collection->getTotalCategories(); ++i)
        add(collection->getCategoryId(i));
}

bool PuzzleCategoryScene::populateCategoryIconsAsync() {
    // The callbacks below and the tap handler look ids up by position, so list_ must not be
    // reordered once the grid is built.
    if (!grid_.build(this, iconGridLayout(kTrackColour, kThumbColour), list_.size())) return false;
    fillIconGrid(
        grid_, [this](std::size_t i) { return lobby_->getThumbnailUrl(list_[i], 0); },
        [this](std::size_t i) -> RefPtr<engine::Node> { return CategoryIcon::create(list_[i]); },
        [this] { onIconsLoaded(); });
    return true;
}

bool PuzzleCategoryScene::attachGridTouch() {
    ContentTouchHandlers handlers;
    handlers.began = [this](engine::Touch& touch) { grid_.touchBegan(touch); };
    handlers.moved = [this](engine::Touch& touch) { grid_.touchMoved(touch); };
    handlers.ended = [this](engine::Touch& touch, bool) {
        // The grid ends its scroll either way; only a tap on an icon goes on.
        if (std::optional<std::size_t> index = grid_.touchEnded(touch))
            onTouchCategoryIcon(touch, *index);
    };
    handlers.cancelled = [this] { grid_.touchCancelled(); };
    return attachContentTouch(this, std::move(handlers));
}

void PuzzleCategoryScene::onIconsLoaded() {
    // The slide menu is optional: if it cannot be created the scene still becomes ready, which is
    // why later uses check the pointer for null.
    if (RefPtr<SlideMenu> menu = SlideMenu::create(true)) {
        addChild(menu, kSlideMenuZOrder);
        slideMenu_ = menu.get();
        slideMenu_->setEnabled(!social_.isShown());
    }
    setReady(true);
}

void PuzzleCategoryScene::onBecameVisible() {
    listenWhileVisible(FB_LOGINED_NOTIFICATION, [this](engine::EventCustom*) { fbLogined(); });
}

// ---- taps

void PuzzleCategoryScene::onTouchCategoryIcon(const engine::Touch& touch, std::size_t index) {
    if (!isReady() || isLeavingScene(*this) || index >= list_.size()) return;
    // The bar is a child of this scene, so its bounding box is in the scene's coordinates and the
    // touch is converted to match. A tap on the bar must not open an icon scrolled beneath it.
    const engine::Vec2 at = convertToNodeSpace(touch.getLocation());
    if (getTopBar()->getBoundingBox().containsPoint(at)) return;
    openCategory(list_[index]);
}

// The category is marked as seen whichever way the tap leads. The download test comes first, so a
// purchased social pack without its images is downloaded before any login is considered; a
// category not purchased skips the download and goes on to its puzzles or the login dialog.
void PuzzleCategoryScene::openCategory(const std::string& categoryId) {
    categoryId_ = categoryId;
    lobby_->setCategorySeen(categoryId_);
    if (MyCollection::sharedCollection()->isCategoryPurchased(categoryId_) &&
        !lobby_->isPuzzleImagesDownloaded(categoryId_)) {
        // A category the store no longer offers has nowhere to download from: the download
        // scene could only fail, and its "no internet" would mislead. The player stays here.
        if (!showWithdrawnMessageIfUnlisted(categoryId_)) downloadPuzzleData(categoryId_);
    } else if (categoryId_ == lobby_->getSocialPackId()) {
        showSocialPack();
    } else {
        callPuzzleSelectScene();
    }
}

// ---- ways out

void PuzzleCategoryScene::callPuzzleSelectScene() {
    // Reads categoryId_, which the caller must have set. The create-your-own route takes no id.
    RefPtr<engine::Scene> next = categoryId_ == lobby_->getCreateYourOwnId()
                                     ? makeScene(routes().createYourOwn)
                                     : makeScene(routes().puzzleSelect, categoryId_);
    goForward(next, SceneChange::Replace);
}

void PuzzleCategoryScene::downloadPuzzleData(const std::string& categoryId) {
    openDownloadScene(categoryId, /*fromCategories=*/true);
}

void PuzzleCategoryScene::callLobbyScene() {
    RefPtr<engine::Scene> lobby = makeScene(routes().lobby);
    // With no lobby scene to go to, it pops back instead, and no ad is shown; the ad also depends
    // on goBackTo succeeding.
    if (!lobby) {
        callBackScene();
        return;
    }
    if (goBackTo(lobby)) PCShowFullscreenAd();
}

// ---- the social pack

void PuzzleCategoryScene::showSocialPack() {
    if (game_->isFBLogginedUser()) {
        // Set again because this also runs after the login delay, when another tap may have
        // changed the category.
        categoryId_ = lobby_->getSocialPackId();
        callPuzzleSelectScene();
        return;
    }
    // The dialog was built only if the player was logged out at that time. Leaving early while it
    // is shown also keeps a login already asked for from being forgotten.
    if (!social_.isBuilt() || social_.isShown()) return;
    loginAsked_ = false;
    social_.show();
    if (slideMenu_) slideMenu_->setEnabled(false);
}

void PuzzleCategoryScene::startLogin() {
    // Set before the host call, so that an answer arriving during the call is not ignored by
    // fbLogined.
    loginAsked_ = true;
    PCStartFBLogin();
}

// Forgetting the request means a login that completes after the dialog was closed does not open
// the pack.
void PuzzleCategoryScene::onSocialDialogClosed() {
    loginAsked_ = false;
    if (slideMenu_) slideMenu_->setEnabled(true);
}

void PuzzleCategoryScene::fbLogined() {
    if (!loginAsked_ || !social_.isShown() || isLeavingScene(*this)) return;
    social_.hide(true);
    // The player can leave during the wait, so leaving is checked again when it ends.
    // showSocialPack then asks for the login state afresh: logged in opens the puzzles, otherwise
    // the dialog returns.
    runAction(engine::Sequence::create(engine::DelayTime::create(kAfterLoginSeconds),
                                       engine::CallFunc::create([this] {
                                           if (!isLeavingScene(*this)) showSocialPack();
                                       })));
}
