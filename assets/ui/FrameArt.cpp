/*
 * Paints interface pictures with cairo: logos, a brain and gears, bars, slider parts, switches and
 * badges. The drawing functions fill a w by h area at the context's origin, while gearOf,
 * photoTile and glyphOnly return such a function with its colours already bound. Painting goes
 * from back to front, usually with the shadow first, so the order of calls decides what covers
 * what. After a gradient fill the code treats the path as still present: it either strokes it as
 * an outline or drops it with cairo_new_path before the next shape.
 */
#include "assets/ui/FrameArt.h"

#include <algorithm>
#include <cmath>

#include "assets/ui/Icons.h"
#include "assets/ui/Widgets.h"

namespace assets::ui {

using namespace palette;

void logo(cairo_t* cr, double w, double h) {
    const double size = 40, gap = 10, piece = 54;
    const double mivo = textWidth(cr, "Mivo", size), jigsaw = textWidth(cr, "Jigsaw", size);
    // Glyph and words are centred as one group. With w = 400 and words 90 and 120 wide, total is
    // 54 + 10 + 90 + 8 + 120 = 282, so x is 59.
    const double total = piece + gap + mivo + gap * 0.8 + jigsaw;
    double x = (w - total) / 2;
    const double cy = h / 2;
    // These centres must match the centredText calls below, or the shadow drifts away from the
    // words.
    auto words = [&](cairo_t* c) {
        centredTextPath(c, "Mivo", x + piece + gap + mivo / 2, cy, size);
        centredTextPath(c, "Jigsaw", x + piece + gap + mivo + gap * 0.8 + jigsaw / 2, cy, size);
    };
    dropShadow(cr, words, 2.5, 0, 3, withAlpha(hex(0x000000), 0.45));
    drawGlyph(cr, Glyph::Piece, x + piece / 2, cy, piece * 1.25, sun);
    centredText(cr, "Mivo", x + piece + gap + mivo / 2, cy, size, primary);
    centredText(cr, "Jigsaw", x + piece + gap + mivo + gap * 0.8 + jigsaw / 2, cy, size, cloud);
}

void makerLogo(cairo_t* cr, double w, double h) {
    const double size = 46, sunR = 20;
    const double tw = textWidth(cr, "brightvale", size);
    // The row is the sun's 40 pixels, a gap of 14 and the text, so x is the sun's left edge and
    // the text begins at x + 54.
    const double x = (w - (tw + sunR * 2 + 14)) / 2, cy = h / 2;
    dropShadow(
        cr,
        [&](cairo_t* c) { centredTextPath(c, "brightvale", x + sunR * 2 + 14 + tw / 2, cy, size); },
        3, 0, 3, withAlpha(hex(0x000000), 0.3));
    const double sx = x + sunR, sy = cy - 4;
    // Eight rays, 45 degrees apart, run from 25 to 32 pixels from the centre, leaving 5 pixels
    // free around the disc of radius 20. The stroke clears them from the path before the disc is
    // added.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        cairo_move_to(cr, sx + std::cos(a) * sunR * 1.25, sy + std::sin(a) * sunR * 1.25);
        cairo_line_to(cr, sx + std::cos(a) * sunR * 1.6, sy + std::sin(a) * sunR * 1.6);
    }
    setSource(cr, sun);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    circlePath(cr, sx, sy, sunR);
    cairo_fill(cr);
    centredText(cr, "brightvale", x + sunR * 2 + 14 + tw / 2, cy, size, white);
}

// A friendly brain made of overlapping lobes, room left for the two turning gears.
void brain(cairo_t* cr, double w, double h) {
    // The third number is a radius in fractions of h alone, so the lobes stay round when w and h
    // differ: at h = 200 the first has radius 48.
    auto lobes = [&](cairo_t* c) {
        const double pts[][3] = {{0.30, 0.36, 0.24}, {0.52, 0.28, 0.25}, {0.72, 0.38, 0.22},
                                 {0.26, 0.62, 0.22}, {0.50, 0.62, 0.26}, {0.74, 0.62, 0.22}};
        for (const auto& p : pts)
            circlePath(c, p[0] * w, p[1] * h, p[2] * h);
    };
    dropShadow(cr, lobes, 6, 0, 5, withAlpha(hex(0x000000), 0.25));
    lobes(cr);
    fillVertical(cr, 0, h, hex(0xFFE3EA), hex(0xFFB3C6));
    // Clears the lobes from the path, so that the stroke below draws just the three folds.
    cairo_new_path(cr);
    setSource(cr, withAlpha(berryDark, 0.55));
    cairo_set_line_width(cr, 5);
    cairo_move_to(cr, 0.50 * w, 0.12 * h);
    cairo_curve_to(cr, 0.46 * w, 0.35 * h, 0.54 * w, 0.55 * h, 0.50 * w, 0.86 * h);
    cairo_move_to(cr, 0.22 * w, 0.45 * h);
    cairo_curve_to(cr, 0.30 * w, 0.40 * h, 0.34 * w, 0.50 * h, 0.40 * w, 0.46 * h);
    cairo_move_to(cr, 0.20 * w, 0.66 * h);
    cairo_curve_to(cr, 0.28 * w, 0.72 * h, 0.34 * w, 0.64 * h, 0.40 * w, 0.72 * h);
    cairo_stroke(cr);
}

