#pragma once

// What changed between two recorded frames, as a few device rectangles. Engine-private.
//
// An item of the new frame that the old frame also drew, with the same key and in the same order
// relative to the other such items, leaves its pixels as they were. Every other item damages
// its bounds: items that appeared, changed or went (old bounds and new), and items whose place
// in the drawing order changed against the others. Outside the damage, every pixel is drawn by
// the same items in the same order as before, so it keeps its value.

#include <vector>

#include "engine/render/PixelRect.h"
#include "engine/render/detail/FrameRecord.h"

namespace engine::detail {

std::vector<PixelRect> damageBetween(const FrameRecord& before, const FrameRecord& after);

// Merges the rectangles into at most `maxRects` that cover them all, joining neighbours where
// that composes few extra pixels; a damage that covers most of `frame` becomes the whole frame.
void coalesce(std::vector<PixelRect>& rects, const PixelRect& frame, std::size_t maxRects = 8);

}  // namespace engine::detail
