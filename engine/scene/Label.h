#pragma once

// A TrueType text label: UTF-8 text in a font file at a size in design units, rasterised into a
// texture once per change (text, font, size, width, alignment, line height) at the content
// scale. Lines break at "\n" and, when a width is set, between words (inside a word that does
// not fit on its own). The label is a sprite of white text, so the colour tints it.

#include <string>

#include "engine/render/TextRaster.h"
#include "engine/scene/Sprite.h"

namespace engine {

class Label : public Sprite {
  public:
    // `dimensions` width 0 means no wrapping; height 0 means as tall as the text. Null when the
    // font cannot be loaded.
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFile,
                                       float fontSize, const Size& dimensions = {},
                                       TextHAlignment alignment = TextHAlignment::Left);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return alignment_; }
    // Distance between baselines as a multiple of the font's own line height (1 = normal).
    void setLineHeightFactor(float factor);
    float getLineHeightFactor() const { return lineFactor_; }
    // Switches font or size; false (keeping the old font) when the file cannot be loaded.
    bool setTTF(const std::string& fontFile, float fontSize);
    float getFontSize() const { return fontSize_; }
    // Lines after wrapping, as last rasterised.
    std::size_t getLineCount() const { return lineCount_; }

  protected:
    Label() = default;

  private:
    void rasterise();

    std::string text_;
    std::string fontPath_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment alignment_ = TextHAlignment::Left;
    float lineFactor_ = 1;
    std::size_t lineCount_ = 0;
};

}  // namespace engine
