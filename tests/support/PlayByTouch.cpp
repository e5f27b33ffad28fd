#include "tests/support/PlayByTouch.h"

#include "game/play/PieceTray.h"

namespace {

using engine::Vec2;

// A finger down on the piece that rises 10 units in each of four moves (a pull out of the tray
// takes a rise of more than 30); returns where the finger is, still down.
Vec2 pressAndRise(engine::HeadlessRuntime& runtime, Vec2 at) {
    runtime.touchDown(0, at);
    runtime.step();
    for (int i = 0; i < 4; ++i) {
        at.y += 10;
        runtime.touchMove(0, at);
        runtime.step();
    }
    return at;
}

Vec2 onScreen(const Piece& piece) {
    return piece.getParent()->convertToWorldSpace(piece.getPosition());
}

// Moves the held finger to `to` in eight steps and lifts it, then lets a second pass.
void moveAndLift(engine::HeadlessRuntime& runtime, Vec2 from, Vec2 to) {
    for (int i = 1; i <= 8; ++i) {
        runtime.touchMove(0, from + (to - from) * (float(i) / 8));
        runtime.step();
    }
    runtime.touchUp(0);
    runtime.step();
    runtime.advance(1.0);
}

}  // namespace

bool dragFirstTrayPieceHome(engine::HeadlessRuntime& runtime, GameScene& game) {
    if (game.getTray()->getPieces().empty()) return false;
    Piece* piece = game.getTray()->getPieces().front().get();
    const Vec2 finger = pressAndRise(runtime, onScreen(*piece));
    if (piece->getStorePiece()) return false;
    // The piece keeps its offset from the finger: bring it over its place.
    engine::Node* board = game.getBoardFrame();
    const Vec2 offset = piece->getPosition() - board->convertToNodeSpace(finger);
    moveAndLift(runtime, finger, board->convertToWorldSpace(piece->getCorrectPosition() - offset));
    return piece->getPlaced();
}
