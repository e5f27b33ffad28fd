/*
 * Draws the reusable controls of the UI by stacking layers from back to front: usually a blurred
 * shadow, a flat or gradient body, then gloss, outline or glyph. Shadows come first because
 * dropShadow() discards the current path. fillVertical() keeps its path, so the code after it
 * either strokes that same path or clears it before adding the next shape. Clips are set between
 * cairo_save() and cairo_restore(), so they confine one layer and not those that follow. Most
 * proportions derive from the shorter side of the box, which lets one widget serve several sizes.
 */
#include "assets/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace assets::ui {

void pillButton(cairo_t* cr, double w, double h, Rgba base, Rgba lip) {
    // Room around the body for the shadow; the lip sits under the body.
    const double mx = 4, top = 3, bottom = 9, lipDepth = 5;
    // For h = 60 the body is 43 high and covers 3 to 46, the lip reaches 51, and 9 units remain
    // below for the shadow.
    const double bw = w - 2 * mx, bh = h - top - bottom - lipDepth;
    const double r = bh / 2 + lipDepth / 2;
    auto body = [&](cairo_t* c, double dy) { roundedRectPath(c, mx, top + dy, bw, bh, r); };
    // The shadow is cast from the lip, the lowest layer. At scale 1 a blur of 4 is three passes of
    // radius 2, reaching 6 units; with the offset of 3 that uses up the 9 units at the bottom.
    dropShadow(
        cr, [&](cairo_t* c) { body(c, lipDepth); }, 4, 0, 3, palette::shadow);
    body(cr, lipDepth);
    setSource(cr, lip);
    cairo_fill(cr);
    body(cr, 0);
    fillVertical(cr, top, top + bh, lighten(base, 0.28), base);
    // Without this the body outline would still be in the path and the gloss would fill it too.
    cairo_new_path(cr);
    // Gloss on the upper half.
    roundedRectPath(cr, mx + r * 0.5, top + 3, bw - r, bh * 0.42, bh * 0.21);
    fillVertical(cr, top + 3, top + 3 + bh * 0.42, withAlpha(palette::white, 0.45),
                 withAlpha(palette::white, 0.05));
    cairo_new_path(cr);
}

void roundButton(cairo_t* cr, double w, double h, Rgba base, Glyph glyph, Rgba glyphColour,
                 double glyphSize, Rgba ringColour) {
    const double cx = w / 2, d = std::min(w, h);
    // In a 100 x 100 box r is 43, the lip 4.5 and cy 46.25, so the disc starts at 3.25 and the lip
    // ends at 93.75, leaving more room below for the shadow.
    const double r = d / 2 - d * 0.07, lipDepth = d * 0.045;
    const double cy = h / 2 - lipDepth / 2 - d * 0.015;
    dropShadow(
        cr, [&](cairo_t* c) { circlePath(c, cx, cy + lipDepth, r); }, d * 0.04, 0, d * 0.03,
        palette::shadow);
    circlePath(cr, cx, cy + lipDepth, r);
    setSource(cr, darken(base, 0.22));
    cairo_fill(cr);
    circlePath(cr, cx, cy, r);
    fillVertical(cr, cy - r, cy + r, lighten(base, 0.25), base);
    cairo_new_path(cr);
    // A ring colour with zero alpha means no ring. At d = 100 the stroke's outer edge is at 42.25,
    // just inside the disc's 43.
    if (ringColour.a > 0) {
        circlePath(cr, cx, cy, r - d * 0.025);
        setSource(cr, ringColour);
        cairo_set_line_width(cr, d * 0.035);
        cairo_stroke(cr);
    }
    // A soft highlight in the upper left.
    cairo_save(cr);
    circlePath(cr, cx, cy, r);
    // cairo_paint() covers the whole surface, so the clip is what holds the highlight inside the
    // disc. The restore lifts it before the glyph is drawn.
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.55, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 1, 1, 0.0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    drawGlyph(cr, glyph, cx, cy, d * glyphSize, glyphColour);
}

