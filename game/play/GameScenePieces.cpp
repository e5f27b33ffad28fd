// The game scene: touches on pieces, moving groups, tap-to-rotate, pushing back above the bar,
// snapping to neighbours, joining and locking in place.

#include <algorithm>
#include <cmath>

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimingActions.h"
#include "engine/action/TransformActions.h"
#include "engine/scene/Director.h"
#include "game/app/MivoGame.h"
#include "game/bridge/HostCalls.h"
#include "game/play/GameScene.h"
#include "game/play/GameSceneOrder.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

// Lowest screen y that the bottom of a dragged group may reach: the top of the bottom bar.
constexpr float kBarLimit = 115;
// Less movement than this between touch down and up is a tap.
constexpr float kTapDistance = 4;
constexpr float kPushDuration = 0.05f;
// Snapping and locking moves last distance / this many seconds.
constexpr float kSnapSpeed = 100;

// Every move of a piece on the board, and the lock that waits for a snap, carry these tags so
// that a save can bring them to their end at once.
constexpr int kPieceMoveTag = 0x2300;
constexpr int kPendingPlacementTag = 0x2301;
constexpr int kReadyAgainTag = 0x2302;

constexpr int kCornersFirstAchievement = 16;
constexpr int kLoneFirstAchievement = 17;

engine::EventDispatcher& dispatcher() {
    return engine::Director::getInstance().getEventDispatcher();
}

void runPieceMove(Piece* piece, RefPtr<engine::FiniteTimeAction> move) {
    move->setTag(kPieceMoveTag);
    piece->runAction(move);
}

// Steps a timed action through whatever it has left, then drops it.
void finishNow(engine::Node* node, engine::Action* action) {
    RefPtr<engine::Action> keep(action);
    if (auto* timed = dynamic_cast<engine::FiniteTimeAction*>(action))
        timed->step(timed->getDuration());
    node->stopAction(action);
}

}  // namespace

void GameScene::addTouchEventsOnPiece(Piece* piece) {
    RefPtr<engine::EventListenerTouchOneByOne> listener =
        engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this, piece](engine::Touch* touch, engine::Event*) {
        return onTouchBeganOnPiece(piece, touch);
    };
    listener->onTouchMoved = [this, piece](engine::Touch* touch, engine::Event*) {
        onTouchMovedOnPiece(piece, touch);
    };
    listener->onTouchEnded = [this, piece](engine::Touch* touch, engine::Event*) {
        onTouchEndedOnPiece(piece, touch);
    };
    listener->onTouchCancelled = [this, piece](engine::Touch*, engine::Event*) {
        onTouchCancelledOnPiece(piece);
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, piece);
}

// ---- touch handlers

bool GameScene::onTouchBeganOnPiece(Piece* piece, engine::Touch* touch) {
    if (touchLock_ || !ready_) return false;
    const engine::Size size = piece->getContentSize();
    const Vec2 local = piece->convertTouchToNodeSpace(touch);
    if (!engine::Rect(0, 0, size.width, size.height).containsPoint(local) || !piece->isVisible())
        return false;
    if (piece->getStorePiece() && !tray_->beginPull(touch->getLocation())) return false;
    touchLock_ = true;
    touchedPiece_ = piece;
    if (piece->getStorePiece()) return true;
    liftGroup(piece, true);
    touchStart_ = piece->getPosition();
    return true;
}

void GameScene::onTouchMovedOnPiece(Piece* piece, engine::Touch* touch) {
    if (piece->getStorePiece())
        onTouchMovedOnStorePiece(piece, touch);
    else
        onTouchMovedOnPlayingPiece(piece, touch);
}

void GameScene::onTouchEndedOnPiece(Piece* piece, engine::Touch*) {
    touchLock_ = false;
    touchedPiece_ = nullptr;
    if (piece->getStorePiece())
        onTouchEndedOnStorePiece(piece);
    else
        onTouchEndedOnPlayingPiece(piece);
}

void GameScene::onTouchCancelledOnPiece(Piece* piece) {
    // The window lost focus or the system took the touch: the drag ends where the group lies,
    // without a turn, a snap or a lock, and the next touch is free to begin.
    touchLock_ = false;
    touchedPiece_ = nullptr;
    if (piece->getStorePiece()) return;
    liftGroup(piece, false);
    if (autosave_) autosave_->changed();
}

