// The game scene: pulling pieces out of the tray onto the board, and the touches on the bar's
// buttons and the preview (they share the touch lock with the pieces).

#include "engine/scene/Director.h"
#include "engine/scene/HitTest.h"
#include "game/app/MivoGame.h"
#include "game/play/GameScene.h"

using engine::RefPtr;
using engine::Vec2;

void GameScene::onTouchMovedOnStorePiece(Piece* piece, engine::Touch* touch) {
    RefPtr<Piece> keep(piece);
    const Vec2 delta = touch->getDelta();
    if (!tray_->pullMoved(piece, delta)) return;
    piece->setPosition(boardFrame_->convertToNodeSpace(touch->getLocation()) + delta);
    boardFrame_->addChild(keep);
    piece->setScale(1);
    piece->setStorePiece(false);
    // Out of the tray and under the finger: lifted from the first frame on.
    liftGroup(piece, true);
    MivoGame::sharedGame()->playSound("Jigsaw_SelectPiece");
}

// ---- touches on the bar's nodes

void GameScene::addTouchEventsOnNode(engine::Node* node) {
    if (!node) return;
    RefPtr<engine::EventListenerTouchOneByOne> listener =
        engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this, node](engine::Touch* touch, engine::Event*) {
        return onTouchBeganOnNode(node, touch);
    };
    listener->onTouchMoved = [this, node](engine::Touch* touch, engine::Event*) {
        if (node == tray_->getTouchArea() &&
            engine::containsWorldPoint(*node, touch->getLocation()))
            tray_->scroll(touch->getDelta());
    };
    listener->onTouchEnded = [this, node](engine::Touch* touch, engine::Event*) {
        onTouchEndedOnNode(node, touch);
    };
    // A cancelled press (the window lost focus, say) does nothing, but must not keep the lock.
    listener->onTouchCancelled = [this](engine::Touch*, engine::Event*) { touchLock_ = false; };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
        listener, node);
}

bool GameScene::onTouchBeganOnNode(engine::Node* node, engine::Touch* touch) {
    if (touchLock_ || !ready_) return false;
    if (!node->isVisible() || node->getDisplayedOpacity() == 0 ||
        !engine::containsWorldPoint(*node, touch->getLocation()))
        return false;
    touchLock_ = true;
    return true;
}

void GameScene::onTouchEndedOnNode(engine::Node* node, engine::Touch* touch) {
    touchLock_ = false;
    if (!engine::containsWorldPoint(*node, touch->getLocation())) return;
    if (preview_->isShown()) {
        if (node != preview_->getFrame()) preview_->hide();
    } else if (node == preview_->getButton()) {
        preview_->show();
    } else if (node == tray_->getFilterButton()) {
        tray_->toggleEdgeFilter();
    } else if (node == menu_->getButton()) {
        if (help_->isShown()) help_->hide();
        menu_->show();
    }
}
