// Decorative picture styles: tile mosaics, abstract compositions, sweets and cute animals.

#include <cmath>
#include <vector>

#include "assets/art/PictureStyles.h"

namespace assets::pic {

namespace {

// A harmonious palette: a few hues spread around a random base.
std::vector<Rgb> palette(Rng& rng, int count) {
    std::vector<Rgb> out;
    // Neighbouring entries lie one step apart, give or take the jitter: base 100 and step 50 give
    // hues near 100, 150, 200. Hues can run past 360, so this relies on hsv accepting them.
    const double base = rng.uniform(0, 360), step = rng.uniform(25, 75);
    for (int i = 0; i < count; ++i) {
        out.push_back(hsv(base + i * step + rng.uniform(-8, 8), rng.uniform(0.4, 0.75),
                          rng.uniform(0.7, 0.95)));
    }
    // Two fixed neutrals follow the hues, so the result holds count + 2 entries. Code that indexes
    // the palette directly gets a hue as long as the index is below count.
    out.push_back(hex(0xFFF8EE));
    out.push_back(hex(0x3D3551));
    return out;
}

// The upper bound is inclusive, hence the - 1. The list must not be empty, and the returned
// reference is valid only while colours lives and is not resized.
const Rgb& pick(Rng& rng, const std::vector<Rgb>& colours) {
    return colours[static_cast<size_t>(rng.range(0, static_cast<int>(colours.size()) - 1))];
}

// One tile of the mosaic, drawn in a unit square.
void tileMotif(cairo_t* cr, Rng& rng, const std::vector<Rgb>& pal) {
    // The caller must have scaled the tile to the unit square and clipped to it, because the glaze
    // at the end paints the whole clip area. It must also restore the context, since the rotation
    // below is left in place.
    const Rgb bg = pick(rng, pal);
    Rgb fg = pick(rng, pal);
    // Both picks can land on the same entry, and a motif in the background's own colour would not
    // show.
    if (fg.r == bg.r && fg.g == bg.g) fg = lighten(bg, 0.5);
    setColor(cr, bg);
    cairo_rectangle(cr, 0, 0, 1, 1);
    cairo_fill(cr);
    // Turns the tile about its centre by 0 to 3 quarter turns, which map the unit square onto
    // itself. One turn takes corner (0, 0) to (1, 0). The dot, inset line and glaze turn with it,
    // so the glaze runs in different directions across the mosaic.
    cairo_translate(cr, 0.5, 0.5);
    cairo_rotate(cr, rng.range(0, 3) * M_PI / 2);
    cairo_translate(cr, -0.5, -0.5);
    setColor(cr, fg);
    // Most cases only build a path and leave the filling to the shared call after the switch.
    switch (rng.range(0, 7)) {
        case 0:  // quarter circle
            cairo_move_to(cr, 0, 0);
            cairo_arc(cr, 0, 0, 1, 0, M_PI / 2);
            cairo_close_path(cr);
            break;
        case 1:  // half circle
            cairo_arc(cr, 0.5, 1, 0.5, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            break;
        case 2:  // triangle
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, 1, 0);
            cairo_line_to(cr, 0, 1);
            cairo_close_path(cr);
            break;
        case 3:  // concentric rings
            // Goes from large to small so each disc leaves a ring of the one before: radius 0.42
            // in fg, 0.28 in bg, 0.14 in fg. Each is filled here, so the shared fill finds an
            // empty path.
            for (int k = 3; k >= 1; --k) {
                setColor(cr, k % 2 ? fg : bg);
                circlePath(cr, 0.5, 0.5, 0.14 * k);
                cairo_fill(cr);
            }
            break;
        case 4:  // four dots
            // k % 2 selects the column and k / 2 the row, which puts centres at 0.27 and 0.73 on
            // both axes.
            for (int k = 0; k < 4; ++k)
                circlePath(cr, 0.27 + (k % 2) * 0.46, 0.27 + (k / 2) * 0.46, 0.15);
            break;
        case 5:  // stripes
            for (int k = 0; k < 4; ++k)
                cairo_rectangle(cr, 0, k * 0.25, 1, 0.12);
            break;
        case 6:  // diamond
            cairo_move_to(cr, 0.5, 0.08);
            cairo_line_to(cr, 0.92, 0.5);
            cairo_line_to(cr, 0.5, 0.92);
            cairo_line_to(cr, 0.08, 0.5);
            cairo_close_path(cr);
            break;
        default:  // leaf between corners
            cairo_move_to(cr, 0, 1);
            // Two curves join opposite corners, one bulging towards (0, 0) and the other back
            // towards (1, 1).
            cairo_curve_to(cr, 0, 0.3, 0.3, 0, 1, 0);
            cairo_curve_to(cr, 1, 0.7, 0.7, 1, 0, 1);
            cairo_close_path(cr);
            break;
    }
    cairo_fill(cr);
    setColor(cr, pick(rng, pal));
    circlePath(cr, rng.uniform(0.3, 0.7), rng.uniform(0.3, 0.7), rng.uniform(0.04, 0.1));
    cairo_fill(cr);
    // A thin inset line and a glaze gradient, as on glazed ceramic tiles.
    roundedRectPath(cr, 0.1, 0.1, 0.8, 0.8, 0.1);
    setColor(cr, hex(0xFFF8EE), 0.35);
    // Widths are in the tile's own units, so the line is 2.5% of the side whatever the number of
    // cells.
    cairo_set_line_width(cr, 0.025);
    cairo_stroke(cr);
    cairo_pattern_t* glaze = cairo_pattern_create_linear(0, 0, 1, 1);
    cairo_pattern_add_color_stop_rgba(glaze, 0, 1, 1, 1, 0.25);
    cairo_pattern_add_color_stop_rgba(glaze, 1, 0, 0, 0, 0.15);
    cairo_set_source(cr, glaze);
    cairo_paint(cr);
    cairo_pattern_destroy(glaze);
}

// Stacks dough, icing at 0.85 * r, hole and sprinkles. The hole is a cream disc and not a real
// opening, so whatever lies under the donut stays hidden there.
void donut(cairo_t* cr, Rng& rng, double x, double y, double r) {
    setColor(cr, hex(0xD99A5B));
    circlePath(cr, x, y, r);
    cairo_fill(cr);
    const Rgb icing = hsv(rng.uniform(0, 360), rng.uniform(0.3, 0.7), 1);
    setColor(cr, icing);
    blobPath(cr, rng, x, y, r * 0.85, 0.08, 12);
    cairo_fill(cr);
    setColor(cr, hex(0xFFF8EE));
    circlePath(cr, x, y, r * 0.3);
    cairo_fill(cr);
    cairo_set_line_width(cr, r * 0.07);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < 18; ++k) {
        // The distance keeps sprinkle centres on the icing, between the hole at 0.3 * r and the
        // icing's edge near 0.85 * r.
        const double a = rng.uniform(0, 2 * M_PI), d = rng.uniform(r * 0.4, r * 0.75);
        const double px = x + std::cos(a) * d, py = y + std::sin(a) * d, t = rng.uniform(0, M_PI);
        setColor(cr, hsv(rng.uniform(0, 360), 0.7, 1));
        cairo_move_to(cr, px - std::cos(t) * r * 0.07, py - std::sin(t) * r * 0.07);
        cairo_line_to(cr, px + std::cos(t) * r * 0.07, py + std::sin(t) * r * 0.07);
        cairo_stroke(cr);
    }
}

void lollipop(cairo_t* cr, Rng& rng, double x, double y, double r) {
    setColor(cr, hex(0xFFF8EE));
    // The stick starts at the centre and is painted first, so the disc hides its upper part and
    // 0.6 * r shows below.
    cairo_rectangle(cr, x - r * 0.08, y, r * 0.16, r * 1.6);
    cairo_fill(cr);
    const Rgb a = hsv(rng.uniform(0, 360), 0.7, 1), b = hex(0xFFF8EE);
    setColor(cr, a);
    circlePath(cr, x, y, r);
    cairo_fill(cr);
    setColor(cr, b);
    cairo_set_line_width(cr, r * 0.16);
    cairo_move_to(cr, x, y);
    // A spiral of three turns whose radius grows evenly from 0 to almost r. Turns lie r / 3 apart
    // and the line is 0.16 * r wide, so about half of the base colour stays visible between them.
    for (double t = 0; t < 6 * M_PI; t += 0.2) {
        const double rr = r * t / (6 * M_PI);
        cairo_line_to(cr, x + std::cos(t) * rr, y + std::sin(t) * rr);
    }
    cairo_stroke(cr);
}

void wrappedCandy(cairo_t* cr, Rng& rng, double x, double y, double r) {
    const Rgb c = hsv(rng.uniform(0, 360), 0.65, 1);
    const double a = rng.uniform(0, M_PI);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, a);
    setColor(cr, lighten(c, 0.3));
    // s mirrors one wrapper wing to the other side. Each starts at 0.8 * r, inside the body
    // painted next, so no gap shows at the joint.
    for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, s * r * 0.8, 0);
        cairo_line_to(cr, s * r * 1.5, -r * 0.5);
        cairo_line_to(cr, s * r * 1.5, r * 0.5);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    ellipsePath(cr, 0, 0, r, r * 0.65, 0);
    setColor(cr, c);
    // Preserving the path lets the same ellipse serve as the clip for the stripes. The inner save
    // and restore limit that clip to them.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    setColor(cr, hex(0xFFF8EE), 0.8);
    // Slanted bars, each 2 * r tall and shifted 0.5 * r sideways over that height. They overshoot
    // the body on purpose and the clip trims them.
    for (int k = -3; k <= 3; ++k) {
        cairo_move_to(cr, k * r * 0.4, -r);
        cairo_rel_line_to(cr, r * 0.15, 0);
        cairo_rel_line_to(cr, r * 0.5, 2 * r);
        cairo_rel_line_to(cr, -r * 0.15, 0);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_restore(cr);
}

