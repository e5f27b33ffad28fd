// Picture styles under an evening or night sky: cityscapes and outer space.

#include <algorithm>
#include <cmath>

#include "assets/art/PictureStyles.h"

namespace assets::pic {

namespace {

void stars(cairo_t* cr, Rng& rng, int count, double maxY) {
    for (int i = 0; i < count; ++i) {
        const double r = rng.chance(0.9) ? rng.uniform(0.5, 1.4) : rng.uniform(1.5, 2.6);
        setColor(cr, hsv(rng.uniform(30, 240), rng.uniform(0, 0.3), 1), rng.uniform(0.5, 1));
        circlePath(cr, rng.uniform(0, kUnits), rng.uniform(0, maxY), r);
        cairo_fill(cr);
    }
}

// Paints wall, shaded strip, roof and windows in that order, each over the last, so windows also
// cross the shaded strip. The roof shapes rise above top, which is the height of the wall and not
// of the whole building.
void building(cairo_t* cr, Rng& rng, double x, double w, double top, double ground, Rgb wall,
              double litChance) {
    setColor(cr, wall);
    cairo_rectangle(cr, x, top, w, ground - top);
    cairo_fill(cr);
    setColor(cr, darken(wall, 0.2));
    cairo_rectangle(cr, x + w * 0.8, top, w * 0.2, ground - top);  // shaded side
    cairo_fill(cr);
    // A value of 0 matches none of the branches below and leaves the roof flat.
    const int roof = rng.range(0, 3);
    setColor(cr, darken(wall, 0.1));
    if (roof == 1) {
        cairo_move_to(cr, x - 2, top);
        cairo_line_to(cr, x + w / 2, top - w * 0.4);
        cairo_line_to(cr, x + w + 2, top);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (roof == 2) {
        // With y pointing down, the sweep from pi to 2 * pi passes over the upper half, giving a
        // dome.
        cairo_arc(cr, x + w / 2, top, w * 0.35, M_PI, 2 * M_PI);
        cairo_fill(cr);
    } else if (roof == 3) {
        cairo_rectangle(cr, x + w * 0.45, top - 35, 3, 35);
        cairo_rectangle(cr, x + w * 0.2, top - 12, w * 0.6, 12);
        cairo_fill(cr);
        setColor(cr, hex(0xE84A7F));
        circlePath(cr, x + w * 0.45 + 1.5, top - 36, 2.5);
        cairo_fill(cr);
    }
    const double cw = rng.uniform(7, 11), ch = rng.uniform(9, 14);
    // Fits as many columns as the width allows, then spreads the leftover evenly, margins
    // included. For w = 50 and cw = 9, 44 / 13 gives 3 columns and the gap is (50 - 27) / 4 =
    // 5.75. The minimum of 1 keeps a column on a very narrow wall.
    const int cols = std::max(1, static_cast<int>((w - 6) / (cw + 4)));
    const double gap = (w - cols * cw) / (cols + 1);
    // Testing the lower edge of the row keeps windows at least 6 units above the ground. A
    // building too low for one row simply gets none.
    for (double y = top + 8; y + ch < ground - 6; y += ch + 6) {
        for (int c = 0; c < cols; ++c) {
            const bool lit = rng.chance(litChance);
            // The colour is drawn for dark windows too, so moving this into the lit case would
            // shift the random numbers used by everything painted later.
            const Rgb glowColour = rng.chance(0.8) ? jitter(rng, 45, 12, 0.4, 0.8, 0.9, 1)
                                                   : jitter(rng, 185, 20, 0.3, 0.6, 0.9, 1);
            setColor(cr, lit ? glowColour : darken(wall, 0.35), lit ? 0.95 : 0.8);
            cairo_rectangle(cr, x + gap + c * (cw + gap), y, cw, ch);
            cairo_fill(cr);
        }
    }
}

void planet(cairo_t* cr, Rng& rng, double x, double y, double r) {
    const double hue = rng.uniform(0, 360);
    // The clip confines bands, spots and shading to the disc. It has to be undone before the ring,
    // which reaches out to 1.7 * r.
    cairo_save(cr);
    circlePath(cr, x, y, r);
    cairo_clip(cr);
    setColor(cr, hsv(hue, 0.5, 0.9));
    cairo_paint(cr);
    for (int k = 0; k < 9; ++k) {  // cloud bands
        setColor(cr, hsv(hue + rng.uniform(-30, 30), rng.uniform(0.3, 0.8), rng.uniform(0.5, 1)),
                 0.7);
        // Band centres are spaced 2 * r / 9 apart, from y - 8r/9 for k = 0 to y + 8r/9 for k = 8.
        // The half-width of 1.3 * r overshoots the disc so that the clip cuts the ends.
        ellipsePath(cr, x + rng.uniform(-r * 0.3, r * 0.3), y - r + (k + 0.5) * 2 * r / 9, r * 1.3,
                    r * rng.uniform(0.04, 0.1), rng.uniform(-0.1, 0.1));
        cairo_fill(cr);
    }
    for (int k = 0; k < 5; ++k) {  // craters or storms
        setColor(cr, hsv(hue + 180, 0.3, 0.6), 0.35);
        circlePath(cr, x + rng.uniform(-r, r) * 0.7, y + rng.uniform(-r, r) * 0.7,
                   r * rng.uniform(0.05, 0.15));
        cairo_fill(cr);
    }
    // The inner circle sits up and to the left, so the highlight falls there and the dark stop
    // gathers along the opposite rim.
    cairo_pattern_t* shade =
        cairo_pattern_create_radial(x - r * 0.4, y - r * 0.4, r * 0.1, x, y, r * 1.1);
    cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 0.25);
    cairo_pattern_add_color_stop_rgba(shade, 0.6, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0.1, 0.6);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    cairo_restore(cr);
    if (rng.chance(0.45)) {  // ring, tilted
        setColor(cr, hsv(hue + 40, 0.3, 1), 0.75);
        cairo_set_line_width(cr, r * 0.12);
        ellipsePath(cr, x, y, r * 1.7, r * 0.35, rng.uniform(-0.4, 0.4));
        cairo_stroke(cr);
    }
}

}  // namespace

// Builds the scene from back to front: sky, moon, streaks, buildings, water, lamps. The water
// copies pixels already on the target, so whatever should be reflected must be painted before it.
// The target has to be an image surface, since its pixel width is read.
void drawCityscape(cairo_t* cr, Rng& rng) {
    const bool night = rng.chance(0.5);
    const double waterline = rng.uniform(420, 470);
    const Stops sky = night ? Stops{{0, hex(0x1B1840)}, {0.7, hex(0x3D3551)}, {1, hex(0x7E5AA6)}}
                            : Stops{{0, hex(0x7E5AA6)}, {0.5, hex(0xFF7A9A)}, {1, hex(0xFFC93C)}};
    verticalGradient(cr, 0, 0, kUnits, waterline, sky);
    stars(cr, rng, night ? 260 : 140, waterline - 100);
    skyClouds(cr, rng, 0, waterline - 150, night ? hex(0x6C5BA8) : hex(0xFFD1DC), 0.6);
    const double moonX = rng.uniform(80, 520), moonY = rng.uniform(50, 150);
    // The halo goes first so that the moon's disc stays crisp on top of it.
    glow(cr, moonX, moonY, 90, hex(0xFFF8EE), 0.5);
    setColor(cr, night ? hex(0xFFF8EE) : hex(0xFFE08A));
    circlePath(cr, moonX, moonY, 26);
    cairo_fill(cr);
    for (int i = 0; i < 220; ++i) {  // thin cloud streaks catching the light
        setColor(cr, hsv(rng.uniform(300, 400), rng.uniform(0.2, 0.6), 1),
                 rng.uniform(0.08, night ? 0.2 : 0.3));
        ellipsePath(cr, rng.uniform(0, kUnits), rng.uniform(0, waterline), rng.uniform(30, 120),
                    rng.uniform(2, 6), 0);
        cairo_fill(cr);
    }
    const double wallHue = rng.uniform(200, 300);
    // Rows go from far to near. Tops lie 140 to 300 units above the waterline in row 0, 70 to 230
    // in row 1 and 0 to 160 in row 2, so the back rows show over the front one. Nearer rows are
    // also darker and more saturated.
    for (int row = 0; row < 3; ++row) {
        double x = rng.uniform(-30, 0);
        while (x < kUnits) {
            const double w = rng.uniform(34, 70);
            const double h = rng.uniform(90, 250) - row * 45;
            const Rgb wall = hsv(wallHue + rng.uniform(-70, 70) + row * 20,
                                 0.25 + row * 0.15 + rng.uniform(0, 0.15),
                                 0.6 - row * 0.12 + rng.uniform(-0.05, 0.1));
            building(cr, rng, x, w, waterline - h - (2 - row) * 25, waterline, wall,
                     night ? 0.55 : 0.3);
            // The step is at least 34 - 8 = 26, so the loop ends. Negative offsets overlap
            // neighbours and positive ones leave a slit.
            x += w + rng.uniform(-8, 6);
        }
    }
    // The water mirrors the skyline, broken by ripples.
    cairo_surface_t* target = cairo_get_target(cr);
    // Pending drawing must reach the surface before its pixels are read as a source.
    cairo_surface_flush(target);
    const double scale = cairo_image_surface_get_width(target) / kUnits;
    cairo_save(cr);
    cairo_rectangle(cr, 0, waterline, kUnits, kUnits - waterline);
    cairo_clip(cr);
    setColor(cr, hsv(wallHue, 0.6, 0.25));
    cairo_paint(cr);
    cairo_save(cr);
    // Maps pixels back to canvas units and flips them about the waterline: a pixel at canvas
    // height y lands at 2 * waterline - y. With a waterline of 450, a roof at 300 appears at 600.
    cairo_translate(cr, 0, 2 * waterline);
    cairo_scale(cr, 1 / scale, -1 / scale);
    // The mirror is painted from a copy, because the target would otherwise be source and
    // destination at once.
    cairo_surface_t* copy = cairo_surface_create_similar_image(
        target, CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(target),
        cairo_image_surface_get_height(target));
    cairo_t* cc = cairo_create(copy);
    cairo_set_source_surface(cc, target, 0, 0);
    cairo_paint(cc);
    cairo_destroy(cc);
    cairo_set_source_surface(cr, copy, 0, 0);
    cairo_paint_with_alpha(cr, 0.55);
    cairo_surface_destroy(copy);
    cairo_restore(cr);
    for (int i = 0; i < 320; ++i) {
        const double y = rng.uniform(waterline, kUnits);
        setColor(cr, rng.chance(0.5) ? hex(0xFFF8EE) : hsv(wallHue, 0.6, 0.2),
                 rng.uniform(0.15, 0.4));
        ellipsePath(cr, rng.uniform(0, kUnits), y, rng.uniform(10, 50), rng.uniform(0.8, 2.2), 0);
        cairo_fill(cr);
    }
    // Ends the clip to the water, as the bank line below starts 3 units above the waterline.
    cairo_restore(cr);
    setColor(cr, hex(0x3D3551), 0.7);
    cairo_rectangle(cr, 0, waterline - 3, kUnits, 5);
    cairo_fill(cr);
    // Painted after the mirror copy, so the lamps have no reflection.
    for (int i = 0; i < 30; ++i) {  // promenade lamps
        const double x = i * 20 + rng.uniform(0, 8);
        glow(cr, x, waterline - 6, 8, hex(0xFFC93C), 0.8);
    }
    sideLight(cr, moonX, 0, kUnits, 0.3);
}

// Layers run from far to near: gradient, nebula, stars, sparkles, planets, comets, asteroids.
// Nothing checks for overlap, so later shapes may cover earlier ones.
void drawSpace(cairo_t* cr, Rng& rng) {
    verticalGradient(cr, 0, 0, kUnits, kUnits,
                     {{0, hex(0x141233)}, {0.5, hex(0x2B2158)}, {1, hex(0x0E1A3A)}});
    const double hue = rng.uniform(0, 360);
    for (int i = 0; i < 70; ++i) {  // nebula clouds
        glow(cr, rng.uniform(-50, 650), rng.uniform(-50, 650), rng.uniform(60, 180),
             hsv(hue + rng.uniform(-70, 70), 0.7, 1), rng.uniform(0.12, 0.3));
    }
    stars(cr, rng, 900, kUnits);
    for (int i = 0; i < 25; ++i) {  // bright sparkles
        const double x = rng.uniform(0, kUnits), y = rng.uniform(0, kUnits), s = rng.uniform(4, 9);
        setColor(cr, hex(0xFFF8EE), 0.9);
        starPath(cr, x, y, s, s * 0.18, 4, 0);
        cairo_fill(cr);
        glow(cr, x, y, s * 1.5, hex(0xFFFFFF), 0.35);
    }
    const int planets = rng.range(3, 5);
    for (int i = 0; i < planets; ++i) {
        // The first planet is the large one, with a radius of 90 to 130. The others stay at 60 or
        // less and may pass in front of it.
        planet(cr, rng, rng.uniform(60, 540), rng.uniform(60, 540),
               i == 0 ? rng.uniform(90, 130) : rng.uniform(20, 60));
    }
    for (int i = 0; i < 3; ++i) {  // comets
        const double x = rng.uniform(50, 550), y = rng.uniform(50, 550),
                     a = rng.uniform(0, 2 * M_PI);
        // The gradient shares the endpoints of the line stroked below, so the fade from bright
        // head to transparent tail spans exactly its 120 units. Change both together.
        cairo_pattern_t* tail =
            cairo_pattern_create_linear(x, y, x + std::cos(a) * 120, y + std::sin(a) * 120);
        cairo_pattern_add_color_stop_rgba(tail, 0, 1, 1, 1, 0.9);
        cairo_pattern_add_color_stop_rgba(tail, 1, 0.55, 0.82, 0.99, 0);
        cairo_set_source(cr, tail);
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + std::cos(a) * 120, y + std::sin(a) * 120);
        cairo_stroke(cr);
        cairo_pattern_destroy(tail);
    }
    for (int i = 0; i < 40; ++i) {  // asteroids
        setColor(cr, jitter(rng, 30, 20, 0.1, 0.3, 0.35, 0.6));
        blobPath(cr, rng, rng.uniform(0, kUnits), rng.uniform(0, kUnits), rng.uniform(2, 7), 0.35,
                 7);
        cairo_fill(cr);
    }
}

}  // namespace assets::pic
