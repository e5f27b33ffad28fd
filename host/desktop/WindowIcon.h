#pragma once

// The game's picture for the desktop window: the application icon that the resources carry for
// the desktop's icon theme, else the jigsaw piece of the game's own art (from the sheet at the
// density the game chose).

#include <optional>

#include "engine/render/Image.h"

// Null when the art cannot be read (the window then keeps the desktop's default icon).
std::optional<engine::Image> gameWindowIcon();
