#pragma once

// The puzzle pictures of the categories that ship with the game, their thumbnails, and the
// fixed picture-sized images around them (icon masks, place-holder, missing-picture image).

#include <string>
#include <vector>

#include "assets/art/Categories.h"
#include "assets/art/Photos.h"

namespace assets {

constexpr int kPictureSize = 600;
constexpr int kThumbnailSize = 300;

// Seed of picture `index` (1-based) of a category; the category's own thumbnail uses index 0.
uint32_t pictureSeed(const std::string& categoryId, int index);

// Writes puzzles/<id>/NNN.webp, puzzles/<id>/thumbnails/NNN.webp, <id>.webp (the category's own
// thumbnail: its first photo, or a drawing of its own) and puzzles/<id>/credits.json under root,
// using up to `threads` workers, and a contact sheet per category into contactDir (if not empty).
// Photo categories take their pictures from `photos`; a missing one stops with its name.
void writePictures(const std::string& root, const std::string& contactDir, int threads,
                   const std::vector<Photo>& photos);

// mask/icon_mask.png, mask/icon_mask2.png, puzzles/place_holder.png, puzzles/not_exist.webp.
void writePictureFrames(const std::string& root);

}  // namespace assets
