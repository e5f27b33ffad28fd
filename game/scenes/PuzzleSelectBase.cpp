/*
 * Builds a puzzle selection scene around one list of puzzles, in which a grid slot is an index
 * into list_. initSelection collects the list, starts filling the grid, then sets up the dialogs
 * and the touches. A tap travels from onGridReleased to onTouchPuzzleIcon, which records the
 * puzzle before a dialog opens, because the dialogs read the selection back through the host
 * callbacks. Those callbacks also let a dialog ask for the list and its icons to be built again.
 */
#include "game/scenes/PuzzleSelectBase.h"

#include <utility>

#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/HitTest.h"
#include "engine/scene/Sprite.h"
#include "game/app/MivoGame.h"
#include "game/app/Routes.h"
#include "game/app/SceneNavigation.h"
#include "game/bridge/HostCalls.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/PuzzleIcon.h"
#include "game/play/GameHelper.h"
#include "game/ui/ContentTouch.h"

using engine::RefPtr;

PuzzleSelectBase::~PuzzleSelectBase() {
    // The key is set only when this scene brought the picture into the cache, so a picture that
    // was cached earlier stays there.
    if (!categoryPictureKey_.empty())
        engine::TextureCache::shared().removeTextureForKey(categoryPictureKey_);
}

bool PuzzleSelectBase::initSelection(const std::string& categoryId, int originCode) {
    if (!initFrame({true, true})) return false;
    categoryId_ = categoryId;
    originCode_ = originCode;
    // categoryId_ has to be set by now, because a variant's collectPuzzles may read it. With no
    // category given, the first puzzle listed supplies one for the dialogs.
    list_ = collectPuzzles();
    if (categoryId_.empty() && !list_.empty()) categoryId_ = list_.front().categoryId;
    showEmptyState(list_.empty());

    if (!grid_.build(this, iconGridLayout(kTrackColour, kThumbColour), list_.size())) return false;
    fillIconGrid(
        grid_,
        [this](std::size_t slot) {
            return lobby_->getThumbnailUrl(list_[slot].categoryId, list_[slot].index);
        },
        [this](std::size_t slot) { return makeIcon(slot); }, [this] { onAllIconsIn(); });

    DifficultyDialogHost host;
    host.categoryId = [this] { return categoryId_; };
    host.selectedPuzzle = [this] { return selected_; };
    host.isReady = [this] { return isReady(); };
    host.reloadPuzzleIcons = [this] { reloadPuzzleIcons(); };
    host.originCode = originCode;
    engine::TextureCache& cache = engine::TextureCache::shared();
    const std::string picture = lobby_->getThumbnailUrl(categoryId_, 0);
    const std::string picturePath = engine::FileUtils::shared().fullPathForFilename(picture);
    const std::string pictureKey = cache.keyFor(picturePath.empty() ? picture : picturePath);
    // Looked up before the dialogs are populated and again afterwards: absent and then present
    // means that building them loaded the picture, and the destructor has to remove it.
    const bool pictureCached = cache.getTextureForKey(pictureKey) != nullptr;
    if (!dialogs_.populateDialogs(this, getVisibleSize(), std::move(host))) return false;
    if (!pictureCached && cache.getTextureForKey(pictureKey)) categoryPictureKey_ = pictureKey;
    addBackKeyOverlay(&dialogs_.overlay());

    ContentTouchHandlers content;
    content.began = [this](engine::Touch& touch) { grid_.touchBegan(touch); };
    content.moved = [this](engine::Touch& touch) { grid_.touchMoved(touch); };
    content.ended = [this](engine::Touch& touch, bool) { onGridReleased(touch); };
    content.cancelled = [this] { grid_.touchCancelled(); };
    return attachContentTouch(this, std::move(content));
}

RefPtr<engine::Node> PuzzleSelectBase::makeIcon(std::size_t slot) const {
    if (slot >= list_.size()) return nullptr;
    const PuzzleRef& puzzle = list_[slot];
    RefPtr<PuzzleIcon> icon = PuzzleIcon::create(puzzle.categoryId, puzzle.index);
    if (icon && isLocked(puzzle)) {
        if (RefPtr<engine::Sprite> lock = engine::Sprite::createWithSpriteFrameName(kLockFrame)) {
            const engine::Size& size = icon->getContentSize();
            lock->setPosition(size.width / 2, size.height / 2);
            icon->addChild(lock);
        }
    }
    return icon;
}

void PuzzleSelectBase::onAllIconsIn() {
    setReady(true);
    // A second call must not add another menu.
    if (slideMenu_) return;
    if (RefPtr<SlideMenu> menu = SlideMenu::create(true)) {
        addChild(menu, kSlideMenuZOrder);
        slideMenu_ = menu.get();
    }
}

void PuzzleSelectBase::reloadPuzzleIcons() {
    // The list is replaced before the grid is rebuilt, since makeIcon looks each slot up in it.
    list_ = collectPuzzles();
    showEmptyState(list_.empty());
    grid_.rebuildAtOnce(list_.size(), [this](std::size_t slot) { return makeIcon(slot); });
}

bool PuzzleSelectBase::isSlideMenuOpen() const {
    return slideMenu_ && slideMenu_->isVisible();
}

// ---- taps

void PuzzleSelectBase::onGridReleased(const engine::Touch& touch) {
    // The grid ends its drag or fling whatever the state; only a tap on an icon goes further.
    const std::optional<std::size_t> slot = grid_.touchEnded(touch);
    if (!slot || !isReady() || isLeavingScene(*this) || dialogs_.overlay().isShown()) return;
    // Icons can scroll beneath the top bar, so a tap that lands on the bar must not open the icon
    // under it.
    if (engine::containsWorldPoint(*getTopBar(), touch.getLocation())) return;
    onTouchPuzzleIcon(*slot);
}

void PuzzleSelectBase::onTouchPuzzleIcon(std::size_t slot) {
    if (slot >= list_.size() || isLocked(list_[slot])) return;
    // Category and puzzle are stored together, as a list may mix categories and an index means
    // nothing without its own.
    categoryId_ = list_[slot].categoryId;
    selected_ = list_[slot].index;
    const bool saved = GameHelper::sharedHelper()->isPuzzleStateSaved(categoryId_, selected_);
    dialogs_.showDialog(saved ? DIALOG_PROGRESS : DIALOG_DIFFICULTY);
}

// ---- leaving

void PuzzleSelectBase::goBackToLobbyWithAd() {
    // The lobby is made first, so that neither the sound nor the advertisement is spent when there
    // is nowhere to go.
    RefPtr<engine::Scene> lobby = makeScene(routes().lobby);
    if (!lobby) {
        callBackScene();
        return;
    }
    game_->playSound(kBackTransitionSound);
    PCShowFullscreenAd();
    // The back sound has already been played above, hence the silent transition.
    goBackTo(lobby, TransitionSound::Silent);
}
