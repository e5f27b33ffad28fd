/*
 * Draws one-colour glyphs as vector paths in a unit square. drawGlyph is the way in: it saves the
 * context, moves and scales it so the unit square covers the requested spot, sets the colour and
 * round line ends, and hands over to drawUnit, whose switch holds a recipe for each glyph. The
 * helpers share the context's current path and source, so the order of calls matters: a stroke or
 * plain fill uses up the path, and the next shape starts from nothing.
 */
#include "assets/ui/Icons.h"

#include <cmath>

namespace assets::ui {

namespace {

// Glyphs are drawn in a unit square from -0.5 to 0.5 on both axes (y down).
void stroke(cairo_t* cr, double width) {
    // The width is a fraction of the glyph's size because the context is scaled: 0.13 in a glyph
    // of size 72 gives a line of about 9.4.
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Fills so that a shape nested in another becomes a hole, whichever way round each was drawn. The
// winding rule is put back so that plain fills later in the same glyph work under cairo's default
// again.
void fillEvenOdd(cairo_t* cr) {
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// Adds two barbs that meet at the tip (x, y), but doesn't stroke them, so the caller's next stroke
// draws shaft and head at one width. The angle is the way the arrow points; with y down, M_PI is
// left and M_PI / 2 is down. Each barb runs back from the tip for the given size, 0.6 radians
// (about 34 degrees) off the shaft.
void arrowHead(cairo_t* cr, double x, double y, double angle, double size) {
    const double spread = 0.6;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x + size * std::cos(angle + M_PI - spread),
                  y + size * std::sin(angle + M_PI - spread));
    cairo_line_to(cr, x, y);
    cairo_line_to(cr, x + size * std::cos(angle + M_PI + spread),
                  y + size * std::sin(angle + M_PI + spread));
}

// Walks once round the rim, taking each tooth from base to top to base and then following the root
// circle to the next one. With 8 teeth a step is 45 degrees: the base takes 27, the flat top 16.2,
// and the arc between teeth the remaining 18.
void gear(cairo_t* cr, int teeth, double outer, double inner, double hole) {
    cairo_new_sub_path(cr);
    const double step = 2 * M_PI / teeth;
    for (int i = 0; i < teeth; ++i) {
        const double a = i * step;
        // Each tooth: a flat top a little narrower than its base.
        cairo_line_to(cr, inner * std::cos(a - step * 0.30), inner * std::sin(a - step * 0.30));
        cairo_line_to(cr, outer * std::cos(a - step * 0.18), outer * std::sin(a - step * 0.18));
        cairo_line_to(cr, outer * std::cos(a + step * 0.18), outer * std::sin(a + step * 0.18));
        cairo_line_to(cr, inner * std::cos(a + step * 0.30), inner * std::sin(a + step * 0.30));
        // Ending at 0.70 of a step lands on the next tooth's -0.30 point, so the outline goes on
        // without a jump.
        cairo_arc(cr, 0, 0, inner, a + step * 0.30, a + step * 0.70);
    }
    cairo_close_path(cr);
    circlePath(cr, 0, 0, hole);
    fillEvenOdd(cr);
}

void piece(cairo_t* cr) {
    // A square body with knobs on top and right and sockets on the left and bottom. The sockets
    // are cut out of an offscreen group so the glyph stays transparent there.
    cairo_pattern_t* colour = cairo_pattern_reference(cairo_get_source(cr));
    // Popping the group further down replaces the source with the group's picture, which is why a
    // reference to the caller's colour is kept first.
    cairo_push_group(cr);
    // The knobs reach 0.47 up and right while the body reaches only 0.27 down and left, so the
    // shape is shifted towards the middle. The shift ends with the group, since pushing saves the
    // state and popping restores it.
    cairo_translate(cr, -0.05, 0.05);
    const double b = 0.27, knob = 0.115;
    cairo_rectangle(cr, -b, -b, 2 * b, 2 * b);
    circlePath(cr, 0, -b - knob * 0.7, knob);
    circlePath(cr, b + knob * 0.7, 0, knob);
    cairo_set_source(cr, colour);
    cairo_fill(cr);
    // Each socket's centre lies as far inside the edge as a knob's centre lies outside it, with a
    // radius slightly smaller than the knob's.
    circlePath(cr, -b + knob * 0.7, 0, knob * 0.92);
    circlePath(cr, 0, b - knob * 0.7, knob * 0.92);
    // The operator needs no resetting by hand; popping the group restores the one in force before
    // it.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_set_source(cr, colour);
    // Gives back the reference taken at the start; the context holds its own.
    cairo_pattern_destroy(colour);
}

// The cone ends at x = 0.02, which leaves the right half free for the waves or the cross that the
// caller adds.
void speaker(cairo_t* cr) {
    cairo_move_to(cr, -0.40, -0.12);
    cairo_line_to(cr, -0.22, -0.12);
    cairo_line_to(cr, 0.02, -0.34);
    cairo_line_to(cr, 0.02, 0.34);
    cairo_line_to(cr, -0.22, 0.12);
    cairo_line_to(cr, -0.40, 0.12);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void circularArrow(cairo_t* cr, double r, double from, double to, double width) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, r, from, to);
    stroke(cr, width);
    const double x = r * std::cos(to), y = r * std::sin(to);
    const double tangent = to + M_PI / 2;
    cairo_new_sub_path(cr);
    const double s = width * 1.6;
    cairo_move_to(cr, x + s * std::cos(tangent), y + s * std::sin(tangent));
    cairo_line_to(cr, x + s * 0.9 * std::cos(to), y + s * 0.9 * std::sin(to));
    cairo_line_to(cr, x - s * 0.9 * std::cos(to), y - s * 0.9 * std::sin(to));
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Counts on drawGlyph for the scale, the colour and the round caps and joins. There is no default
// case, so a new Glyph value draws nothing until it gets a case here.
void drawUnit(cairo_t* cr, Glyph glyph) {
    switch (glyph) {
        case Glyph::ArrowLeft:
            cairo_move_to(cr, 0.34, 0);
            cairo_line_to(cr, -0.30, 0);
            // The shaft stops 0.02 short of the tip, so its round end stays within the head.
            arrowHead(cr, -0.32, 0, M_PI, 0.30);
            stroke(cr, 0.13);
            break;
        case Glyph::ArrowDown:
            cairo_move_to(cr, 0, -0.34);
            cairo_line_to(cr, 0, 0.30);
            arrowHead(cr, 0, 0.32, M_PI / 2, 0.30);
            stroke(cr, 0.13);
            break;
        case Glyph::Menu:
            for (double y : {-0.26, 0.0, 0.26}) {
                cairo_move_to(cr, -0.34, y);
                cairo_line_to(cr, 0.34, y);
            }
            stroke(cr, 0.12);
            break;
        case Glyph::Cross:
            cairo_move_to(cr, -0.26, -0.26);
            cairo_line_to(cr, 0.26, 0.26);
            cairo_move_to(cr, 0.26, -0.26);
            cairo_line_to(cr, -0.26, 0.26);
            stroke(cr, 0.14);
            break;
        case Glyph::Check:
            cairo_move_to(cr, -0.32, 0.02);
            cairo_line_to(cr, -0.10, 0.24);
            cairo_line_to(cr, 0.34, -0.24);
            stroke(cr, 0.14);
            break;
        case Glyph::Plus:
            cairo_move_to(cr, 0, -0.32);
            cairo_line_to(cr, 0, 0.32);
            cairo_move_to(cr, -0.32, 0);
            cairo_line_to(cr, 0.32, 0);
            stroke(cr, 0.14);
            break;
        case Glyph::House:
            cairo_move_to(cr, -0.42, -0.02);
            cairo_line_to(cr, 0, -0.40);
            cairo_line_to(cr, 0.42, -0.02);
            stroke(cr, 0.11);
            // The walls are one outline that steps in around a doorway 0.16 wide and 0.24 high, so
            // the door stays transparent without a separate cut.
            cairo_move_to(cr, -0.28, -0.06);
            cairo_line_to(cr, 0, -0.30);
            cairo_line_to(cr, 0.28, -0.06);
            cairo_line_to(cr, 0.28, 0.38);
            cairo_line_to(cr, 0.08, 0.38);
            cairo_line_to(cr, 0.08, 0.14);
            cairo_line_to(cr, -0.08, 0.14);
            cairo_line_to(cr, -0.08, 0.38);
            cairo_line_to(cr, -0.28, 0.38);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case Glyph::Gear:
            gear(cr, 8, 0.44, 0.33, 0.13);
            break;
        case Glyph::Star:
            starPath(cr, 0, 0.03, 0.46, 0.21);
            // Keeps the path for the stroke that follows, whose round joins soften the points and
            // widen the star by 0.03 all round.
            cairo_fill_preserve(cr);
            stroke(cr, 0.06);
            break;
        case Glyph::Lock:
            cairo_new_sub_path(cr);
            // With y down, going from M_PI to 2 * M_PI passes over the top. The line after it and
            // the separate one on the left become the shackle's legs.
            cairo_arc(cr, 0, -0.12, 0.19, M_PI, 2 * M_PI);
            cairo_line_to(cr, 0.19, 0.0);
            cairo_move_to(cr, -0.19, 0.0);
            cairo_line_to(cr, -0.19, -0.12);
            stroke(cr, 0.10);
            roundedRectPath(cr, -0.32, -0.04, 0.64, 0.46, 0.08);
            circlePath(cr, 0, 0.14, 0.07);
            cairo_new_sub_path(cr);
            cairo_rectangle(cr, -0.03, 0.16, 0.06, 0.14);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            break;
        case Glyph::Eye:
            // Two mirrored curves form the outline. The even-odd fill opens a hole of radius 0.16,
            // and a pupil of radius 0.09 is filled back in, leaving a clear ring 0.07 wide.
            cairo_move_to(cr, -0.46, 0);
            cairo_curve_to(cr, -0.24, -0.34, 0.24, -0.34, 0.46, 0);
            cairo_curve_to(cr, 0.24, 0.34, -0.24, 0.34, -0.46, 0);
            cairo_close_path(cr);
            circlePath(cr, 0, 0, 0.16);
            fillEvenOdd(cr);
            circlePath(cr, 0, 0, 0.09);
            cairo_fill(cr);
            break;
        case Glyph::Piece:
            piece(cr);
            break;
        case Glyph::Camera:
            roundedRectPath(cr, -0.44, -0.22, 0.88, 0.58, 0.10);
            cairo_new_sub_path(cr);
            cairo_move_to(cr, -0.18, -0.22);
            cairo_line_to(cr, -0.10, -0.34);
            cairo_line_to(cr, 0.10, -0.34);
            cairo_line_to(cr, 0.18, -0.22);
            cairo_close_path(cr);
            cairo_fill(cr);
            roundedRectPath(cr, -0.44, -0.22, 0.88, 0.58, 0.10);
            circlePath(cr, 0, 0.07, 0.19);
            fillEvenOdd(cr);
            circlePath(cr, 0, 0.07, 0.11);
            circlePath(cr, 0.30, -0.12, 0.04);
            cairo_fill(cr);
            break;
        case Glyph::Photo:
            // The two rectangles leave a border 0.09 thick on all sides. The hills then stand on
            // its inner lower edge at y = 0.25, so they join it without a gap.
            roundedRectPath(cr, -0.44, -0.34, 0.88, 0.68, 0.08);
            roundedRectPath(cr, -0.35, -0.25, 0.70, 0.50, 0.04);
            fillEvenOdd(cr);
            cairo_move_to(cr, -0.35, 0.25);
            cairo_line_to(cr, -0.10, -0.06);
            cairo_line_to(cr, 0.06, 0.12);
            cairo_line_to(cr, 0.16, 0.02);
            cairo_line_to(cr, 0.35, 0.25);
            cairo_close_path(cr);
            circlePath(cr, 0.18, -0.12, 0.07);
            cairo_fill(cr);
            break;
        case Glyph::Trash:
            cairo_move_to(cr, -0.34, -0.24);
            cairo_line_to(cr, 0.34, -0.24);
            cairo_move_to(cr, -0.10, -0.32);
            cairo_line_to(cr, 0.10, -0.32);
            stroke(cr, 0.09);
            // The lid's line reaches down to -0.195, so starting the bin at -0.16 leaves a thin
            // gap that sets the two apart.
            cairo_move_to(cr, -0.26, -0.16);
            cairo_line_to(cr, 0.26, -0.16);
            cairo_line_to(cr, 0.21, 0.40);
            cairo_line_to(cr, -0.21, 0.40);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case Glyph::Share:
            cairo_move_to(cr, 0.24, -0.26);
            cairo_line_to(cr, -0.22, 0);
            cairo_line_to(cr, 0.24, 0.26);
            stroke(cr, 0.08);
            circlePath(cr, 0.24, -0.26, 0.13);
            circlePath(cr, -0.22, 0, 0.13);
            circlePath(cr, 0.24, 0.26, 0.13);
            cairo_fill(cr);
            break;
        case Glyph::Note:
            // One open line makes both stems and the slanted beam. Each head is centred 0.11 left
            // of its stem's foot, less than its radius of 0.13, so stem and head overlap.
            cairo_move_to(cr, -0.06, 0.26);
            cairo_line_to(cr, -0.06, -0.36);
            cairo_line_to(cr, 0.30, -0.26);
            cairo_line_to(cr, 0.30, 0.16);
            stroke(cr, 0.09);
            circlePath(cr, -0.17, 0.27, 0.13);
            circlePath(cr, 0.19, 0.17, 0.13);
            cairo_fill(cr);
            break;
        case Glyph::Speaker:
            speaker(cr);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0.04, 0, 0.18, -M_PI / 4, M_PI / 4);
            // cairo_arc draws a straight line from the current point to its start, so a new
            // sub-path is needed to keep this wave apart from the first.
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0.04, 0, 0.34, -M_PI / 4, M_PI / 4);
            stroke(cr, 0.08);
            break;
        case Glyph::SpeakerMuted:
            speaker(cr);
            cairo_move_to(cr, 0.14, -0.14);
            cairo_line_to(cr, 0.40, 0.14);
            cairo_move_to(cr, 0.40, -0.14);
            cairo_line_to(cr, 0.14, 0.14);
            stroke(cr, 0.09);
            break;
        case Glyph::Rotate:
            // Two arcs of 144 degrees, half a turn apart, leave gaps of 36 degrees that the heads
            // point into.
            circularArrow(cr, 0.30, M_PI * 1.05, M_PI * 1.85, 0.10);
            circularArrow(cr, 0.30, M_PI * 0.05, M_PI * 0.85, 0.10);
            break;
        case Glyph::Restart:
            // A single arc of 288 degrees, from the upper right clockwise to the upper left.
            circularArrow(cr, 0.30, M_PI * -0.35, M_PI * 1.25, 0.11);
            break;
        case Glyph::Trophy:
            cairo_move_to(cr, -0.26, -0.36);
            cairo_line_to(cr, 0.26, -0.36);
            cairo_line_to(cr, 0.24, -0.08);
            cairo_curve_to(cr, 0.22, 0.10, 0.08, 0.14, 0.05, 0.16);
            cairo_line_to(cr, 0.05, 0.26);
            cairo_line_to(cr, 0.18, 0.30);
            cairo_line_to(cr, 0.18, 0.38);
            cairo_line_to(cr, -0.18, 0.38);
            cairo_line_to(cr, -0.18, 0.30);
            cairo_line_to(cr, -0.05, 0.26);
            cairo_line_to(cr, -0.05, 0.16);
            cairo_curve_to(cr, -0.08, 0.14, -0.22, 0.10, -0.24, -0.08);
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_new_sub_path(cr);
            cairo_arc(cr, -0.26, -0.18, 0.12, M_PI / 2, M_PI * 1.5);
            cairo_new_sub_path(cr);
            // The negative direction goes from bottom to top through the right side, so the handle
            // bulges outwards; cairo_arc with these angles would pass through the left and curve
            // into the cup.
            cairo_arc_negative(cr, 0.26, -0.18, 0.12, M_PI / 2, -M_PI / 2);
            stroke(cr, 0.07);
            break;
        case Glyph::Podium:
            // All three blocks end at y = 0.38 and differ in their tops: 0.0 on the left, -0.34 in
            // the middle, -0.14 on the right.
            roundedRectPath(cr, -0.42, 0.0, 0.26, 0.38, 0.04);
            roundedRectPath(cr, -0.13, -0.34, 0.26, 0.72, 0.04);
            roundedRectPath(cr, 0.16, -0.14, 0.26, 0.52, 0.04);
            cairo_fill(cr);
            break;
        case Glyph::Apps:
            for (double x : {-0.21, 0.21})
                for (double y : {-0.21, 0.21})
                    roundedRectPath(cr, x - 0.16, y - 0.16, 0.32, 0.32, 0.08);
            cairo_fill(cr);
            break;
        case Glyph::Bird:
            // A round little bird: body, head, tail and beak.
            cairo_move_to(cr, -0.42, -0.18);
            cairo_curve_to(cr, -0.30, 0.10, -0.10, 0.30, 0.14, 0.26);
            cairo_curve_to(cr, 0.34, 0.22, 0.40, 0.02, 0.34, -0.16);
            cairo_line_to(cr, 0.46, -0.26);
            cairo_line_to(cr, 0.30, -0.26);
            cairo_curve_to(cr, 0.22, -0.38, 0.02, -0.38, 0.0, -0.18);
            cairo_curve_to(cr, -0.16, -0.12, -0.30, -0.10, -0.42, -0.18);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case Glyph::LetterF:
            // The colour given here doesn't show, because drawGlyph uses the text as a mask. Only
            // its alpha counts, so it has to be opaque.
            centredText(cr, "f", 0.04, 0.04, 0.95, {0, 0, 0, 1});
            break;
        case Glyph::Heart:
            // The outline starts at the lower point, turns at the notch (0, -0.18) and comes back;
            // the second curve mirrors the first with its control points in reverse order.
            cairo_move_to(cr, 0, 0.38);
            cairo_curve_to(cr, -0.50, 0.04, -0.40, -0.42, 0, -0.18);
            cairo_curve_to(cr, 0.40, -0.42, 0.50, 0.04, 0, 0.38);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case Glyph::Bag:
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, -0.14, 0.15, M_PI, 2 * M_PI);
            stroke(cr, 0.08);
            cairo_move_to(cr, -0.34, -0.14);
            cairo_line_to(cr, 0.34, -0.14);
            cairo_line_to(cr, 0.28, 0.38);
            cairo_line_to(cr, -0.28, 0.38);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case Glyph::Calendar:
            // The inner rectangle opens a window that leaves a band 0.20 high at the top and edges
            // of 0.08 elsewhere; the star goes inside that window.
            roundedRectPath(cr, -0.40, -0.30, 0.80, 0.70, 0.10);
            roundedRectPath(cr, -0.32, -0.10, 0.64, 0.42, 0.04);
            fillEvenOdd(cr);
            starPath(cr, 0, 0.11, 0.17, 0.08);
            cairo_fill(cr);
            cairo_move_to(cr, -0.20, -0.40);
            cairo_line_to(cr, -0.20, -0.22);
            cairo_move_to(cr, 0.20, -0.40);
            cairo_line_to(cr, 0.20, -0.22);
            stroke(cr, 0.09);
            break;
        case Glyph::Pictures:
            // The tilt of the back picture is undone before the front one is placed, so the two
            // angles don't add up.
            cairo_save(cr);
            cairo_rotate(cr, -0.22);
            roundedRectPath(cr, -0.36, -0.32, 0.62, 0.50, 0.06);
            roundedRectPath(cr, -0.29, -0.25, 0.48, 0.36, 0.03);
            fillEvenOdd(cr);
            cairo_restore(cr);
            // These changes are still in force when the case ends; the restore in drawGlyph drops
            // them.
            cairo_translate(cr, 0.08, 0.10);
            cairo_rotate(cr, 0.10);
            roundedRectPath(cr, -0.32, -0.25, 0.64, 0.50, 0.06);
            cairo_fill(cr);
            break;
        case Glyph::Question:
            centredText(cr, "?", 0, 0, 0.95, {0, 0, 0, 1});
            break;
        case Glyph::Door:
            // The frame is left open on the right, where the arrow passes out.
            cairo_move_to(cr, 0.06, -0.38);
            cairo_line_to(cr, -0.34, -0.38);
            cairo_line_to(cr, -0.34, 0.38);
            cairo_line_to(cr, 0.06, 0.38);
            stroke(cr, 0.10);
            cairo_move_to(cr, -0.10, 0);
            cairo_line_to(cr, 0.36, 0);
            arrowHead(cr, 0.38, 0, 0, 0.22);
            stroke(cr, 0.11);
            break;
        case Glyph::Dots:
            for (double x : {-0.28, 0.0, 0.28})
                circlePath(cr, x, 0, 0.09);
            cairo_fill(cr);
            break;
        case Glyph::Hourglass:
            cairo_move_to(cr, -0.28, -0.38);
            cairo_line_to(cr, 0.28, -0.38);
            cairo_move_to(cr, -0.28, 0.38);
            cairo_line_to(cr, 0.28, 0.38);
            stroke(cr, 0.09);
            cairo_move_to(cr, -0.22, -0.32);
            cairo_line_to(cr, 0.22, -0.32);
            cairo_line_to(cr, 0.04, 0);
            cairo_line_to(cr, 0.22, 0.32);
            cairo_line_to(cr, -0.22, 0.32);
            cairo_line_to(cr, -0.04, 0);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
    }
}

}  // namespace

// Colour, line settings and transform are as before when it returns, but a path the caller had
// begun is lost, as cairo doesn't save the path with the state. The size must not be zero: cairo
// rejects such a scale and leaves the context in an error state.
void drawGlyph(cairo_t* cr, Glyph glyph, double cx, double cy, double size, Rgba colour) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_translate(cr, cx, cy);
    // Scaling comes after moving, so the centre stays in the caller's units: with cx = 36 and size
    // = 36, the unit square's right edge at 0.5 lands on 54.
    cairo_scale(cr, size, size);
    setSource(cr, colour);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Text glyphs set their own colour; keep them in the glyph colour.
    if (glyph == Glyph::LetterF || glyph == Glyph::Question) {
        cairo_push_group(cr);
        drawUnit(cr, glyph);
        cairo_pattern_t* shape = cairo_pop_group(cr);
        setSource(cr, colour);
        // The mask takes only the alpha of the drawn text, so its smooth edges are kept while the
        // colour comes from the source just set.
        cairo_mask(cr, shape);
        cairo_pattern_destroy(shape);
    } else {
        drawUnit(cr, glyph);
    }
    cairo_restore(cr);
}

}  // namespace assets::ui