// Painted from the bottom up: lower shell, filling, upper shell, highlight. The upper shell
// reaches down to y + 0.15 * r and the filling to y + 0.25 * r, so a thin cream band remains at
// the middle and widens towards the sides.
void macaron(cairo_t* cr, Rng& rng, double x, double y, double r) {
    const Rgb c = hsv(rng.uniform(0, 360), 0.35, 1);
    setColor(cr, darken(c, 0.1));
    ellipsePath(cr, x, y + r * 0.35, r, r * 0.45, 0);
    cairo_fill(cr);
    setColor(cr, hex(0xFFF8EE));
    cairo_rectangle(cr, x - r * 0.92, y - r * 0.1, r * 1.84, r * 0.35);
    cairo_fill(cr);
    setColor(cr, c);
    ellipsePath(cr, x, y - r * 0.3, r, r * 0.45, 0);
    cairo_fill(cr);
    setColor(cr, lighten(c, 0.5), 0.8);
    ellipsePath(cr, x - r * 0.3, y - r * 0.45, r * 0.35, r * 0.12, -0.2);
    cairo_fill(cr);
}

// Draws the body for one of three kinds, then eyes and cheeks shared by all, then the face details
// of cat and owl. All measures are fractions of r, so the same code serves large and small
// animals. The chick ignores fur and uses its own yellow.
void critter(cairo_t* cr, Rng& rng, double x, double y, double r) {
    const Rgb fur = hsv(rng.uniform(0, 360), rng.uniform(0.25, 0.6), rng.uniform(0.75, 1));
    const Rgb dark = hex(0x3D3551);
    const int kind = rng.range(0, 2);  // cat, owl, chick
    if (kind == 0) {
        setColor(cr, fur);
        // The ears come before the head so that its disc covers their lower corners.
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, x + s * r * 0.85, y - r * 0.2);
            cairo_line_to(cr, x + s * r * 0.75, y - r * 1.15);
            cairo_line_to(cr, x + s * r * 0.2, y - r * 0.8);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
        circlePath(cr, x, y, r * 0.9);
        cairo_fill(cr);
    } else if (kind == 1) {
        setColor(cr, darken(fur, 0.2));
        ellipsePath(cr, x, y + r * 0.1, r * 0.9, r * 1.05, 0);
        cairo_fill(cr);
        setColor(cr, lighten(fur, 0.5));
        ellipsePath(cr, x, y + r * 0.4, r * 0.55, r * 0.6, 0);
        cairo_fill(cr);
        setColor(cr, darken(fur, 0.35));
        for (int k = 0; k < 6; ++k) {  // breast feathers
            // k % 3 - 1 gives columns -1, 0, 1 and k / 3 gives two rows, at 0.25 * r and 0.5 * r
            // below the centre.
            cairo_arc(cr, x + (k % 3 - 1) * r * 0.25, y + r * (0.25 + (k / 3) * 0.25), r * 0.1, 0,
                      M_PI);
            // Without a new sub-path, cairo would join the end of one arc to the start of the next
            // with a straight line.
            cairo_new_sub_path(cr);
        }
        cairo_set_line_width(cr, r * 0.05);
        cairo_stroke(cr);
    } else {
        setColor(cr, hsv(rng.uniform(40, 55), 0.7, 1));
        circlePath(cr, x, y, r * 0.9);
        cairo_fill(cr);
        setColor(cr, hex(0xFF7A45));
        cairo_move_to(cr, x - r * 0.15, y + r * 0.1);
        cairo_line_to(cr, x + r * 0.15, y + r * 0.1);
        cairo_line_to(cr, x, y + r * 0.35);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // Owl eyes reach from 0.07 * r to 0.63 * r on each side of the middle, so even these large
    // ones do not touch.
    const double eyeR = kind == 1 ? r * 0.28 : r * 0.16;
    for (int s = -1; s <= 1; s += 2) {
        setColor(cr, hex(0xFFFFFF));
        circlePath(cr, x + s * r * 0.35, y - r * 0.15, eyeR);
        cairo_fill(cr);
        setColor(cr, dark);
        circlePath(cr, x + s * r * 0.35, y - r * 0.12, eyeR * 0.55);
        cairo_fill(cr);
        setColor(cr, hex(0xFFFFFF));
        // The offset to the right has no factor s, so both eyes catch the light on the same side.
        circlePath(cr, x + s * r * 0.35 + eyeR * 0.2, y - r * 0.2, eyeR * 0.18);
        cairo_fill(cr);
        setColor(cr, hex(0xE84A7F), 0.45);  // cheeks
        circlePath(cr, x + s * r * 0.55, y + r * 0.22, r * 0.13);
        cairo_fill(cr);
    }
    if (kind == 0) {
        setColor(cr, hex(0xE84A7F));
        circlePath(cr, x, y + r * 0.08, r * 0.08);
        cairo_fill(cr);
        setColor(cr, dark, 0.7);
        cairo_set_line_width(cr, r * 0.03);
        for (int s = -1; s <= 1; s += 2) {
            for (int k = -1; k <= 1; ++k) {
                cairo_move_to(cr, x + s * r * 0.25, y + r * 0.15);
                cairo_line_to(cr, x + s * r * 0.85, y + r * (0.1 + k * 0.1));
            }
        }
        // All six whiskers are stroked in one go, so the translucent colour does not build up
        // where three of them share a starting point.
        cairo_stroke(cr);
    } else if (kind == 1) {
        setColor(cr, hex(0xFFC93C));
        cairo_move_to(cr, x - r * 0.1, y + r * 0.05);
        cairo_line_to(cr, x + r * 0.1, y + r * 0.05);
        cairo_line_to(cr, x, y + r * 0.25);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

}  // namespace

void drawMosaic(cairo_t* cr, Rng& rng) {
    const auto pal = palette(rng, 5);
    setColor(cr, hex(0xFFF8EE));
    // This cream layer is what shows as grout between the tiles and at their rounded corners.
    cairo_paint(cr);
    const bool diagonal = rng.chance(0.3);
    const int cells = rng.range(diagonal ? 10 : 8, diagonal ? 13 : 12);
    const double step = kUnits / cells, grout = step * 0.06;
    cairo_save(cr);
    if (diagonal) {
        // Rotates the grid about the canvas centre. Turned by 45 degrees, a square must grow by at
        // least the square root of 2, about 1.414, to still cover the corners, and 1.45 leaves a
        // small margin.
        cairo_translate(cr, kUnits / 2, kUnits / 2);
        cairo_rotate(cr, M_PI / 4);
        cairo_scale(cr, 1.45, 1.45);
        cairo_translate(cr, -kUnits / 2, -kUnits / 2);
    }
    for (int row = 0; row < cells; ++row) {
        for (int col = 0; col < cells; ++col) {
            cairo_save(cr);
            // Half the grout goes on each side of a tile. With a step of 50 the grout is 3, so a
            // tile covers 1.5 to 48.5 of its cell.
            cairo_translate(cr, col * step + grout / 2, row * step + grout / 2);
            cairo_scale(cr, step - grout, step - grout);
            roundedRectPath(cr, 0, 0, 1, 1, 0.08);
            cairo_clip(cr);
            tileMotif(cr, rng, pal);
            // Undoes the clip, the scaling and the turn made by tileMotif, so the next tile starts
            // from the grid's own coordinates.
            cairo_restore(cr);
        }
    }
    cairo_restore(cr);
    // One large light and shade over all the tiles, so that every part of the mosaic has its
    // own brightness and tiles of the same motif can be told apart by where they sit.
    const double lx = rng.uniform(60, 540), ly = rng.uniform(60, 540);
    cairo_pattern_t* light = cairo_pattern_create_radial(lx, ly, 10, lx, ly, kUnits * 0.9);
    cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 1, 0.75);
    cairo_pattern_add_color_stop_rgba(light, 0.45, 0.5, 0.5, 0.5, 0.0);
    cairo_pattern_add_color_stop_rgba(light, 1, 0, 0, 0, 0.8);
    // Soft light brightens where the source is lighter than mid grey and darkens where it is
    // darker, keeping the tile colours recognisable. The operator is context state and is set back
    // below, or later drawing would blend this way too.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOFT_LIGHT);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pattern_destroy(light);
}