void squareButton(cairo_t* cr, double w, double h, Rgba base, Glyph glyph, Rgba glyphColour) {
    // A flat button without shadow or lip: at 100 x 100 it has a margin of 6, a corner radius of
    // 24 and a glyph of size 58.
    const double m = std::min(w, h) * 0.06, r = std::min(w, h) * 0.24;
    roundedRectPath(cr, m, m, w - 2 * m, h - 2 * m, r);
    fillVertical(cr, m, h - m, lighten(base, 0.2), base);
    cairo_new_path(cr);
    drawGlyph(cr, glyph, w / 2, h / 2, std::min(w, h) * 0.58, glyphColour);
}

void menuTile(cairo_t* cr, double w, double h, Rgba top, Glyph glyph, double bandHeight) {
    const double m = 5, r = 26;
    const double x = m, y = m - 1, tw = w - 2 * m, th = h - 2 * m - 2;
    auto shape = [&](cairo_t* c) { roundedRectPath(c, x, y, tw, th, r); };
    dropShadow(cr, shape, 5, 0, 3, palette::shadow);
    shape(cr);
    setSource(cr, palette::cloud);
    cairo_fill(cr);
    cairo_save(cr);
    // The clip gives the square-cornered art rectangle and the two circles the tile's rounded
    // corners.
    shape(cr);
    cairo_clip(cr);
    // bandHeight is the strip at the foot that stays cloud-coloured. A 200 x 200 tile with a band
    // of 50 spans 4 to 192, its art ends at 142 and the glyph is centred at 73.
    const double artBottom = y + th - bandHeight;
    cairo_rectangle(cr, x, y, tw, artBottom - y);
    fillVertical(cr, y, artBottom, lighten(top, 0.25), top);
    cairo_new_path(cr);
    // Two soft circles for depth behind the glyph.
    circlePath(cr, x + tw * 0.82, y + th * 0.12, tw * 0.28);
    circlePath(cr, x + tw * 0.10, artBottom, tw * 0.22);
    setSource(cr, withAlpha(palette::white, 0.14));
    cairo_fill(cr);
    cairo_restore(cr);
    const double gy = (y + artBottom) / 2;
    const double gs = std::min(tw, artBottom - y) * 0.62;
    // The glyph with a drop shadow so it lifts off the colour.
    cairo_push_group(cr);
    // Drawn into a group so that one rendering serves twice, as the mask of its shadow and then as
    // the visible glyph.
    drawGlyph(cr, glyph, w / 2, gy, gs, palette::white);
    cairo_pattern_t* mark = cairo_pop_group(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, 2.5);
    setSource(cr, withAlpha(darken(top, 0.45), 0.45));
    // Only the group's alpha counts here, so the white glyph leaves a dark print, shifted down by
    // the translation. The restore then puts the glyph itself back at its true place.
    cairo_mask(cr, mark);
    cairo_restore(cr);
    cairo_set_source(cr, mark);
    cairo_paint(cr);
    // cairo_pop_group() handed over a reference, which has to be released here.
    cairo_pattern_destroy(mark);
    shape(cr);
    setSource(cr, withAlpha(palette::white, 0.7));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void badge(cairo_t* cr, double w, double h, Rgba fill) {
    const double d = std::min(w, h), r = d / 2 - d * 0.1;
    dropShadow(
        cr, [&](cairo_t* c) { circlePath(c, w / 2, h / 2, r); }, d * 0.05, 0, d * 0.04,
        palette::shadow);
    circlePath(cr, w / 2, h / 2, r);
    setSource(cr, palette::white);
    cairo_fill(cr);
    // The white disc shows as a rim: at d = 100 it has radius 40 and the coloured one 32. The
    // gradient spans the outer disc, so its first and last tenth are not seen.
    circlePath(cr, w / 2, h / 2, r - d * 0.08);
    fillVertical(cr, h / 2 - r, h / 2 + r, lighten(fill, 0.15), darken(fill, 0.05));
    cairo_new_path(cr);
}

void star(cairo_t* cr, double w, double h, Rgba fill, Rgba outline) {
    const double d = std::min(w, h);
    const double cx = w / 2, cy = h / 2 + d * 0.04;
    const double outer = d * 0.47, inner = outer * 0.5;
    // Keeps the outline visible on tiny stars: at d = 10 the 6 percent would be 0.6, so 0.8 is
    // used.
    const double line = std::max(0.8, d * 0.06);
    // The points are pulled in by half the line width so that the stroke ends at the outer radius:
    // at d = 100 that is 44 + 3 = 47.
    auto shape = [&](cairo_t* c) { starPath(c, cx, cy, outer - line / 2, inner - line / 4); };
    // Stars of 30 units or less get no shadow.
    if (d > 30) dropShadow(cr, shape, d * 0.03, 0, d * 0.03, withAlpha(palette::ink, 0.25));
    shape(cr);
    fillVertical(cr, cy - outer, cy + outer, lighten(fill, 0.3), fill);
    setSource(cr, outline);
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // Gloss across the top half of the star.
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, w, cy - outer * 0.05);
    setSource(cr, withAlpha(palette::white, 0.22));
    cairo_fill(cr);
    cairo_restore(cr);
}

