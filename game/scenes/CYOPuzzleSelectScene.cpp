/*
 * Shows the player's own puzzles in a scrolling grid behind a tile that opens the dialog for a new
 * one. list_ holds the puzzle indices in display order, and icon i belongs to list_[i], so the
 * list and grid are always rebuilt together. Touches go to the grid first and count as taps only
 * if it did not scroll. A tap opens a dialog for the puzzle, while a long press switches the
 * delete mode, in which badges on the icons ask for deletion.
 */
#include "game/scenes/CYOPuzzleSelectScene.h"

#include <algorithm>
#include <utility>

#include "engine/scene/HitTest.h"
#include "game/app/GameText.h"
#include "game/app/MivoGame.h"
#include "game/app/Routes.h"
#include "game/app/SceneNavigation.h"
#include "game/bridge/HostAnswers.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/PuzzleIcon.h"
#include "game/play/GameHelper.h"
#include "game/ui/ButtonTouch.h"
#include "game/ui/ContentTouch.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

constexpr engine::Color4B kTrackColour{43, 43, 43, 255};
constexpr engine::Color4B kThumbColour{255, 174, 4, 255};
constexpr char kCreateTileFrame[] = "lobby_create_your_own.png";
constexpr float kTileLabelSize = 16, kTileLabelY = 26;
constexpr char kBadgeFrame[] = "icon_x.png";
constexpr Vec2 kBadgePosition{182, 182};

}  // namespace

RefPtr<engine::Scene> CYOPuzzleSelectScene::createScene() {
    return wrapInScene(create());
}

RefPtr<CYOPuzzleSelectScene> CYOPuzzleSelectScene::create() {
    RefPtr<CYOPuzzleSelectScene> scene(new CYOPuzzleSelectScene());
    // If build fails, the half-built scene is released with the local reference.
    return scene->build() ? scene : nullptr;
}

bool CYOPuzzleSelectScene::build() {
    if (!initFrame({/*menuButton=*/false, /*backButton=*/true})) return false;
    categoryId_ = lobby_->getCreateYourOwnId();

    DifficultyDialogHost host;
    // The callbacks read the scene's members when called, so the dialogs see the puzzle selected
    // last, not the one selected at build time.
    host.categoryId = [this] { return categoryId_; };
    host.selectedPuzzle = [this] { return selected_; };
    host.isReady = [this] { return isReady(); };
    host.reloadPuzzleIcons = [this] { reloadPuzzleIcons(); };
    host.originCode = kOriginCode;
    if (!dialogs_.populateDialogs(this, getVisibleSize(), std::move(host))) return false;
    // Comes after dialogs_ is populated, because it shares that object's overlay and picture.
    if (!createDialog_.populate(dialogs_.overlay(),
                                {[this] { return isReady(); }, kOriginCode, dialogs_.getPicture()}))
        return false;
    addBackKeyOverlay(&dialogs_.overlay());

    ContentTouchHandlers touches;
    // The clock that tells a long press runs only while a finger is down, so a still screen
    // has no per-frame work.
    touches.began = [this](engine::Touch& touch) {
        // The clock is never reset; only the difference from this mark matters. A touch from 12.0
        // to 12.3 was held for 0.3 seconds.
        touchBegan_ = clock_;
        scheduleUpdate();
        grid_.touchBegan(touch);
    };
    touches.moved = [this](engine::Touch& touch) { grid_.touchMoved(touch); };
    touches.ended = [this](engine::Touch& touch, bool tap) {
        unscheduleUpdate();
        // Read before the grid hears of the end, so that it describes the touch just finished.
        const bool scrolled = grid_.isScrolling();
        grid_.touchEnded(touch);
        if (tap && !scrolled) onTap(touch);
    };
    touches.cancelled = [this] {
        unscheduleUpdate();
        grid_.touchCancelled();
    };
    if (!attachContentTouch(this, std::move(touches))) return false;

    // The grid is sized from list_, so the list must be ready first.
    sortPuzzleIcons();
    return buildGrid(false);
}

void CYOPuzzleSelectScene::update(float dt) {
    clock_ += dt;
}

