// The game scene: the piece tray in the bottom bar (filling, scrolling, pulling pieces out,
// closing the gap, the edge-pieces filter) and the touches on the bar's nodes.

#include <algorithm>

#include "engine/action/TransformActions.h"
#include "engine/base/Random.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "game/app/MivoGame.h"
#include "game/play/GameScene.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

struct TrayLayout {
    float leftMargin = 15;
    float gap = 15;
    // Scrolling left stops once the last piece's right edge would fall below this x.
    float rightLimit = 432;
    // Centre y of a piece by which of its on-screen sides carry knobs, so the bodies line up.
    float yKnobBelow = 54;
    float yKnobAbove = 69;
    float yLevel = 62;
};
constexpr TrayLayout kTray;

// A rise of more than this pulls the touched piece out of the tray.
constexpr float kPullRise = 30;
// Up to this rise the touch still scrolls the strip.
constexpr float kScrollRise = 5;
constexpr float kCloseGapDuration = 0.1f;

void erasePiece(std::vector<RefPtr<Piece>>& list, const Piece* piece) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [piece](const RefPtr<Piece>& p) { return p.get() == piece; }),
               list.end());
}

}  // namespace

// Width the piece takes up along the strip, before trayScale_. A quarter turn swaps the sides: an
// 80 by 60 piece at 90 takes 60.
float GameScene::trayExtent(const Piece* piece) const {
    const int angle = piece->getAngle();
    return angle == 90 || angle == 270 ? piece->getContentSize().height
                                       : piece->getContentSize().width;
}

// Finds which of the piece's own edges now face up and down, then picks the height. A knob below
// stretches the box downwards, so its centre lies under the body's centre and gets 54 instead of
// 62; a knob above gets 69. Knobs on both sides or neither cancel out.
float GameScene::trayY(const Piece* piece) const {
    EDGE up = piece->getEdgeTop(), down = piece->getEdgeBottom();
    switch (piece->getAngle()) {
        case 180:
            up = piece->getEdgeBottom();
            down = piece->getEdgeTop();
            break;
        // Angles count clockwise: after a quarter turn the left edge faces up and the right one
        // down.
        case 90:
            up = piece->getEdgeLeft();
            down = piece->getEdgeRight();
            break;
        case 270:
            up = piece->getEdgeRight();
            down = piece->getEdgeLeft();
            break;
        default:
            break;
    }
    if (down == EDGE_OUT && up != EDGE_OUT) return kTray.yKnobBelow;
    if (up == EDGE_OUT && down != EDGE_OUT) return kTray.yKnobAbove;
    return kTray.yLevel;
}

// Rebuilds the strip from innerPieces_ and edgePieces_, which stay untouched. The old pieces are
// hidden first, since those left out by the filter get no other call here. trayPieces_ and
// trayPositions_ must stay parallel: entry i of one belongs to entry i of the other.
void GameScene::fillPiecesOnStore(bool edgesOnly) {
    for (const RefPtr<Piece>& piece : trayPieces_)
        piece->setVisible(false);
    trayPositions_.clear();
    trayPieces_.clear();
    if (!edgesOnly) trayPieces_ = innerPieces_;
    trayPieces_.insert(trayPieces_.end(), edgePieces_.begin(), edgePieces_.end());

    // Shuffles in place: each piece swaps with a random one at or before its own index, itself
    // included.
    for (std::size_t i = 1; i < trayPieces_.size(); ++i)
        std::swap(trayPieces_[i], trayPieces_[std::size_t(engine::random::lrand48()) % (i + 1)]);

    // x is the left edge of the next piece. With scaled widths 50 and 40, the centres are 15 + 25
    // = 40 and then 80 + 20 = 100.
    float x = kTray.leftMargin;
    for (const RefPtr<Piece>& piece : trayPieces_) {
        const float width = trayExtent(piece.get()) * trayScale_;
        const float centre = x + width / 2;
        trayPositions_.push_back(centre);
        piece->setVisible(true);
        piece->setPosition(centre, trayY(piece.get()));
        x += kTray.gap + width;
    }
}

