#pragma once

// The game's texts on screen: localized formats filled in, and labels in the game's font.

#include <initializer_list>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/scene/Label.h"

// Fills the %d / %s marks of a localized text, in order, with `args` ("%%" is a percent sign).
// Translations are outside input: a mark without an argument comes out empty and any other use
// of '%' is kept as written, so a bad translation cannot break the text.
std::string formatLocalized(const std::string& format, std::initializer_list<std::string> args);
// The localized text of `key` with its marks filled by `args`.
std::string localizedFormat(const std::string& key, std::initializer_list<std::string> args);

// Where the menus anchor their texts: a little above the middle, which centres the letters
// (without descenders) on the position.
inline constexpr engine::Vec2 kMenuTextAnchor{0.5f, 0.65f};

// A label in the game's current font; null when the font cannot be read.
engine::RefPtr<engine::Label> gameLabel(
    const std::string& text, float size, engine::Color3B color,
    engine::Vec2 anchor = kMenuTextAnchor,
    engine::TextHAlignment alignment = engine::TextHAlignment::Center);

// Shrinks a label evenly (keeping a mirroring) until it is at most `room` wide; a label that fits
// is shown at its size. For texts whose length the translations decide.
void fitLabelWidth(engine::Label& label, float room);
