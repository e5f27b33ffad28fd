// Label: line breaking and rasterising with cairo's FreeType fonts.

#include "engine/scene/Label.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/ContentScale.h"
#include "engine/io/FileUtils.h"
#include "engine/render/detail/FontFaces.h"
#include "engine/render/detail/TextureSurface.h"

namespace engine {

namespace {

// Longer texts are cut, so that an outside string cannot ask for a huge texture.
constexpr std::size_t kMaxTextBytes = 16 * 1024;

float scaleFactor() {
    const float f = contentScaleFactor();
    return std::isfinite(f) && f > 0 ? f : 1.0f;
}

// Bytes of the UTF-8 sequence that starts at `c` (1 for a stray continuation byte).
std::size_t sequenceLength(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

std::string cutToWholeCharacters(const std::string& text, std::size_t maxBytes) {
    std::size_t n = 0;
    while (n < text.size()) {
        const std::size_t len = sequenceLength(static_cast<unsigned char>(text[n]));
        if (n + len > maxBytes || n + len > text.size()) break;
        n += len;
    }
    return text.substr(0, n);
}

class LineBreaker {
  public:
    LineBreaker(cairo_t* cr, double maxWidth) : cr_(cr), maxWidth_(maxWidth) {}

    double width(const std::string& s) const {
        cairo_text_extents_t e;
        cairo_text_extents(cr_, s.c_str(), &e);
        return e.x_advance;
    }

    std::vector<std::string> lines(const std::string& text) const {
        std::vector<std::string> out;
        std::size_t start = 0;
        while (true) {
            const std::size_t end = text.find('\n', start);
            const std::string paragraph =
                text.substr(start, end == std::string::npos ? end : end - start);
            if (maxWidth_ > 0)
                wrap(paragraph, out);
            else
                out.push_back(paragraph);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return out;
    }

  private:
    void wrap(const std::string& paragraph, std::vector<std::string>& out) const {
        std::string line;
        std::size_t i = 0;
        while (i <= paragraph.size()) {
            const std::size_t space = std::min(paragraph.find(' ', i), paragraph.size());
            const std::string word = paragraph.substr(i, space - i);
            const std::string candidate = line.empty() ? word : line + " " + word;
            if (line.empty() || width(candidate) <= maxWidth_) {
                line = candidate;
            } else {
                out.push_back(line);
                line = word;
            }
            // A word wider than the line on its own is broken between characters.
            while (width(line) > maxWidth_ && line.size() > 1) {
                std::size_t cut = 0, next = 0;
                while (next < line.size()) {
                    const std::size_t len = sequenceLength(static_cast<unsigned char>(line[next]));
                    if (cut > 0 && width(line.substr(0, next + len)) > maxWidth_) break;
                    cut = next = next + len;
                }
                if (cut >= line.size()) break;
                out.push_back(line.substr(0, cut));
                line = line.substr(cut);
            }
            i = space + 1;
        }
        out.push_back(line);
    }

    cairo_t* cr_;
    double maxWidth_;
};

}  // namespace

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                   float fontSize, const Size& dimensions,
                                   TextHAlignment alignment) {
    RefPtr<Label> label(new Label());
    if (!label->init()) return nullptr;
    label->setAnchorPoint({0.5f, 0.5f});
    label->text_ = cutToWholeCharacters(text, kMaxTextBytes);
    label->dimensions_ = dimensions;
    label->alignment_ = alignment;
    if (!label->setTTF(fontFile, fontSize)) return nullptr;
    return label;
}

bool Label::setTTF(const std::string& fontFile, float fontSize) {
    std::string path = FileUtils::shared().fullPathForFilename(fontFile);
    if (path.empty() || !detail::fontFaceForFile(path)) return false;
    if (!(fontSize > 0) || fontSize > 1000) return false;
    fontPath_ = std::move(path);
    fontSize_ = fontSize;
    rasterise();
    return true;
}

void Label::setString(const std::string& text) {
    std::string cut = cutToWholeCharacters(text, kMaxTextBytes);
    if (cut == text_) return;
    text_ = std::move(cut);
    rasterise();
}

void Label::setDimensions(float width, float height) {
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

void Label::rasterise() {
    cairo_font_face_t* face = detail::fontFaceForFile(fontPath_);
    if (!face) return;
    const float f = scaleFactor();
    // Measuring needs a context; a 1 x 1 surface is enough.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* measure = cairo_create(scratch);
    cairo_set_font_face(measure, face);
    cairo_set_font_size(measure, fontSize_ * f);
    cairo_font_extents_t fe;
    cairo_font_extents(measure, &fe);
    const LineBreaker breaker(measure, dimensions_.width * f);
    const std::vector<std::string> lines = breaker.lines(text_);
    std::vector<double> widths;
    double widest = 0;
    for (const std::string& line : lines) {
        widths.push_back(breaker.width(line));
        widest = std::max(widest, widths.back());
    }
    cairo_destroy(measure);
    cairo_surface_destroy(scratch);
    lineCount_ = lines.size();

    const double advance = fe.height * lineFactor_;
    const double textHeight = (lines.size() - 1) * advance + fe.height;
    const double boxWidth = dimensions_.width > 0 ? dimensions_.width * f : widest;
    const double boxHeight = dimensions_.height > 0 ? dimensions_.height * f : textHeight;
    const int pw = std::clamp(static_cast<int>(std::ceil(boxWidth)), 0, Image::kMaxSide);
    const int ph = std::clamp(static_cast<int>(std::ceil(boxHeight)), 0, Image::kMaxSide);
    if (pw == 0 || ph == 0) {
        setTexture(nullptr);
        setContentSize({static_cast<float>(boxWidth / f), static_cast<float>(boxHeight / f)});
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, fontSize_ * f);
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double x = 0;
        if (alignment_ == TextHAlignment::Center) x = (pw - widths[i]) / 2;
        if (alignment_ == TextHAlignment::Right) x = pw - widths[i];
        cairo_move_to(cr, x, fe.ascent + i * advance);
        cairo_show_text(cr, lines[i].c_str());
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    RefPtr<Texture2D> texture = detail::TextureSurfaceAccess::wrap(surface);
    cairo_surface_destroy(surface);
    setTexture(texture);
}

}  // namespace engine