void bar(cairo_t* cr, double w, double h, Rgba top, Rgba bottom, bool sunken) {
    roundedRectPath(cr, 0.5, 0.5, w - 1, h - 1, (h - 1) / 2);
    fillVertical(cr, 0, h, top, bottom);
    cairo_new_path(cr);
    cairo_save(cr);
    // The path is built again because it was cleared above. As a clip it keeps the shading from
    // spilling past the round ends.
    roundedRectPath(cr, 0.5, 0.5, w - 1, h - 1, (h - 1) / 2);
    cairo_clip(cr);
    if (sunken) {
        // Inner shadow along the top edge.
        cairo_rectangle(cr, 0, 0, w, h * 0.35);
        fillVertical(cr, 0, h * 0.35, withAlpha(palette::ink, 0.22), withAlpha(palette::ink, 0));
    } else {
        roundedRectPath(cr, h * 0.3, h * 0.12, w - h * 0.6, h * 0.32, h * 0.16);
        setSource(cr, withAlpha(palette::white, 0.4));
        cairo_fill(cr);
    }
    // cairo_restore() does not bring back an earlier path, and the sunken branch leaves its
    // rectangle behind, so it is cleared for the next drawing.
    cairo_new_path(cr);
    cairo_restore(cr);
}

void highlightRing(cairo_t* cr, double w, double h, double radius, Rgba colour) {
    const double cx = w / 2, cy = h / 2;
    // The glow's shape is a filled disc, so the inside of the ring is tinted as well as its
    // surroundings. A radius of 50 gives a blur of 6 and a line of 4.5.
    glow(
        cr, [&](cairo_t* c) { circlePath(c, cx, cy, radius); }, radius * 0.12, colour);
    circlePath(cr, cx, cy, radius);
    setSource(cr, colour);
    cairo_set_line_width(cr, radius * 0.09);
    cairo_stroke(cr);
}

void curvedArrow(cairo_t* cr, double x0, double y0, double cx, double cy, double x1, double y1,
                 Rgba colour, double width) {
    auto path = [&](cairo_t* c) {
        cairo_move_to(c, x0, y0);
        // Both control points are the same, so the curve leaves towards (cx, cy) and arrives from
        // it. That is why the angle below can be taken from that point; if it equals the end
        // point, the head points right.
        cairo_curve_to(c, cx, cy, cx, cy, x1, y1);
    };
    // Direction at the tip, from the control point.
    const double angle = std::atan2(y1 - cy, x1 - cx);
    const double head = width * 2.6;
    auto headPath = [&](cairo_t* c) {
        // For width 10 the tip lies 6 units past the end of the curve, and the two back corners
        // are 26 units from that end, 0.55 radians to either side of the shaft.
        cairo_move_to(c, x1 + width * 0.6 * std::cos(angle), y1 + width * 0.6 * std::sin(angle));
        cairo_line_to(c, x1 - head * std::cos(angle - 0.55), y1 - head * std::sin(angle - 0.55));
        cairo_line_to(c, x1 - head * std::cos(angle + 0.55), y1 - head * std::sin(angle + 0.55));
        cairo_close_path(c);
    };
    dropShadow(
        cr,
        [&](cairo_t* c) {
            // The shaft is stroked straight into the shadow mask with that context's default
            // opaque black, while the head is left as the path for dropShadow() to fill. The line
            // width is set here because the mask's context does not inherit it.
            path(c);
            cairo_set_line_width(c, width);
            cairo_stroke(c);
            headPath(c);
        },
        width * 0.6, 0, width * 0.4, withAlpha(palette::ink, 0.5));
    path(cr);
    setSource(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    headPath(cr);
    cairo_fill(cr);
}

}  // namespace assets::ui
