#pragma once

// The short credit line of a puzzle's picture, read from the credits.json that ships beside the
// pictures: a pack's through the search path, a downloaded category's from its folder under the
// writable path. The player's own photos have none.

#include <cstddef>
#include <string>

#include "engine/scene/Label.h"

// Files above this are refused; a line above kMaxPictureCreditLineBytes is not shown.
inline constexpr std::size_t kMaxPictureCreditsBytes = 256u * 1024u;
inline constexpr std::size_t kMaxPictureCreditLineBytes = 200;

// "" when the picture has no credit or its file is missing, too big or not what it should be.
// A category's file is read once per run (main thread).
std::string pictureCreditLine(const std::string& categoryId, int puzzleIndex);

// Forgets what was read, so a category downloaded again is read afresh.
void forgetPictureCredits();

// The credit line of the puzzle being played, small, centred on its position and shrunk to
// `width`; null when the picture has no line.
inline constexpr float kPictureCreditFontSize = 16;
engine::RefPtr<engine::Label> pictureCreditLabel(float width);
