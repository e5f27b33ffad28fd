#pragma once

// Small pieces the game scene's menus share: texts filled from localized formats, labels in the
// game font, sprites from the sheets and the pop-in and pop-out moves of the menu boxes.

#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

namespace play {

// The localized text `key` with its first "%s" replaced by arg (no other directive is read, so
// a translated text can never act as a format on its own).
std::string localizedFormat(const std::string& key, const std::string& arg);

// A label in the game font, anchored at (0.5, 0.65) as the menus' texts are; null without font.
engine::RefPtr<engine::Label> menuLabel(const std::string& text, float size, engine::Color3B color);

// Shows the sheet frame `name` on sprite (nothing when either is missing).
void showFrame(engine::Sprite* sprite, const std::string& name);

// The menu boxes' entrance: a bounce to full size and the dimmer fading to `dim`.
void popIn(engine::Node* box, engine::LayerColor* dimmer, std::uint8_t dim);
// Their exit: box to scale 0 and the dimmer clear, over 0.1 s or at once.
void popOut(engine::Node* box, engine::LayerColor* dimmer, bool animated);

}  // namespace play
