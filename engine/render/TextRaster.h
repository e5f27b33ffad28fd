#pragma once

// Text drawn into a texture with a TrueType font: UTF-8, lines broken at "\n" and, within a box
// width, between words (inside a word that does not fit on its own). White text on transparent
// pixels, so that whoever shows it tints it. Sizes here are pixels; labels scale them. A box
// left to the text holds every letter whole, accents and descenders included.

#include <cstddef>
#include <optional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };

struct TextLayout {
    float fontPixels = 12;
    float boxWidth = 0;   // 0: no wrapping, as wide as the widest line
    float boxHeight = 0;  // 0: as tall as the text
    TextHAlignment alignment = TextHAlignment::Left;
    // Distance between baselines as a multiple of the font's own line height; lines still keep
    // a little air between one line's descenders and the next one's tallest letters.
    float lineFactor = 1;
};

struct TextRaster {
    RefPtr<Texture2D> texture;     // null when the box has no pixels
    double width = 0, height = 0;  // the box, unrounded
    std::size_t lineCount = 0;
};

// Whether the font file at `path` opens; an opened font stays open for the process.
bool isFontFileUsable(const std::string& path);

// Nothing when the font file cannot be opened.
std::optional<TextRaster> rasteriseText(const std::string& text, const std::string& fontPath,
                                        const TextLayout& layout);

// The longest start of `text` of at most maxBytes bytes that ends between UTF-8 characters.
std::string cutToWholeCharacters(const std::string& text, std::size_t maxBytes);

}  // namespace engine
