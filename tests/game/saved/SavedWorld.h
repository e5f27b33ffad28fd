#pragma once

// Helpers shared by the saved-state, records and completion tests: a well-formed cut as saved
// data, the sounds played so far, and a game scene whose pieces can be locked in place directly.

#include <string>
#include <vector>

#include "game/play/SavedPuzzleState.h"
#include "tests/support/PlayFixture.h"

// An N x N cut whose sides match (flat on the border, knob against socket inside), with every
// piece loose in the tray; angles by `angleOf(i)` when given.
std::vector<SavedPiece> wellFormedCut(int n, int angleStep = 0);

// The sound names played so far through the recording audio backend, in order.
std::vector<std::string> playedSounds();

class SavedSceneTest : public PlayTest {
  protected:
    // Locks the piece in its place as a release there would.
    void lockInPlace(Piece* piece);
    // Locks every piece and lets the solved test run.
    void solveAll();
    // Opens the same puzzle again in a new scene, as the selection scene would.
    void reopen(const PuzzleChoice& choice);
};