DrawFn gearOf(Rgba fill, Rgba outline) {
    // Captures the colours by value because the returned function outlives this call. The outline
    // is the same gear drawn larger underneath: at d = 100 the sizes are 102 and 90, and the
    // difference shows as a rim.
    return [=](cairo_t* cr, double w, double h) {
        const double d = std::min(w, h);
        dropShadow(
            cr, [&](cairo_t* c) { circlePath(c, w / 2, h / 2, d * 0.42); }, d * 0.05, 0, d * 0.04,
            withAlpha(hex(0x000000), 0.25));
        drawGlyph(cr, Glyph::Gear, w / 2, h / 2, d * 1.02, outline);
        drawGlyph(cr, Glyph::Gear, w / 2, h / 2, d * 0.90, fill);
    };
}

void splashBarFrame(cairo_t* cr, double w, double h) {
    // The inset of 2 keeps the 3-pixel stroke, half of which lies outside the path, within the
    // image. A radius of half the height makes the ends round.
    roundedRectPath(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
    setSource(cr, withAlpha(white, 0.22));
    cairo_fill_preserve(cr);
    setSource(cr, white);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void bottomBar(cairo_t* cr, double w, double h) {
    const double top = 10;
    // The first 10 pixels are a shadow above the bar, fading in downwards. It runs 2 pixels
    // further, under the bar, so no gap shows at the edge.
    cairo_rectangle(cr, 0, 0, w, top + 2);
    fillVertical(cr, 0, top + 2, withAlpha(ink, 0), withAlpha(ink, 0.28));
    cairo_new_path(cr);
    roundedBottomRect(cr, 0, top, w, h - top, 0);
    fillVertical(cr, top, h, cloud, cloudDeep);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, top, w, 4);
    setSource(cr, primary);
    cairo_fill(cr);
    // The tray's well on the left, the buttons' corner on the right.
    roundedRectPath(cr, 10, top + 12, 447, h - top - 20, 18);
    // The well starts at 22 and is h - 30 high, so it ends at h - 8, just where the gradient ends.
    // Changing one means changing the other, and the clip path below repeats the same shape.
    fillVertical(cr, top + 12, h - 8, hex(0xEAD8C4), hex(0xF3E4D2));
    cairo_new_path(cr);
    // The clip makes the 10-pixel inner shadow follow the well's rounded corners and cuts it off
    // at the well's sides. The restore lifts the clip again for whatever is drawn next.
    cairo_save(cr);
    roundedRectPath(cr, 10, top + 12, 447, h - top - 20, 18);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, top + 12, w, 10);
    fillVertical(cr, top + 12, top + 22, withAlpha(ink, 0.18), withAlpha(ink, 0));
    cairo_new_path(cr);
    cairo_restore(cr);
}

void trayHole(cairo_t* cr, double w, double h) {
    roundedRectPath(cr, 0, 0, w, h, 24);
    setSource(cr, white);
    cairo_fill(cr);
}

void sliderRuler(cairo_t* cr, double w, double h) {
    // Ticks over the five steps of the track below; the game shows the ruler at scale 1.02.
    const double step = 100 / 1.02;
    // The ticks are about 98.04 units apart, which becomes 100 at scale 1.02. Three dots divide
    // each gap into quarters, and the k < 2 test stops them after the last tick.
    for (int k = -2; k <= 2; ++k) {
        const double x = w / 2 + k * step;
        roundedRectPath(cr, x - 2.5, 2, 5, h - 8, 2.5);
        if (k < 2)
            for (int m = 1; m < 4; ++m)
                circlePath(cr, x + m * step / 4, h / 2, 1.8);
    }
    setSource(cr, inkSoft);
    cairo_fill(cr);
}

void sliderThumb(cairo_t* cr, double w, double h) {
    // The margin of 5 leaves room for the outer 2 pixels of the ring and for the shadow: a 60x60
    // image gives a radius of 25.
    const double r = std::min(w, h) / 2 - 5;
    dropShadow(
        cr, [&](cairo_t* c) { circlePath(c, w / 2, h / 2, r); }, 3, 0, 2.5, shadow);
    circlePath(cr, w / 2, h / 2, r);
    fillVertical(cr, h / 2 - r, h / 2 + r, white, cloudDeep);
    setSource(cr, primary);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    circlePath(cr, w / 2, h / 2, r * 0.32);
    setSource(cr, primary);
    cairo_fill(cr);
}

