/*
 * Builds matching cuts as saved data and drives a running scene straight to a locked, solved or
 * reopened state, without playing through touches. Locking goes through the game's own
 * placePieces, and solving locks each piece in turn, then steps the runtime.
 */
#include "tests/game/saved/SavedWorld.h"

#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "tests/support/RecordedSounds.h"

std::vector<SavedPiece> wellFormedCut(int n, int angleStep) {
    std::vector<SavedPiece> pieces(std::size_t(n * n));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            SavedPiece& p = pieces[std::size_t(r * n + c)];
            // Alternate knobs and sockets so that both kinds occur.
            p.edgeRight = c == n - 1 ? 0 : (r + c) % 2 == 0 ? 2 : 1;
            p.edgeBottom = r == n - 1 ? 0 : (r * 3 + c) % 2 == 0 ? 1 : 2;
            // Left and top come from neighbours already filled in, so the loops must run row by
            // row. Side codes 1 and 2 add up to 3: a right side of 2 gives the next piece a left
            // side of 1.
            p.edgeLeft = c == 0 ? 0 : 3 - pieces[std::size_t(r * n + c - 1)].edgeRight;
            p.edgeTop = r == 0 ? 0 : 3 - pieces[std::size_t((r - 1) * n + c)].edgeBottom;
            p.position = engine::Vec2(float(c) * 10.5f, float(r) * -3.25f);
            p.angle = (angleStep * (r * n + c)) % 360;
        }
    }
    return pieces;
}

std::vector<std::string> playedSounds() {
    return recordedEffectNames(false);
}

void SavedSceneTest::lockInPlace(Piece* p) {
    if (p->getPlaced()) return;
    // A tray piece has to be moved onto the board before it can be locked there.
    if (p->getStorePiece()) putOnBoard(p, p->getCorrectPosition());
    p->setPosition(p->getCorrectPosition());
    game->placePieces(p, false);
}

void SavedSceneTest::solveAll() {
    for (const auto& p : game->getAllPieces())
        lockInPlace(p.get());
    runtime->step(2);
}

void SavedSceneTest::reopen(const PuzzleChoice& choice) {
    game = nullptr;
    start(choice);
}
