// The game scene's flow between its parts: restarting the puzzle after the host's confirmation
// and the back key, which closes what is up before it leaves.

#include "engine/scene/Director.h"
#include "game/play/GameScene.h"
#include "game/play/PlayCatalogue.h"

using engine::RefPtr;

// ---- restart

void GameScene::confirmDialogAction(engine::EventCustom* event) {
    // The host's answer concerns this scene only after it asked; a puzzle being left or solved
    // is not cut again.
    if (!restartAsked_) return;
    restartAsked_ = false;
    if (!event || event->getUserInt() == 0 || leaving_ || solved_ || !texture_) return;
    restartPuzzle();
}

void GameScene::restartPuzzle() {
    placedCount_ = 0;
    tray_->clear();
    engine::EventDispatcher& events = engine::Director::getInstance().getEventDispatcher();
    for (const RefPtr<Piece>& piece : allPieces_) {
        piece->clearConnectedPieces();
        piece->stopAllActions();
        events.removeEventListenersForTarget(piece.get());
        piece->setShadowLayers(nullptr, nullptr);
        piece->removeFromParent();
    }
    allPieces_.clear();
    touchLock_ = false;
    touchedPiece_ = nullptr;
    loadPieces();
    tray_->fill(tray_->isEdgeFilterOn());
    // A new cut is a new start: corners first counts again, and the start is recorded with
    // the clock of the fast-completion achievements restarted.
    cornersFirst_ = true;
    logPuzzleStarted();
    play::setPuzzleStartedTime(categoryId_, puzzleIndex_);
    menu_->hide();
}

// ---- the back key

void GameScene::onBackKey() {
    if (offer_.isShown()) return offer_.hide();
    if (!ready_) {
        // The completion card leaves on back as its continue button does.
        if (solved_) callBackScene();
        return;
    }
    if (preview_->isShown()) return preview_->hide();
    if (chooser_ && chooser_->isShown()) return chooser_->hide(true);
    if (menu_->isShown()) return menu_->hide();
    if (help_->isShown()) return help_->hide();
    callBackScene();
}