void drawAbstract(cairo_t* cr, Rng& rng) {
    const auto pal = palette(rng, 6);
    verticalGradient(cr, 0, 0, kUnits, kUnits, {{0, pal[0]}, {1, pal[2]}});
    for (int band = 0; band < 7; ++band) {  // flowing wave bands
        const double y0 = rng.uniform(-50, 600), amp = rng.uniform(20, 60), f = rng.uniform(1, 3);
        const double ph = rng.uniform(0, 2 * M_PI), thick = rng.uniform(25, 70);
        // Traces the upper edge rightwards and the lower edge back, closing one shape. The lower
        // wave is 0.5 radians ahead, so the thickness varies by up to about half of amp: with amp
        // 60, by some 30 units either way.
        cairo_move_to(cr, -10, y0);
        for (int x = -10; x <= 610; x += 5)
            cairo_line_to(cr, x, y0 + amp * std::sin(x / 600.0 * f * 2 * M_PI + ph));
        for (int x = 610; x >= -10; x -= 5)
            cairo_line_to(cr, x, y0 + thick + amp * std::sin(x / 600.0 * f * 2 * M_PI + ph + 0.5));
        cairo_close_path(cr);
        setColor(cr, pick(rng, pal), 0.75);
        cairo_fill(cr);
    }
    for (int i = 0; i < 14; ++i) {  // ring targets
        const double x = rng.uniform(0, kUnits), y = rng.uniform(0, kUnits),
                     r = rng.uniform(25, 80);
        const int rings = rng.range(3, 6);
        // Largest first, or the outer disc would cover the inner ones. With r = 60 and 4 rings the
        // radii are 60, 45, 30 and 15.
        for (int k = rings; k >= 1; --k) {
            setColor(cr, pick(rng, pal), 0.9);
            circlePath(cr, x, y, r * k / rings);
            cairo_fill(cr);
        }
    }
    for (int i = 0; i < 8; ++i) {  // striped discs
        const double x = rng.uniform(0, kUnits), y = rng.uniform(0, kUnits),
                     r = rng.uniform(30, 70);
        cairo_save(cr);
        circlePath(cr, x, y, r);
        cairo_clip(cr);
        setColor(cr, pick(rng, pal));
        cairo_paint(cr);
        setColor(cr, pick(rng, pal));
        cairo_translate(cr, x, y);
        cairo_rotate(cr, rng.uniform(0, M_PI));
        // Stripes r / 6 wide with equal gaps, running past the disc and trimmed by the clip. If
        // both picks give the same colour, the disc looks plain.
        for (double s = -r; s < r; s += r / 3)
            cairo_rectangle(cr, s, -r, r / 6, 2 * r);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 40; ++i) {  // squiggles
        setColor(cr, pick(rng, pal));
        cairo_set_line_width(cr, rng.uniform(3, 7));
        double x = rng.uniform(0, kUnits), y = rng.uniform(0, kUnits);
        cairo_move_to(cr, x, y);
        for (int k = 0; k < 4; ++k) {
            // Each piece continues from the current point and ends 30 units to the right at the
            // same height, so a squiggle is 120 units long.
            cairo_rel_curve_to(cr, 10, -15, 20, 15, 30, 0);
            x += 30;
        }
        cairo_stroke(cr);
    }
    for (int i = 0; i < 700; ++i) {  // confetti
        setColor(cr, pick(rng, pal));
        const double x = rng.uniform(0, kUnits), y = rng.uniform(0, kUnits), s = rng.uniform(3, 8);
        if (rng.chance(0.5))
            circlePath(cr, x, y, s / 2);
        else
            starPath(cr, x, y, s, s * 0.5, 4, rng.uniform(0, 1));
        cairo_fill(cr);
    }
}

