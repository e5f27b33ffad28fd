#pragma once

// Simple, bold icon glyphs drawn with cairo paths in one colour, so they read at every density.

#include <cairo.h>

#include "assets/ui/UiKit.h"

namespace assets::ui {

enum class Glyph {
    ArrowLeft,
    ArrowDown,
    Menu,
    Cross,
    Check,
    Plus,
    House,
    Gear,
    Star,
    Lock,
    Eye,
    Piece,
    Camera,
    Photo,
    Trash,
    Share,
    Note,
    Speaker,
    SpeakerMuted,
    Rotate,
    Restart,
    Trophy,
    Podium,
    Apps,
    Bird,
    LetterF,
    Heart,
    Bag,
    Calendar,
    Pictures,
    Question,
    Door,
    Dots,
    Hourglass,
};

// Draws the glyph centred on (cx, cy) within a square of the given size.
void drawGlyph(cairo_t* cr, Glyph glyph, double cx, double cy, double size, Rgba colour);

}  // namespace assets::ui
