#pragma once

// Playing a puzzle with injected fingers, as a player would.

#include "engine/platform/HeadlessRuntime.h"
#include "game/play/GameScene.h"

// Pulls the first piece out of the tray and drags it over its place, then lets the snap and lock
// run; true when the piece ended placed.
bool dragFirstTrayPieceHome(engine::HeadlessRuntime& runtime, GameScene& game);
