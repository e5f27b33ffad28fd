// Text rasterised with cairo's FreeType fonts.

#include "engine/render/TextRaster.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/detail/FontFaces.h"
#include "engine/render/detail/TextureSurface.h"

namespace engine {

namespace {

// Bytes of the UTF-8 sequence that starts at `c` (1 for a stray continuation byte).
std::size_t sequenceLength(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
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

std::string cutToWholeCharacters(const std::string& text, std::size_t maxBytes) {
    std::size_t n = 0;
    while (n < text.size()) {
        const std::size_t len = sequenceLength(static_cast<unsigned char>(text[n]));
        if (n + len > maxBytes || n + len > text.size()) break;
        n += len;
    }
    return text.substr(0, n);
}

bool isFontFileUsable(const std::string& path) {
    return !path.empty() && detail::fontFaceForFile(path);
}

std::optional<TextRaster> rasteriseText(const std::string& text, const std::string& fontPath,
                                        const TextLayout& layout) {
    cairo_font_face_t* face = detail::fontFaceForFile(fontPath);
    if (!face) return std::nullopt;
    // Measuring needs a context; a 1 x 1 surface is enough.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* measure = cairo_create(scratch);
    cairo_set_font_face(measure, face);
    cairo_set_font_size(measure, layout.fontPixels);
    cairo_font_extents_t fe;
    cairo_font_extents(measure, &fe);
    const LineBreaker breaker(measure, layout.boxWidth);
    const std::vector<std::string> lines = breaker.lines(text);
    std::vector<double> widths;
    double widest = 0;
    for (const std::string& line : lines) {
        widths.push_back(breaker.width(line));
        widest = std::max(widest, widths.back());
    }
    cairo_destroy(measure);
    cairo_surface_destroy(scratch);

    TextRaster raster;
    raster.lineCount = lines.size();
    const double advance = fe.height * layout.lineFactor;
    const double textHeight = (lines.size() - 1) * advance + fe.height;
    raster.width = layout.boxWidth > 0 ? layout.boxWidth : widest;
    raster.height = layout.boxHeight > 0 ? layout.boxHeight : textHeight;
    const int pw = std::clamp(static_cast<int>(std::ceil(raster.width)), 0, Image::kMaxSide);
    const int ph = std::clamp(static_cast<int>(std::ceil(raster.height)), 0, Image::kMaxSide);
    if (pw == 0 || ph == 0) return raster;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, layout.fontPixels);
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double x = 0;
        if (layout.alignment == TextHAlignment::Center) x = (pw - widths[i]) / 2;
        if (layout.alignment == TextHAlignment::Right) x = pw - widths[i];
        cairo_move_to(cr, x, fe.ascent + i * advance);
        cairo_show_text(cr, lines[i].c_str());
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    raster.texture = detail::TextureSurfaceAccess::wrap(surface);
    cairo_surface_destroy(surface);
    return raster;
}

}  // namespace engine