// Moves the strip sideways by delta.x. A step that would pass a limit is dropped whole, not
// shortened: with the last right edge at 435, a step of -5 would give 430, under 432, so nothing
// moves.
void GameScene::scrollStorePieces(Vec2 delta) {
    if (trayPieces_.empty()) return;
    // Clears the mark left by the last pull, so that a later rise can detach a piece again.
    detached_ = false;
    if (delta.x < 0) {
        const float lastEnd = trayPositions_.back() +
                              trayPieces_.back()->getContentSize().width * trayScale_ / 2 + delta.x;
        if (lastEnd < kTray.rightLimit) return;
    } else if (delta.x > 0) {
        const float firstStart = trayPositions_.front() -
                                 trayPieces_.front()->getContentSize().width * trayScale_ / 2 +
                                 delta.x;
        if (firstStart > kTray.leftMargin) return;
    }
    for (std::size_t i = 0; i < trayPieces_.size(); ++i) {
        trayPositions_[i] += delta.x;
        trayPieces_[i]->setPositionX(trayPositions_[i]);
    }
}

void GameScene::onTouchMovedOnStorePiece(Piece* piece, engine::Touch* touch) {
    const Vec2 delta = touch->getDelta();
    // This is the net rise, as downward movement subtracts. Up to 5 the strip scrolls, above 5 it
    // holds still, and above 30 the piece comes out.
    upwardDragSum_ += delta.y;
    if (upwardDragSum_ > kPullRise && !detached_) {
        detached_ = true;
        // The removal below drops the references held by the parent and the tray lists; this one
        // holds the piece until the board frame takes it.
        RefPtr<Piece> keep(piece);
        // Already in the board frame's coordinates, although the piece joins that frame only
        // below. The gap is closed from trayPositions_, so this does not disturb it.
        piece->setPosition(boardFrame_->convertToNodeSpace(touch->getLocation()) + delta);
        removeAndAdjustPiecesOnStore(piece);
        boardFrame_->addChild(keep);
        piece->setScale(1);
        // From here on, further moves of the same touch go to onTouchMovedOnPlayingPiece and drag
        // the piece over the board.
        piece->setStorePiece(false);
        MivoGame::sharedGame()->playSound("Jigsaw_SelectPiece");
    } else if (upwardDragSum_ > kScrollRise) {
        // The gesture is becoming a pull.
    } else {
        scrollStorePieces(delta);
    }
}

// Takes the piece out of the strip and slides its neighbours over the gap. A piece that is not in
// the strip changes nothing.
void GameScene::removeAndAdjustPiecesOnStore(Piece* piece) {
    const auto found = std::find_if(trayPieces_.begin(), trayPieces_.end(),
                                    [piece](const RefPtr<Piece>& p) { return p.get() == piece; });
    if (found == trayPieces_.end()) return;
    const std::size_t index = std::size_t(found - trayPieces_.begin());
    // Measured before the erasures: if the first piece is the one leaving, front() would
    // afterwards be its neighbour or nothing at all.
    const float extent = trayExtent(piece);
    const float firstCentre = trayPositions_.front();
    const float firstWidth = trayPieces_.front()->getContentSize().width;

    RefPtr<Piece> keep(piece);
    piece->removeFromParent();
    trayPieces_.erase(found);
    // It must leave its source list too, or the next fillPiecesOnStore would put it back in the
    // tray.
    erasePiece(piece->isEdgePiece() ? edgePieces_ : innerPieces_, piece);
    trayPositions_.erase(trayPositions_.begin() + std::ptrdiff_t(index));

    const float gap = kTray.gap + extent * trayScale_;
    // True when the first piece lies wholly left of the margin. The pieces before the gap then
    // move right; otherwise those after it move left. With six pieces and index 3 removed, that is
    // entries 0 to 2, or the remaining entries 3 and 4.
    const bool scrolledLeft = firstCentre + firstWidth * trayScale_ / 2 <= kTray.leftMargin;
    const std::size_t from = scrolledLeft ? 0 : index;
    const std::size_t to = scrolledLeft ? index : trayPieces_.size();
    const float shift = scrolledLeft ? gap : -gap;
    for (std::size_t i = from; i < to; ++i) {
        // The stored centre jumps to the target at once, while the node follows over 0.1 s.
        trayPositions_[i] += shift;
        Piece* moving = trayPieces_[i].get();
        moving->runAction(engine::MoveTo::create(kCloseGapDuration,
                                                 Vec2(trayPositions_[i], moving->getPositionY())));
    }
    // Comes last because it may refill the whole strip, which needs the lists without the removed
    // piece.
    checkEdgeStorePiecesEmpty();
}