void drawSweets(cairo_t* cr, Rng& rng) {
    const Rgb cloth = hsv(rng.uniform(0, 360), 0.45, 0.95);
    setColor(cr, hex(0xFFF8EE));
    cairo_paint(cr);
    const double check = rng.uniform(26, 40);
    // Each direction is filled on its own, so crossings are painted twice: cover there is 1 - 0.6
    // * 0.6 = 0.64 against 0.4 elsewhere. One combined fill would lose the darker squares.
    for (int pass = 0; pass < 2; ++pass) {  // gingham: the crossings come out darker
        setColor(cr, cloth, 0.4);
        for (double p = 0; p < kUnits; p += 2 * check) {
            if (pass == 0)
                cairo_rectangle(cr, p, 0, check, kUnits);
            else
                cairo_rectangle(cr, 0, p, kUnits, check);
        }
        cairo_fill(cr);
    }
    sprinkle(cr, rng, 500, 1.5, 3.5, rng.uniform(0, 360), 180, 0.8);
    // Sweets on a jittered grid so every part of the table has something on it.
    const int grid = 6;
    const double cell = kUnits / grid;
    // Three layers of 36 sweets. The first is full size, the later ones 0.7 of it, and the middle
    // layer is shifted by half a cell to fall nearer the gaps, with some sweets running over the
    // right and bottom edges.
    for (int layer = 0; layer < 3; ++layer) {
        for (int i = 0; i < grid * grid; ++i) {
            const double shift = layer == 1 ? cell / 2 : 0;
            // i % grid is the column and i / grid, a whole-number division, the row: i = 20 gives
            // column 2, row 3.
            const double x = (i % grid + rng.uniform(0.15, 0.85)) * cell + shift;
            const double y = (i / grid + rng.uniform(0.15, 0.85)) * cell + shift;
            const double r = rng.uniform(26, 44) * (layer == 0 ? 1.0 : 0.7);
            switch (rng.range(0, 3)) {
                case 0:
                    donut(cr, rng, x, y, r);
                    break;
                case 1:
                    lollipop(cr, rng, x, y, r * 0.8);
                    break;
                case 2:
                    // Each sweet gets its own factor because its shape extends differently beyond
                    // r. With r = 40 the candy body is 24 and its wings reach 36.
                    wrappedCandy(cr, rng, x, y, r * 0.6);
                    break;
                default:
                    macaron(cr, rng, x, y, r * 0.8);
                    break;
            }
        }
    }
}

