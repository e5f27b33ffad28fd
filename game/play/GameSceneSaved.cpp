// The game scene: saving an unfinished puzzle and rebuilding its pieces when it is resumed.

#include <unordered_map>

#include "engine/scene/Director.h"
#include "game/app/Platform.h"
#include "game/play/GameHelper.h"
#include "game/play/GameScene.h"
#include "game/play/GameSceneOrder.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

// A resumed puzzle shows piece bodies 50 units wide in the tray.
constexpr float kResumedTrayBodyWidth = 50;

}  // namespace

void GameScene::saveGameState() {
    const std::size_t count = std::size_t(gameMode_ * gameMode_);
    if (solved_ || count == 0 || allPieces_.size() != count) return;
    GameHelper* helper = GameHelper::sharedHelper();
    // Another puzzle may already have been chosen while this scene leaves: never store our
    // pieces under its keys.
    if (helper->getPuzzleCategoryId() != categoryId_ || helper->getPuzzleIdx() != puzzleIndex_ ||
        helper->getGameMode() != gameMode_)
        return;
    // A save between a release and the end of its moves must not store the in-between: a
    // joined pair half-way together, or a piece joined to a locked one but not yet locked.
    finishPendingPlay();
    if (std::size_t(placedCount_) == count) {
        // The last lock was under way: this puzzle is solved, not in progress.
        unschedule("checkPuzzleSolved");
        checkPuzzleSolved(0);
        return;
    }

    std::unordered_map<const Piece*, int> indexOf;
    for (std::size_t i = 0; i < count; ++i)
        indexOf[allPieces_[i].get()] = int(i);

    std::vector<std::vector<int>> connected(count);
    std::vector<Vec2> positions(count);
    std::vector<int> left(count), top(count), right(count), bottom(count), angles(count);
    std::vector<bool> placed(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Piece* piece = allPieces_[i].get();
        left[i] = piece->getEdgeLeft();
        top[i] = piece->getEdgeTop();
        right[i] = piece->getEdgeRight();
        bottom[i] = piece->getEdgeBottom();
        angles[i] = piece->getAngle();
        placed[i] = piece->getPlaced();
        positions[i] = piece->getPosition();
        for (const RefPtr<Piece>& other : piece->connectedPieces()) {
            const auto found = indexOf.find(other.get());
            if (found != indexOf.end()) connected[i].push_back(found->second);
        }
    }
    helper->saveGameState(connected, positions, left, top, right, bottom, placed, angles);
}

void GameScene::saveRunningGameState() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene || scene->getTag() != SCENE_TAG_GAME) return;
    for (const RefPtr<engine::Node>& child : scene->getChildren())
        if (auto* game = dynamic_cast<GameScene*>(child.get())) game->saveGameState();
}

void GameScene::loadSavedPieces() {
    const GameHelper* helper = GameHelper::sharedHelper();
    const int n = gameMode_;
    tray_->setPieceScale(kResumedTrayBodyWidth / pieceWidth_);
    allPieces_.reserve(std::size_t(n * n));
    for (int i = 0; i < n * n; ++i) {
        const std::vector<int> saved = helper->getSavedPieceEdges(i);
        const EDGE edges[4] = {EDGE(saved[0]), EDGE(saved[1]), EDGE(saved[2]), EDGE(saved[3])};
        const PieceCut cut = cutPiece(i / n, i % n, edges);
        RefPtr<Piece> piece = makePiece(cut, edges, helper->getSavedPieceAngle(i));
        if (!piece) return discardPieces();
        piece->setAnchorPoint({0.5f, 0.5f});
        allPieces_.push_back(piece);

        if (helper->isSavedPiecePlaced(i)) {
            boardFrame_->addChild(piece, kPlacedZ);
            piece->setPosition(piece->getCorrectPosition());
            piece->setStorePiece(false);
            piece->setPlaced(true);
            ++placedCount_;
        } else if (helper->IsSavedConnectedPiecesEmpty(i)) {
            // A loose piece, in the tray or alone on the board, goes back to the tray.
            tray_->hold(piece);
            addTouchEventsOnPiece(piece.get());
        } else {
            piece->setPosition(helper->getSavedPosition(i));
            boardFrame_->addChild(piece, kLooseZ);
            piece->setStorePiece(false);
            addTouchEventsOnPiece(piece.get());
        }
    }
    for (int i = 0; i < n * n; ++i)
        for (int k : helper->getSavedConnectedPieces(i))
            allPieces_[std::size_t(i)]->addConnectedPiece(allPieces_[std::size_t(k)]);
    tray_->checkEdgePiecesEmpty();
}