void GameScene::onPieceButtonClick() {
    if (!edgeFilterUsable_) return;
    MivoGame::sharedGame()->playSound("Guess_ButtonClick");
    edgeFilterOn_ = !edgeFilterOn_;
    fillPiecesOnStore(edgeFilterOn_);
    if (pieceButton_)
        pieceButton_->setSpriteFrame(
            RefPtr<engine::SpriteFrame>(engine::SpriteFrameCache::shared().getSpriteFrameByName(
                edgeFilterOn_ ? "puzzle_piece_overstate.png" : "puzzle_piece.png")));
}

// Once the last edge piece has gone, the filter is switched off for good as far as this method
// goes. If it was on, the strip is now empty, so it is refilled with the inner pieces and the
// button gets its normal picture back.
void GameScene::checkEdgeStorePiecesEmpty() {
    if (!edgePieces_.empty() || !edgeFilterUsable_) return;
    if (edgeFilterOn_) {
        edgeFilterOn_ = false;
        fillPiecesOnStore(false);
        if (pieceButton_)
            pieceButton_->setSpriteFrame(RefPtr<engine::SpriteFrame>(
                engine::SpriteFrameCache::shared().getSpriteFrameByName("puzzle_piece.png")));
    }
    edgeFilterUsable_ = false;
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
    // Only the tray area scrolls, and only while the finger is inside it; moves on the other nodes
    // do nothing.
    listener->onTouchMoved = [this, node](engine::Touch* touch, engine::Event*) {
        if (node != trayArea_.get()) return;
        const engine::Size size = node->getContentSize();
        if (engine::Rect(0, 0, size.width, size.height)
                .containsPoint(node->convertTouchToNodeSpace(touch)))
            scrollStorePieces(touch->getDelta());
    };
    listener->onTouchEnded = [this, node](engine::Touch* touch, engine::Event*) {
        onTouchEndedOnNode(node, touch);
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
        listener, node);
}

bool GameScene::onTouchBeganOnNode(engine::Node* node, engine::Touch* touch) {
    if (touchLock_ || !ready_) return false;
    const engine::Size size = node->getContentSize();
    if (!node->isVisible() || node->getDisplayedOpacity() == 0 ||
        !engine::Rect(0, 0, size.width, size.height)
             .containsPoint(node->convertTouchToNodeSpace(touch)))
        return false;
    // Pieces check the same lock, so neither they nor another bar node can begin a touch until
    // this one ends.
    touchLock_ = true;
    return true;
}

void GameScene::onTouchEndedOnNode(engine::Node* node, engine::Touch* touch) {
    // Freed before the inside check, so that a release outside the node also lets the next touch
    // begin.
    touchLock_ = false;
    const engine::Size size = node->getContentSize();
    const bool inside = engine::Rect(0, 0, size.width, size.height)
                            .containsPoint(node->convertTouchToNodeSpace(touch));
    if (!inside) return;
    // While the preview is up, a tap on any of these nodes except its frame only closes it; the
    // button's own action does not run.
    if (previewShown_) {
        if (node != previewFrame_.get()) hidePreview();
    } else if (node == previewButton_.get()) {
        showPreview();
    } else if (node == pieceButton_.get()) {
        onPieceButtonClick();
    } else if (node == moreOptionsButton_.get()) {
        showMoreOptions();
    }
}