void drawAnimals(cairo_t* cr, Rng& rng) {
    const auto pal = palette(rng, 4);
    // A diagonal wash, so the background changes colour from corner to corner.
    cairo_pattern_t* wash = cairo_pattern_create_linear(0, 0, kUnits, kUnits);
    // Entries 0 and 2 are two palette steps apart, so the corners differ clearly in hue.
    const Rgb from = lighten(pal[0], 0.45), to = lighten(pal[2], 0.3);
    cairo_pattern_add_color_stop_rgb(wash, 0, from.r, from.g, from.b);
    cairo_pattern_add_color_stop_rgb(wash, 1, to.r, to.g, to.b);
    cairo_set_source(cr, wash);
    cairo_paint(cr);
    cairo_pattern_destroy(wash);
    for (int i = 0; i < 90; ++i) {  // polka dots
        setColor(cr, hex(0xFFF8EE), rng.uniform(0.25, 0.5));
        circlePath(cr, rng.uniform(0, kUnits), rng.uniform(0, kUnits), rng.uniform(6, 16));
        cairo_fill(cr);
    }
    for (int i = 0; i < 16; ++i) {  // soft diagonal stripes
        setColor(cr, lighten(pal[1], 0.4), 0.5);
        // Starts run from -600 to 600 in steps of 80. The negative ones are needed because each
        // stripe moves 600 to the right on its way down, so those fill the lower left.
        cairo_move_to(cr, i * 80 - 600, 0);
        cairo_rel_line_to(cr, 30, 0);
        cairo_rel_line_to(cr, 600, 600);
        cairo_rel_line_to(cr, -30, 0);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    for (int i = 0; i < 260; ++i) {  // hearts and stars between the animals
        const double x = rng.uniform(0, kUnits), y = rng.uniform(0, kUnits), s = rng.uniform(4, 10);
        setColor(cr, pick(rng, pal), 0.8);
        if (rng.chance(0.5)) {
            starPath(cr, x, y, s, s * 0.45, 5, rng.uniform(0, 1));
        } else {
            // Starts at the lower tip, rises around the left lobe to the notch at y - 0.5 * s, and
            // returns around the mirrored right lobe.
            cairo_move_to(cr, x, y + s);
            cairo_curve_to(cr, x - 2 * s, y - s * 0.2, x - s * 0.6, y - 1.6 * s, x, y - s * 0.5);
            cairo_curve_to(cr, x + s * 0.6, y - 1.6 * s, x + 2 * s, y - s * 0.2, x, y + s);
        }
        cairo_fill(cr);
    }
    const int grid = rng.range(3, 4);
    const double cell = kUnits / grid;
    for (int i = 0; i < grid * grid; ++i) {
        // One animal per cell, moved at most 0.15 of a cell sideways and 0.1 vertically, so the
        // rows stay even without looking like a strict grid.
        const double x = (i % grid + 0.5 + rng.uniform(-0.15, 0.15)) * cell;
        const double y = (i / grid + 0.55 + rng.uniform(-0.1, 0.1)) * cell;
        critter(cr, rng, x, y, cell * rng.uniform(0.3, 0.38));
    }
    for (int i = 0; i < 6; ++i) {  // a few small ones tucked in between
        // Positions are unrestricted and these are drawn last, so a small animal can also sit on
        // top of a large one.
        critter(cr, rng, rng.uniform(0, kUnits), rng.uniform(0, kUnits), cell * 0.14);
    }
}

}  // namespace assets::pic