float GameScene::groupBottomOnScreen(Piece* piece) {
    Piece* lowest = piece->getPieceConnectedToBottom();
    const int angle = lowest->getAngle();
    const float extent = angle == 0 || angle == 180 ? lowest->getContentSize().height
                                                    : lowest->getContentSize().width;
    const Vec2 onScreen = boardFrame_->convertToWorldSpace(lowest->getPosition());
    return onScreen.y - extent * board_->getScale() / 2;
}

void GameScene::onTouchMovedOnPlayingPiece(Piece* piece, engine::Touch* touch) {
    const Vec2 delta = touch->getDelta();
    if (groupBottomOnScreen(piece) < kBarLimit && delta.y < 0) return;
    moveConnectedPieces(piece, delta / board_->getScale());
}

void GameScene::onTouchEndedOnPlayingPiece(Piece* piece) {
    // Moved, turned, joined or locked: all of it comes from a release.
    if (autosave_) autosave_->changed();
    const std::vector<RefPtr<Piece>> group = piece->getConnectedPieces();
    liftGroup(piece, false);
    // A piece brought from the tray onto a zoomed board comes at the tray's resolution.
    sharpenSoon();
    if (rotationEnabled_) rotatePieces(piece);
    if (pullPieces(piece)) return;

    joinDuration_ = 0;
    bool joined = connectAdjacentPiece(piece);
    for (std::size_t i = 0; !joined && i < group.size(); ++i)
        joined = connectAdjacentPiece(group[i].get());

    RefPtr<Piece> keep(piece);
    RefPtr<engine::Sequence> placement = engine::Sequence::create(
        engine::DelayTime::create(joinDuration_),
        engine::CallFunc::create([this, keep, joined]() { placePieces(keep.get(), joined); }));
    placement->setTag(kPendingPlacementTag);
    runAction(placement);
}

// ---- moving

void GameScene::moveConnectedPieces(Piece* piece, Vec2 delta) {
    piece->setPosition(piece->getPosition() + delta);
    for (const RefPtr<Piece>& member : piece->connectedPieces())
        member->setPosition(member->getPosition() + delta);
    liftGroup(piece, true);
}

void GameScene::liftGroup(Piece* piece, bool lifted) {
    const int z = lifted ? kDraggedZ : kLooseZ;
    piece->setLocalZOrder(z);
    piece->setLifted(lifted);
    for (const RefPtr<Piece>& member : piece->connectedPieces()) {
        member->setLocalZOrder(z);
        member->setLifted(lifted);
    }
}

void GameScene::rotatePieces(Piece* piece) {
    if (piece->getPosition().distance(touchStart_) >= kTapDistance) return;
    const Vec2 pivot = piece->getPosition();
    piece->rotate();
    constexpr float kQuarterClockwise = -3.14159265358979f / 2;
    for (const RefPtr<Piece>& member : piece->connectedPieces()) {
        member->rotate();
        member->setPosition(member->getPosition().rotatedAbout(pivot, kQuarterClockwise));
    }
}

bool GameScene::pullPieces(Piece* piece) {
    const float bottom = groupBottomOnScreen(piece);
    if (bottom >= kBarLimit) return false;
    ready_ = false;
    const Vec2 rise(0, (kBarLimit - bottom) / board_->getScale());
    runPieceMove(piece, engine::MoveBy::create(kPushDuration, rise));
    for (const RefPtr<Piece>& member : piece->connectedPieces())
        runPieceMove(member.get(), engine::MoveBy::create(kPushDuration, rise));
    gamePlayAfterActionDone(kPushDuration);
    return true;
}

// ---- snapping and joining

bool GameScene::connectAdjacentPiece(Piece* piece) {
    const auto found = std::find_if(allPieces_.begin(), allPieces_.end(),
                                    [piece](const RefPtr<Piece>& p) { return p.get() == piece; });
    if (found == allPieces_.end()) return false;
    const int k = int(found - allPieces_.begin());
    const int n = gameMode_;
    const int r = k / n, c = k % n;
    struct Candidate {
        bool exists;
        int index;
        Vec2 pieceCorner, neighbourCorner;
    };
    const Candidate candidates[] = {
        {r > 0, k - n, Piece::kTopLeft, Piece::kBottomLeft},
        {r < n - 1, k + n, Piece::kBottomLeft, Piece::kTopLeft},
        {c > 0, k - 1, Piece::kBottomLeft, Piece::kBottomRight},
        {c < n - 1, k + 1, Piece::kBottomRight, Piece::kBottomLeft},
    };
    for (const Candidate& candidate : candidates) {
        if (!candidate.exists) continue;
        Piece* neighbour = allPieces_[std::size_t(candidate.index)].get();
        if (piece->isConnectedPiece(neighbour) || neighbour->getStorePiece() ||
            !piece->isEqualAngle(neighbour))
            continue;
        if (findConnectablePiece(piece, neighbour, piece->getSquarePosition(candidate.pieceCorner),
                                 neighbour->getSquarePosition(candidate.neighbourCorner)))
            return true;
    }
    return false;
}

