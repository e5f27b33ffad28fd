#pragma once

// Playing a puzzle with injected fingers, as a player would.

#include "engine/platform/HeadlessRuntime.h"
#include "game/play/GameScene.h"

// Pulls the first piece out of the tray and drags it over its place, then lets the snap and lock
// run; true when the piece ended placed.
bool dragFirstTrayPieceHome(engine::HeadlessRuntime& runtime, GameScene& game);
// Pulls the first piece out of the tray and drops it on the board `offset` (screen units) above
// the tray's top, loose; returns the piece (null with an empty tray).
Piece* dragFirstTrayPieceOut(engine::HeadlessRuntime& runtime, GameScene& game,
                             engine::Vec2 offset);
