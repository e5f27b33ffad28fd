#pragma once

// Small pieces the game scene's menus share: sprites from the sheets and the pop-in and pop-out
// moves of the menu boxes (their texts come from GameText).

#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameText.h"

namespace play {

// Shows the sheet frame `name` on sprite (nothing when either is missing).
void showFrame(engine::Sprite* sprite, const std::string& name);

// The menu boxes' entrance: a bounce to full size and the dimmer fading to `dim`.
void popIn(engine::Node* box, engine::LayerColor* dimmer, std::uint8_t dim);
// Their exit: box to scale 0 and the dimmer clear, over 0.1 s or at once.
void popOut(engine::Node* box, engine::LayerColor* dimmer, bool animated);

}  // namespace play