void sliderPopup(cairo_t* cr, double w, double h) {
    // The shape ends 4 pixels above the bottom edge, which leaves space for the shadow shifted
    // down by 2.
    auto shape = [&](cairo_t* c) { roundedRectPath(c, 3, 2, w - 6, h - 6, 18); };
    dropShadow(cr, shape, 3, 0, 2, shadow);
    shape(cr);
    fillVertical(cr, 2, h - 4, lighten(ink, 0.12), ink);
    cairo_new_path(cr);
}

void radio(cairo_t* cr, double w, double h, bool selected) {
    const double r = std::min(w, h) / 2 - 4;
    circlePath(cr, w / 2, h / 2, r);
    setSource(cr, white);
    cairo_fill_preserve(cr);
    setSource(cr, selected ? primary : inkSoft);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    if (selected) {
        circlePath(cr, w / 2, h / 2, r * 0.52);
        // The gradient spans the whole ring, not the smaller dot, so the dot shows only its middle
        // tones.
        fillVertical(cr, h / 2 - r, h / 2 + r, lighten(primary, 0.2), primaryDark);
        cairo_new_path(cr);
    }
}

// Rotation switch: the knob sits on the side away from the game's label ("off" left, "on" right).
void rotationSwitch(cairo_t* cr, double w, double h, bool on) {
    auto track = [&](cairo_t* c) { roundedRectPath(c, 2, 2, w - 4, h - 6, (h - 6) / 2); };
    dropShadow(cr, track, 2, 0, 2, shadow);
    track(cr);
    fillVertical(cr, 2, h - 4, on ? lighten(ink, 0.1) : hex(0x8A849A), on ? ink : hex(0x6E6880));
    cairo_new_path(cr);
    if (on) {
        // The path was cleared after the fill, so the track is traced again for its outline, which
        // only the "on" state has.
        track(cr);
        setSource(cr, accent);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    const double r = (h - 6) / 2 - 4;
    // The knob stays 4 pixels inside the track on either side. With w = 100 and h = 46, r is 16
    // and kx is 22 when on, 78 when off.
    const double kx = on ? 2 + 4 + r : w - 2 - 4 - r;
    circlePath(cr, kx, 2 + (h - 6) / 2, r);
    fillVertical(cr, 2, h - 4, on ? lighten(accent, 0.25) : white, on ? accentDark : cloudDeep);
    cairo_new_path(cr);
    if (on) drawGlyph(cr, Glyph::Rotate, kx, 2 + (h - 6) / 2, r * 1.3, white);
}

DrawFn photoTile(Glyph g, Rgba colour) {
    return [=](cairo_t* cr, double w, double h) {
        auto shape = [&](cairo_t* c) { roundedRectPath(c, 4, 3, w - 8, h - 9, 20); };
        dropShadow(cr, shape, 3, 0, 3, shadow);
        shape(cr);
        fillVertical(cr, 3, h - 6, white, cloudDeep);
        setSource(cr, withAlpha(colour, 0.6));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        // The glyph sits above the middle, at 36% of the height, which leaves the lower part of
        // the tile free.
        drawGlyph(cr, g, w / 2, h * 0.36, w * 0.46, colour);
    };
}

DrawFn glyphOnly(Glyph g, Rgba colour, double size) {
    return [=](cairo_t* cr, double w, double h) {
        // Draws the glyph once into a group and uses the result twice: as a mask for a faint ink
        // shadow, then as the picture itself.
        cairo_push_group(cr);
        drawGlyph(cr, g, w / 2, h / 2, std::min(w, h) * size, colour);
        cairo_pattern_t* mark = cairo_pop_group(cr);
        cairo_save(cr);
        // The shift must be undone before the pattern becomes the source, since cairo fixes a
        // pattern's position by the transform in force at that moment. Otherwise the glyph would
        // land on its shadow.
        cairo_translate(cr, 0, 2);
        setSource(cr, withAlpha(ink, 0.3));
        cairo_mask(cr, mark);
        cairo_restore(cr);
        cairo_set_source(cr, mark);
        cairo_paint(cr);
        // cairo_pop_group hands its reference to the caller, so it is released here; the context
        // holds its own.
        cairo_pattern_destroy(mark);
    };
}

void lockBadge(cairo_t* cr, double w, double h) {
    const double r = std::min(w, h) / 2 - 4;
    dropShadow(
        cr, [&](cairo_t* c) { circlePath(c, w / 2, h / 2, r); }, 3, 0, 2, shadow);
    circlePath(cr, w / 2, h / 2, r);
    setSource(cr, withAlpha(ink, 0.82));
    // Preserving the path lets the white ring follow the edge of the same circle.
    cairo_fill_preserve(cr);
    setSource(cr, white);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    drawGlyph(cr, Glyph::Lock, w / 2, h / 2, r * 1.25, white);
}

void deleteBadge(cairo_t* cr, double w, double h) {
    // The badge goes first, because the cross has to lie on top of it.
    badge(cr, w, h, berry);
    drawGlyph(cr, Glyph::Cross, w / 2, h / 2, std::min(w, h) * 0.52, white);
}

}  // namespace assets::ui