bool GameScene::findConnectablePiece(Piece* piece, Piece* neighbour, Vec2 pieceCorner,
                                     Vec2 neighbourCorner) {
    const float distance = pieceCorner.distance(neighbourCorner);
    if (!(distance < tolerance_)) return false;
    joinDuration_ = distance / kSnapSpeed;
    connectPieces(piece, neighbourCorner - pieceCorner);
    piece->addConnectedPieceRecursively(RefPtr<Piece>(neighbour));
    return true;
}

void GameScene::connectPieces(Piece* piece, Vec2 offset) {
    ready_ = false;
    runPieceMove(piece, engine::MoveBy::create(joinDuration_, offset));
    for (const RefPtr<Piece>& member : piece->connectedPieces())
        runPieceMove(member.get(), engine::MoveBy::create(joinDuration_, offset));
    gamePlayAfterActionDone(joinDuration_);
}

// ---- locking

void GameScene::lockPiece(Piece* piece, float duration) {
    runPieceMove(piece, engine::MoveTo::create(duration, piece->getCorrectPosition()));
    piece->setPlaced(true);
    ++placedCount_;
    dispatcher().removeEventListenersForTarget(piece);
    // A second finger may hold this piece: its end will never come now, so free the lock here.
    if (piece == touchedPiece_) {
        touchLock_ = false;
        touchedPiece_ = nullptr;
    }
    piece->setLocalZOrder(kPlacedZ);
}

void GameScene::placePieces(Piece* piece, bool joined) {
    MivoGame* game = MivoGame::sharedGame();
    if (piece->getAngle() != 0) {
        if (joined) {
            game->playSound("Jigsaw_PiecesJoin");
            flashGroup(piece);
        }
        return;
    }
    const float distance = piece->getPosition().distance(piece->getCorrectPosition());
    const float t = distance / kSnapSpeed;
    if (distance < tolerance_) {
        ready_ = false;
        game->playSound("Jigsaw_PieceStick");
        flashGroup(piece);
        if (!piece->getPlaced()) {
            lockPiece(piece, t);
            cornersFirst_ = cornersFirst_ && piece->isCornerPiece();
        }
        for (const RefPtr<Piece>& member : piece->connectedPieces()) {
            if (member->getPlaced()) continue;
            lockPiece(member.get(), t);
            cornersFirst_ = false;
        }
        gamePlayAfterActionDone(joinDuration_);
    } else if (joined) {
        game->playSound("Jigsaw_PiecesJoin");
        flashGroup(piece);
    }
    if (placedCount_ == 4 && cornersFirst_) PCCompleteAchievement(kCornersFirstAchievement);
    if (placedCount_ == 1 && !piece->isCornerPiece() && piece->connectedPieces().empty())
        PCCompleteAchievement(kLoneFirstAchievement);
    scheduleOnce([this](float dt) { checkPuzzleSolved(dt); }, t, "checkPuzzleSolved");
}

void GameScene::flashGroup(Piece* piece) {
    piece->flash();
    for (const RefPtr<Piece>& member : piece->connectedPieces())
        member->flash();
}

void GameScene::gamePlayAfterActionDone(float delay) {
    RefPtr<engine::Sequence> wait = engine::Sequence::create(
        engine::DelayTime::create(delay), engine::CallFunc::create([this]() { ready_ = true; }));
    wait->setTag(kReadyAgainTag);
    runAction(wait);
}

// ---- finishing what is under way

void GameScene::finishPendingPlay() {
    const auto finishMoves = [this] {
        for (const RefPtr<Piece>& piece : allPieces_)
            while (engine::Action* move = piece->getActionByTag(kPieceMoveTag))
                finishNow(piece.get(), move);
    };
    // The lock waits for its snap: the pieces reach their targets first, as they would have.
    finishMoves();
    while (engine::Action* placement = getActionByTag(kPendingPlacementTag))
        finishNow(this, placement);
    finishMoves();
    while (engine::Action* wait = getActionByTag(kReadyAgainTag))
        stopAction(wait);
    // Nothing moves any more: play goes on unless the scene is being left.
    ready_ = !leaving_;
}
