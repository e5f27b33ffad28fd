// Label: the node side of text; the render module breaks the lines and rasterises them.

#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/base/ContentScale.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {

// Longer texts are cut, so that an outside string cannot ask for a huge texture.
constexpr std::size_t kMaxTextBytes = 16 * 1024;

// rasterise() divides by this factor, so zero, negative and non-finite values fall back to 1.
float scaleFactor() {
    const float f = contentScaleFactor();
    return std::isfinite(f) && f > 0 ? f : 1.0f;
}

}  // namespace

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                   float fontSize, const Size& dimensions,
                                   TextHAlignment alignment) {
    RefPtr<Label> label(new Label());
    if (!label->init()) return nullptr;
    label->setAnchorPoint({0.5f, 0.5f});
    // Fields are set directly, not through the setters, so that the text is rasterised once,
    // inside setTTF(), with everything in place.
    label->text_ = cutToWholeCharacters(text, kMaxTextBytes);
    label->dimensions_ = dimensions;
    label->alignment_ = alignment;
    if (!label->setTTF(fontFile, fontSize)) return nullptr;
    return label;
}

// Everything is checked before a field changes, so a refusal leaves the label as it was.
bool Label::setTTF(const std::string& fontFile, float fontSize) {
    std::string path = FileUtils::shared().fullPathForFilename(fontFile);
    if (!isFontFileUsable(path)) return false;
    // Written as a negation so that NaN is refused too.
    if (!(fontSize > 0) || fontSize > 1000) return false;
    fontPath_ = std::move(path);
    fontSize_ = fontSize;
    rasterise();
    return true;
}

void Label::setString(const std::string& text) {
    // Compared after cutting: two long texts that differ only beyond the limit cause no new
    // raster.
    std::string cut = cutToWholeCharacters(text, kMaxTextBytes);
    if (cut == text_) return;
    text_ = std::move(cut);
    rasterise();
}

void Label::setDimensions(float width, float height) {
    // Negative, infinite and NaN sizes become 0, meaning no limit.
    const Size d(std::isfinite(width) ? std::max(0.0f, width) : 0.0f,
                 std::isfinite(height) ? std::max(0.0f, height) : 0.0f);
    if (d == dimensions_) return;
    dimensions_ = d;
    rasterise();
}

void Label::setAlignment(TextHAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    rasterise();
}

void Label::setLineHeightFactor(float factor) {
    if (!std::isfinite(factor) || factor <= 0 || factor == lineFactor_) return;
    lineFactor_ = factor;
    rasterise();
}

// Layout is done in pixels: at a content scale of 2, font size 12 is rasterised at 24.
void Label::rasterise() {
    const float f = scaleFactor();
    const TextLayout layout{fontSize_ * f, dimensions_.width * f, dimensions_.height * f,
                            alignment_, lineFactor_};
    const std::optional<TextRaster> raster = rasteriseText(text_, fontPath_, layout);
    // On failure the previous texture, size and line count stay.
    if (!raster) return;
    lineCount_ = raster->lineCount;
    // With no texture to show, the size still follows the layout, turned back into design units:
    // 60 pixels at scale 2 give 30.
    if (!raster->texture) {
        setTexture(nullptr);
        setContentSize(
            {static_cast<float>(raster->width / f), static_cast<float>(raster->height / f)});
        return;
    }
    setTexture(raster->texture);
}

}  // namespace engine
