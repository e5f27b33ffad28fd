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
    // Tested from the highest lead byte down, so each test needs only a lower bound: 0xE2 fails
    // the first and passes the second, giving 3.
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

// Splits text into lines, measuring with the font and size already set on the context it is given.
// It only borrows the context, which must outlive it.
class LineBreaker {
  public:
    LineBreaker(cairo_t* cr, double maxWidth) : cr_(cr), maxWidth_(maxWidth) {}

    double width(const std::string& s) const {
        cairo_text_extents_t e;
        cairo_text_extents(cr_, s.c_str(), &e);
        // The advance, not the ink width, so spaces at the end of a line count too.
        return e.x_advance;
    }

    // Yields at least one line, even for empty text, and a "\n" at the end adds an empty last
    // line. rasteriseText() relies on this when it reads the last baseline.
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
    // Fills lines greedily: words join the current line while the whole candidate fits, and
    // otherwise start a new one. The candidate is measured as one string rather than by adding up
    // word widths.
    void wrap(const std::string& paragraph, std::vector<std::string>& out) const {
        std::string line;
        std::size_t i = 0;
        // The end position counts as a space, so the last word is handled inside the loop like the
        // others.
        while (i <= paragraph.size()) {
            const std::size_t space = std::min(paragraph.find(' ', i), paragraph.size());
            const std::string word = paragraph.substr(i, space - i);
            const std::string candidate = line.empty() ? word : line + " " + word;
            // An empty line accepts a word of any width; the loop below then breaks it if it is
            // too wide.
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
                    // The test on cut lets the first character through even if it is too wide
                    // alone, so each piece takes at least one character and the loop makes
                    // progress.
                    if (cut > 0 && width(line.substr(0, next + len)) > maxWidth_) break;
                    cut = next = next + len;
                }
                // What is left is a single character, or ends in a sequence cut short, and cannot
                // be divided further.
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

// Steps over whole sequences and stops before one that would pass maxBytes or the end of the text.
// "aé" is 3 bytes, so a limit of 2 gives "a". A sequence cut short at the end is dropped too.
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

namespace {

// Where one line's letters reach, from its pen position on the baseline (cairo's extents: up is
// negative y).
struct LineInk {
    double advance = 0;
    double above = 0, below = 0;  // beyond the baseline
    double left = 0, right = 0;   // beyond the pen's start and its advance
    bool any = false;
};

// Turns cairo's box into reaches from the baseline and the pen: a y bearing of -9 with a height of
// 12 gives 9 above and 3 below.
LineInk measureLine(cairo_t* cr, const std::string& line) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, line.c_str(), &e);
    LineInk ink;
    ink.advance = e.x_advance;
    // A line without ink, such as one of spaces, still has its advance but takes no part in
    // padding or letter spacing.
    if (e.width <= 0 || e.height <= 0) return ink;
    ink.any = true;
    ink.above = -e.y_bearing;
    ink.below = e.y_bearing + e.height;
    ink.left = -e.x_bearing;
    ink.right = e.x_bearing + e.width - e.x_advance;
    return ink;
}

}  // namespace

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
    std::vector<LineInk> inks;
    // One entry per line in the same order; the loops below index lines, inks and baselines
    // together.
    for (const std::string& line : lines)
        inks.push_back(measureLine(measure, line));
    cairo_destroy(measure);
    cairo_surface_destroy(scratch);

    // Letters may reach past the font's ascent and descent (accented capitals, deep descenders)
    // and a tight line height may bring two lines' letters together: the box grows to hold every
    // letter with a pixel of air, and a line never comes closer to the one above than their
    // letters allow. Anti-aliasing needs that pixel, or the edge row is cut flat.
    constexpr double kAir = 1;
    // The gap grows with the font: at 50 pixels it is 3, and at 12 pixels the minimum of 1
    // applies.
    const double lineGap = std::max(kAir, layout.fontPixels * 0.06);
    const double nominal = fe.height * layout.lineFactor;
    std::vector<double> baselines(lines.size());
    double leftPad = 0, rightPad = 0, widest = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineInk& ink = inks[i];
        widest = std::max(widest, ink.advance);
        if (ink.any) {
            leftPad = std::max(leftPad, ink.left + kAir);
            rightPad = std::max(rightPad, ink.right + kAir);
        }
        if (i == 0) {
            // The first baseline sits at the font's ascent, or lower if the first line's letters
            // reach higher.
            baselines[i] = std::max(fe.ascent, ink.any ? std::ceil(ink.above + kAir) : 0.0);
            continue;
        }
        // With a nominal distance of 14, letters reaching 3 below and 12 above and a gap of 1, the
        // baselines end up 16 apart.
        double advance = nominal;
        if (ink.any && inks[i - 1].any)
            advance = std::max(advance, inks[i - 1].below + ink.above + lineGap);
        baselines[i] = baselines[i - 1] + advance;
    }
    const LineInk& last = inks.back();
    const double textHeight =
        baselines.back() + std::max(fe.descent, last.any ? std::ceil(last.below + kAir) : 0.0);
    const bool wraps = layout.boxWidth > 0;
    // A wrapped text has its width fixed by the box, so side padding would take room that the line
    // breaker has already given to the words.
    if (wraps) leftPad = rightPad = 0;
    leftPad = std::ceil(leftPad);
    rightPad = std::ceil(rightPad);

    TextRaster raster;
    raster.lineCount = lines.size();
    raster.width = wraps ? layout.boxWidth : widest + leftPad + rightPad;
    raster.height = layout.boxHeight > 0 ? layout.boxHeight : textHeight;
    // Only the surface is rounded up and limited to kMaxSide; raster.width and raster.height keep
    // the unrounded box.
    const int pw = std::clamp(static_cast<int>(std::ceil(raster.width)), 0, Image::kMaxSide);
    const int ph = std::clamp(static_cast<int>(std::ceil(raster.height)), 0, Image::kMaxSide);
    // Reached, for example, by empty text without a box width. The sizes and line count are still
    // returned, with a null texture.
    if (pw == 0 || ph == 0) return raster;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, layout.fontPixels);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Lines are aligned within the surface less its padding: with 100 pixels inside, an advance of
    // 60 starts 20 in when centred and 40 in when aligned right.
    const double inner = pw - leftPad - rightPad;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double x = leftPad;
        if (layout.alignment == TextHAlignment::Center) x += (inner - inks[i].advance) / 2;
        if (layout.alignment == TextHAlignment::Right) x += inner - inks[i].advance;
        cairo_move_to(cr, x, baselines[i]);
        cairo_show_text(cr, lines[i].c_str());
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    raster.texture = detail::TextureSurfaceAccess::wrap(surface);
    // wrap() took its own reference, so this drops only the local one and the texture keeps the
    // pixels.
    cairo_surface_destroy(surface);
    return raster;
}

}  // namespace engine