void CYOPuzzleSelectScene::onBecameVisible() {
    listenWhileVisible(CYO_IMAGE_CREATED_NOTIFICATION, [this](engine::EventCustom* event) {
        if (event) createDialog_.onImageCreated(event->getUserInt());
    });
    // Asked for like a gallery photo, so the host answers it as one; refused unless open.
    listenWhileVisible(CYO_PHOTO_OFFERED_NOTIFICATION, [this](engine::EventCustom*) {
        createDialog_.takePhoto(CreateYourOwnDialog::Source::Gallery);
    });
}

// ---- the list and the grid

void CYOPuzzleSelectScene::sortPuzzleIcons() {
    list_.clear();
    // The next index is not in use yet: with a value of 5, puzzles 1 to 4 are looked at.
    for (int index = 1; index < lobby_->getCreateYourOwnNextIdx(); ++index)
        if (!lobby_->isPuzzleDeleted(index)) list_.push_back(index);
    const GameHelper* helper = GameHelper::sharedHelper();
    // b comes before a: a saved game first, most complete first, then more stars.
    const auto before = [&](int b, int a) {
        const bool savedA = helper->isPuzzleStateSaved(categoryId_, a);
        const bool savedB = helper->isPuzzleStateSaved(categoryId_, b);
        if (savedA != savedB) return savedB;
        const int starsA = helper->getStar(categoryId_, a);
        const int starsB = helper->getStar(categoryId_, b);
        if (!savedA) return starsB > starsA;
        const int placedA = helper->getSavedPercenatgePlaced(categoryId_, a);
        const int placedB = helper->getSavedPercenatgePlaced(categoryId_, b);
        return placedB > placedA || (placedB == placedA && starsB > starsA);
    };
    // Equal puzzles keep ascending index.
    std::stable_sort(list_.begin(), list_.end(), before);
}

// With iconsAtOnce the icons are made during the call and readiness is left alone, which suits a
// rebuild. Otherwise the thumbnails' addresses go to fillIconGrid, and the scene becomes ready
// through its callback.
bool CYOPuzzleSelectScene::buildGrid(bool iconsAtOnce) {
    IconGridLayout layout = iconGridLayout(kTrackColour, kThumbColour);
    // Slot 0 belongs to the create tile. Puzzle icons are still counted from 0, so list_ needs no
    // offset.
    layout.firstSlot = 1;
    if (!grid_.build(this, layout, list_.size())) return false;

    RefPtr<engine::Sprite> tile = engine::Sprite::createWithSpriteFrameName(kCreateTileFrame);
    if (!tile) return false;
    tile->setPosition(grid_.slotCentre(0));
    RefPtr<engine::Label> label =
        gameLabel(game_->getLocalizedString("create_your_own"), kTileLabelSize, {0, 0, 0});
    // The tile is still usable without its caption, so a failed label does not fail the grid.
    if (label) {
        label->setPosition(tile->getContentSize().width / 2, kTileLabelY);
        tile->addChild(label);
    }
    grid_.getGridLayer()->addChild(tile, 1);
    createTile_ = tile.get();
    // The tile has its own touch handling because onTap searches only the puzzle icons.
    const ButtonTouch open([this](engine::Node&) { return isReady() && !isLeavingScene(*this); },
                           [this](engine::Node&) { showCreateYourOwnDialog(); });
    open.attach(createTile_);

    const auto make = [this](std::size_t index) { return makeIcon(index); };
    if (iconsAtOnce) {
        grid_.populateIconsAtOnce(make);
        return true;
    }
    fillIconGrid(
        grid_,
        [this](std::size_t index) { return lobby_->getThumbnailUrl(categoryId_, list_[index]); },
        make, [this] { setReady(true); });
    return true;
}

RefPtr<engine::Node> CYOPuzzleSelectScene::makeIcon(std::size_t index) {
    if (index >= list_.size()) return nullptr;
    RefPtr<PuzzleIcon> icon = PuzzleIcon::create(categoryId_, list_[index]);
    if (!icon) return nullptr;
    if (RefPtr<engine::Sprite> badge = engine::Sprite::createWithSpriteFrameName(kBadgeFrame)) {
        badge->setPosition(kBadgePosition);
        badge->setTag(kBadgeTag);
        // Icons made while delete mode is on must show their badge at once, since setDeleteMode
        // reaches only icons that exist when it runs.
        badge->setVisible(deleteMode_);
        icon->addChild(badge);
    }
    return icon;
}

// Gives null for an index out of range, an icon not there, or an icon whose badge could not be
// made; callers must test for it.
engine::Node* CYOPuzzleSelectScene::getBadge(std::size_t index) const {
    const std::vector<engine::Node*>& icons = grid_.getIcons();
    return index < icons.size() && icons[index] ? icons[index]->getChildByTag(kBadgeTag) : nullptr;
}

void CYOPuzzleSelectScene::reloadPuzzleIcons() {
    sortPuzzleIcons();
    buildGrid(true);
}

// ---- taps

void CYOPuzzleSelectScene::onTap(engine::Touch& touch) {
    if (!isReady() || isLeavingScene(*this) || dialogs_.overlay().isShown()) return;
    const Vec2 world = touch.getLocation();
    // Ignores touches on the top bar, so an icon lying beneath it is not hit.
    if (world.y > getVisibleSize().height - TopBar::kHeight) return;
    const std::vector<engine::Node*>& icons = grid_.getIcons();
    // onTap runs after the finger is lifted, so the press is measured here rather than reported
    // while it is held.
    const bool longPress = clock_ - touchBegan_ >= kLongPressSeconds;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        if (!icons[i] || !engine::containsWorldPoint(*icons[i], world)) continue;
        if (longPress) {
            setDeleteMode(!deleteMode_);
            return;
        }
        const int puzzle = list_[i];
        if (!deleteMode_) {
            // Must be set before the dialog opens, as the dialog host asks for selected_. A puzzle
            // with a saved game gets the progress dialog, any other the difficulty choice.
            selected_ = puzzle;
            dialogs_.showDialog(GameHelper::sharedHelper()->isPuzzleStateSaved(categoryId_, puzzle)
                                    ? DIALOG_PROGRESS
                                    : DIALOG_DIFFICULTY);
            return;
        }
        // In delete mode an icon no longer opens: its badge asks for deletion, and the rest of it
        // ends the mode.
        if (engine::Node* badge = getBadge(i); badge && engine::containsWorldPoint(*badge, world))
            askToDelete(puzzle);
        else
            setDeleteMode(false);
        return;
    }
    if (!deleteMode_) return;
    // The badge overhangs its icon's corner.
    for (std::size_t i = 0; i < icons.size(); ++i) {
        if (engine::Node* badge = getBadge(i); badge && engine::containsWorldPoint(*badge, world)) {
            askToDelete(list_[i]);
            return;
        }
    }
    // Reached when the tap hit neither an icon nor a badge: touching empty space ends delete mode.
    setDeleteMode(false);
}

void CYOPuzzleSelectScene::setDeleteMode(bool on) {
    deleteMode_ = on;
    for (std::size_t i = 0; i < grid_.getIcons().size(); ++i)
        if (engine::Node* badge = getBadge(i)) badge->setVisible(on);
}

void CYOPuzzleSelectScene::askToDelete(int index) {
    selected_ = index;
    // The answer comes through a callback, so the index is captured by value; selected_ could have
    // changed by then.
    askHostToConfirm(game_->getLocalizedString("please_confirm"),
                     game_->getLocalizedString("please_confirm_delete_msg"),
                     game_->getLocalizedString("yes"), game_->getLocalizedString("cancel"),
                     [this, index] { deletePuzzleIcon(index); });
}

void CYOPuzzleSelectScene::deletePuzzleIcon(int index) {
    // Refusing a puzzle already deleted also keeps a repeated answer from lowering the active
    // count twice.
    if (lobby_->isPuzzleDeleted(index) || index <= 0 || index >= lobby_->getCreateYourOwnNextIdx())
        return;
    lobby_->setPuzzleDeleted(index);
    GameHelper* helper = GameHelper::sharedHelper();
    // The saved game stays stored but is never listed again.
    if (helper->isPuzzleStateSaved(categoryId_, index)) helper->changeActivePuzzlesCount(-1);
    // Rebuilds after the puzzle is marked, so sorting leaves it out and the later icons move up.
    reloadPuzzleIcons();
    // The player may go on deleting.
    setDeleteMode(true);
}

// ---- dialogs and leaving

void CYOPuzzleSelectScene::showCreateYourOwnDialog() {
    // The overlay is shared with the puzzle dialogs, so nothing opens while one of them is shown.
    if (!isReady() || dialogs_.overlay().isShown()) return;
    createDialog_.show();
}

void CYOPuzzleSelectScene::goBack() {
    // Falls back to callBackScene when the categories scene cannot be entered.
    if (!goBackTo(makeScene(routes().categories))) callBackScene();
}
