// Outdoor picture styles: landscapes, flower beds, underwater scenes and autumn woods.

#include <cmath>

#include "assets/art/PictureStyles.h"

namespace assets::pic {

namespace {

// (x, y) is the foot of the trunk and h the full height. The function takes no random numbers,
// unlike roundTree, so the choice between the two trees also shifts everything drawn later.
void pineTree(cairo_t* cr, double x, double y, double h, Rgb c) {
    setColor(cr, hex(0x5A3A28));
    cairo_rectangle(cr, x - h * 0.04, y - h * 0.2, h * 0.08, h * 0.2);
    cairo_fill(cr);
    for (int k = 0; k < 3; ++k) {
        // The three tiers overlap: for h 100 their tips are 100, 78 and 56 above the foot, each is
        // 45 tall, and they widen downwards. The lowest ends 11 above the foot and so hides the
        // top of the 20 high trunk.
        const double top = y - h + k * h * 0.22;
        const double wid = h * (0.18 + 0.08 * k);
        setColor(cr, k % 2 ? c : lighten(c, 0.12));
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + wid, top + h * 0.45);
        cairo_line_to(cr, x - wid, top + h * 0.45);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

// (x, y) is the foot here too. The crown centre at 0.65 h plus its radius of 0.35 h brings the top
// to about h, and the crown is painted after the trunk to cover its upper end. The smaller pale
// blob is a highlight at the upper left, wherever the sun is.
void roundTree(cairo_t* cr, Rng& rng, double x, double y, double h, Rgb c) {
    setColor(cr, hex(0x6B4530));
    cairo_rectangle(cr, x - h * 0.05, y - h * 0.45, h * 0.1, h * 0.45);
    cairo_fill(cr);
    setColor(cr, c);
    blobPath(cr, rng, x, y - h * 0.65, h * 0.35, 0.15);
    cairo_fill(cr);
    setColor(cr, lighten(c, 0.25), 0.8);
    blobPath(cr, rng, x - h * 0.1, y - h * 0.75, h * 0.16, 0.2);
    cairo_fill(cr);
}

void grass(cairo_t* cr, Rng& rng, double y0, double y1, int count, double hue) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < count; ++i) {
        const double x = rng.uniform(-5, kUnits + 5), y = rng.uniform(y0, y1);
        // Blades lower in the picture are longer, as if nearer: the factor grows from 0.6 at y0 to
        // almost 1.6 at y1 for a tall band. The added 1 avoids a division by zero when y0 equals
        // y1.
        const double len = rng.uniform(8, 22) * (0.6 + (y - y0) / (y1 - y0 + 1));
        setColor(cr, jitter(rng, hue, 18, 0.5, 0.85, 0.35, 0.85), 0.9);
        cairo_set_line_width(cr, rng.uniform(1.2, 2.6));
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + rng.uniform(-4, 4), y - len * 0.5, x + rng.uniform(-8, 8), y - len,
                       x + rng.uniform(-9, 9), y - len);
        cairo_stroke(cr);
    }
}

// Drawn around the origin with the head towards positive x, then moved, turned and perhaps
// mirrored by the transform. Body, stripe, eye and tail sizes are all fractions of len.
void fish(cairo_t* cr, Rng& rng, double x, double y, double len, double angle) {
    const Rgb body = hsv(rng.uniform(0, 360), rng.uniform(0.55, 0.9), rng.uniform(0.8, 1));
    const Rgb stripe = rng.chance(0.5) ? hex(0xFFF8EE) : darken(body, 0.35);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    // The mirroring is set after the rotation, so it acts on the fish first: it flips along its
    // own axis and keeps the tilt of that axis.
    if (rng.chance(0.5)) cairo_scale(cr, -1, 1);
    setColor(cr, darken(body, 0.2));
    // The tail goes first, and its tip at -0.4 len lies inside the body, which ends at -0.5 len,
    // so the body hides the joint.
    cairo_move_to(cr, -len * 0.4, 0);
    cairo_line_to(cr, -len * 0.75, -len * 0.25);
    cairo_line_to(cr, -len * 0.75, len * 0.25);
    cairo_close_path(cr);
    cairo_fill(cr);
    ellipsePath(cr, 0, 0, len * 0.5, len * 0.28, 0);
    setColor(cr, body);
    // The body outline is kept after filling because it becomes the clip for the stripes. The
    // inner save and restore lift that clip again before the eye is drawn.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    setColor(cr, stripe, 0.85);
    for (int k = 0; k < 3; ++k) {
        // The stripes are far taller than the body and rely on the clip to be cut to its curve.
        // They start at -0.25, -0.05 and 0.15 len, so they do not overlap and one fill paints all
        // three.
        cairo_rectangle(cr, -len * 0.25 + k * len * 0.2, -len, len * 0.07, 2 * len);
    }
    cairo_fill(cr);
    cairo_restore(cr);
    setColor(cr, hex(0xFFFFFF));
    circlePath(cr, len * 0.28, -len * 0.06, len * 0.08);
    cairo_fill(cr);
    setColor(cr, hex(0x3D3551));
    // The pupil sits slightly forward of the white's centre, so the fish looks ahead.
    circlePath(cr, len * 0.3, -len * 0.06, len * 0.045);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The kind, the petal count and the turn are drawn for every flower, even where a kind ignores one
// of them, and the heart dots take twelve more. Each flower therefore uses 15 numbers whatever its
// kind.
void flower(cairo_t* cr, Rng& rng, double x, double y, double r, Rgb petal, Rgb heart) {
    const int kind = rng.range(0, 3);
    const int petals = rng.range(5, 12);
    const double turn = rng.uniform(0, M_PI);
    if (kind == 0) {  // daisy: long thin petals
        for (int i = 0; i < petals; ++i) {
            const double a = turn + 2 * M_PI * i / petals;
            setColor(cr, i % 2 ? petal : lighten(petal, 0.2));
            // The ellipse is turned to angle a so that its long axis points outwards. Its centre
            // at 0.55 r plus its half length of 0.5 r reaches just past r.
            ellipsePath(cr, x + std::cos(a) * r * 0.55, y + std::sin(a) * r * 0.55, r * 0.5,
                        r * 0.16, a);
            cairo_fill(cr);
        }
    } else if (kind == 1) {  // round petals
        for (int i = 0; i < petals; ++i) {
            const double a = turn + 2 * M_PI * i / petals;
            // Petals cycle through three shades, 0, 1/3 and 2/3 of the way to the darker colour,
            // so that overlapping neighbours can be told apart.
            setColor(cr, mix(petal, darken(petal, 0.3), (i % 3) / 3.0));
            circlePath(cr, x + std::cos(a) * r * 0.55, y + std::sin(a) * r * 0.55, r * 0.42);
            cairo_fill(cr);
        }
    } else if (kind == 2) {  // rose: rings of overlapping petals
        // Rings run from the outside in, so the inner petals cover the outer ones. The blend goes
        // from 0 at ring 3, the darkened colour, through 0.5 to 1 at ring 1, the lightened one.
        for (int ring = 3; ring >= 1; --ring) {
            for (int i = 0; i < 6; ++i) {
                const double a = turn + ring + 2 * M_PI * i / 6;
                const double rr = r * ring / 3.0;
                setColor(cr, mix(darken(petal, 0.25), lighten(petal, 0.2), (3 - ring) / 2.0));
                circlePath(cr, x + std::cos(a) * rr * 0.45, y + std::sin(a) * rr * 0.45, rr * 0.5);
                cairo_fill(cr);
            }
        }
    } else {  // star-shaped bloom
        setColor(cr, petal);
        // Integer division turns the petal range 5..12 into counts of 5 to 9, and both stars use
        // the same count. The smaller, paler star is turned by a further 0.3 radians.
        starPath(cr, x, y, r, r * 0.45, petals / 2 + 3, turn);
        cairo_fill(cr);
        setColor(cr, lighten(petal, 0.3));
        starPath(cr, x, y, r * 0.6, r * 0.3, petals / 2 + 3, turn + 0.3);
        cairo_fill(cr);
    }
    setColor(cr, heart);
    // The rose gets a smaller heart, so that its innermost ring of petals stays visible around it.
    circlePath(cr, x, y, r * (kind == 2 ? 0.15 : 0.25));
    cairo_fill(cr);
    setColor(cr, darken(heart, 0.3));
    for (int i = 0; i < 6; ++i) {
        const double a = rng.uniform(0, 2 * M_PI), d = rng.uniform(0, r * 0.18);
        // The fixed 0.6 keeps the dots visible on tiny flowers: at r 4 the scaled part alone would
        // be only 0.14 units.
        circlePath(cr, x + std::cos(a) * d, y + std::sin(a) * d, r * 0.035 + 0.6);
        cairo_fill(cr);
    }
}

}  // namespace

// Paints from back to front: sky, sun, clouds, birds, mountains, hills, meadow and a final wash of
// light, each layer hiding the lower part of the one behind. The mood and season come from variant
// and not from rng: variant 7 gives mood 1 and season 3, a winter sunset.
void drawLandscape(cairo_t* cr, Rng& rng, uint32_t variant) {
    const int mood = static_cast<int>(variant % 3);  // day, sunset, dusk
    // Three moods by four seasons: every combination once in twelve consecutive seeds.
    const int season = static_cast<int>(variant % 4);  // spring, summer, autumn, winter
    // Almost everything below is placed relative to this line. Its lower limit of 250 keeps the
    // later ranges the right way round, such as the sun's height between 60 and horizon - 60.
    const double horizon = rng.uniform(250, 320);
    const Stops skies[3] = {
        {{0, hex(0x5AB2F0)}, {0.6, hex(0x8ED1FC)}, {1, hex(0xE6F6FF)}},
        {{0, hex(0x6C5BA8)}, {0.5, hex(0xFF7A9A)}, {1, hex(0xFFC93C)}},
        {{0, hex(0x2B2D63)}, {0.6, hex(0x7E5AA6)}, {1, hex(0xFFB88C)}},
    };
    // The sky continues 40 units below the horizon because the farthest ridge can dip to about 33
    // below it (base 70 above, swing up to 103 down); otherwise the white ground could show
    // through.
    verticalGradient(cr, 0, 0, kUnits, horizon + 40, skies[mood]);
    // Painterly streaks keep the sky lively across its whole width.
    const double streakHue = mood == 0 ? 205 : (mood == 1 ? 345 : 280);
    for (int i = 0; i < 400; ++i) {
        const double y = rng.uniform(0, horizon);
        setColor(cr, hsv(streakHue + rng.uniform(-45, 45), rng.uniform(0.1, 0.5), 1),
                 rng.uniform(0.12, 0.3));
        ellipsePath(cr, rng.uniform(0, kUnits), y, rng.uniform(25, 120), rng.uniform(2, 7), 0);
        cairo_fill(cr);
    }
    // The sun is painted before the clouds so that they can pass in front of it. sunX is used
    // again at the end to choose the lit side of the scene.
    const double sunX = rng.uniform(80, 520), sunY = rng.uniform(60, horizon - 60);
    glow(cr, sunX, sunY, 110, hex(0xFFF3C4), 0.7);
    setColor(cr, mood == 2 ? hex(0xFFF8EE) : hex(0xFFC93C));
    circlePath(cr, sunX, sunY, rng.uniform(24, 36));
    cairo_fill(cr);
    const Rgb cloudTint = mood == 0 ? hex(0xFFFFFF) : hex(0xFFE1D6);
    const int clouds = rng.range(9, 14);
    for (int i = 0; i < clouds; ++i) {
        cloud(cr, rng, rng.uniform(0, kUnits), rng.uniform(20, horizon - 40), rng.uniform(40, 150),
              cloudTint);
    }
    skyClouds(cr, rng, 0, horizon - 60, cloudTint, 0.75);
    setColor(cr, hex(0x3D3551), 0.8);
    cairo_set_line_width(cr, 1.8);
    for (int i = 0; i < 18; ++i) {
        const double bx = rng.uniform(20, 580), by = rng.uniform(30, horizon - 40),
                     s = rng.uniform(4, 9);
        // A bird is two curves meeting at its body (bx, by), with the wing tips s to either side
        // and 0.4 s higher.
        cairo_move_to(cr, bx - s, by - s * 0.4);
        cairo_curve_to(cr, bx - s * 0.5, by - s * 0.8, bx - s * 0.2, by - s * 0.3, bx, by);
        cairo_curve_to(cr, bx + s * 0.2, by - s * 0.3, bx + s * 0.5, by - s * 0.8, bx + s,
                       by - s * 0.4);
        cairo_stroke(cr);
    }
    // Mountain ranges, far to near: hazier and lighter far away.
    const double mountainHue = rng.uniform(200, 280);
    for (int layer = 0; layer < 4; ++layer) {
        const double t = layer / 3.0;
        // t runs from 0 at the farthest range to 1 at the nearest, so saturation rises from 0.25
        // to 0.6 and brightness falls from 0.85 to 0.5. Nearer ranges also sit lower, swing less
        // and have more peaks.
        const Rgb c = hsv(mountainHue - t * 60, 0.25 + 0.35 * t, 0.85 - 0.35 * t);
        ridgePath(cr, rng, horizon - 70 + layer * 35, 45 - layer * 6, 0.8 + 0.4 * layer);
        setColor(cr, c);
        // The flat fill colours the parts of the range that lie outside the gradient band painted
        // next, and the path is kept to serve as the clip.
        cairo_fill_preserve(cr);
        // Light on the upper slopes, shade at the foot, and snow on the far peaks: large
        // shapes rather than strokes, which read as scratches once cut into pieces.
        cairo_save(cr);
        cairo_clip(cr);
        // The band runs from 60 above the ridge's base line to 80 below it, so light and shade
        // follow each range as it steps down the picture.
        const double top = horizon - 130 + layer * 35, foot = horizon + 10 + layer * 35;
        verticalGradient(cr, 0, top, kUnits, foot - top,
                         {{0, lighten(c, 0.35)}, {0.55, c}, {1, darken(c, 0.3)}});
        // The white rectangle starts at the top of the picture, but the clip leaves only the peaks
        // above its lower edge, 20 to 32 units above the base line. In winter all four ranges get
        // snow.
        if (layer < 2 || season == 3) {
            setColor(cr, hex(0xFFFFFF), 0.9);
            cairo_rectangle(cr, 0, 0, kUnits, top + 28 + rng.uniform(0, 12));
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    // Rolling hills with trees, then the meadow in front.
    const double seasonHue[4] = {120, 52, 22, 200};  // green, golden fields, russet, snow
    const double hillHue = seasonHue[season] + rng.uniform(-10, 10);
    // In winter the blue hue is kept at a very low saturation, so the hills read as snow with a
    // cold tint.
    const double hillSat = season == 3 ? 0.12 : (season == 2 ? 0.75 : 0.55);
    for (int layer = 0; layer < 3; ++layer) {
        const double base = horizon + 60 + layer * 70;
        // Nearer hills are brighter, the reverse of the mountains: 0.55, 0.62 and 0.69, or 0.8,
        // 0.87 and 0.94 in winter.
        const Rgb c = hsv(hillHue - layer * 15, hillSat, (season == 3 ? 0.8 : 0.55) + layer * 0.07);
        ridgePath(cr, rng, base, 22, 1 + layer * 0.5);
        setColor(cr, c);
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip(cr);
        // Translucent dabs break up the flat hill. They are scattered down to the bottom of the
        // picture, and the clip keeps them from spilling over the hill's outline into the scene
        // behind.
        for (int i = 0; i < 420; ++i) {
            setColor(cr,
                     jitter(rng, hillHue - layer * 15, 25, hillSat * 0.6, hillSat * 1.3,
                            season == 3 ? 0.75 : 0.35, season == 3 ? 1.0 : 0.9),
                     0.45);
            ellipsePath(cr, rng.uniform(0, kUnits), rng.uniform(base - 30, kUnits),
                        rng.uniform(6, 20), rng.uniform(2, 5), rng.uniform(-0.3, 0.3));
            cairo_fill(cr);
        }
        cairo_restore(cr);
        // Trees come after the clip is lifted, otherwise their crowns would be cut off at the
        // hill's outline. The next, nearer hill is painted over their feet where it overlaps them.
        const int trees = rng.range(6, 12);
        for (int i = 0; i < trees; ++i) {
            const double x = rng.uniform(0, kUnits), y = base + rng.uniform(0, 30);
            // Trees grow towards the viewer: about 30, 52 and 74 units on the three hills, each
            // varied by -8 to +12.
            const double h = 30 + layer * 22 + rng.uniform(-8, 12);
            const Rgb tc = jitter(rng, hillHue - 10, 25, 0.5, 0.8, 0.3, 0.6);
            if (rng.chance(0.5))
                pineTree(cr, x, y, h, tc);
            else
                roundTree(cr, rng, x, y, h, tc);
        }
    }
    // The meadow starts at 490 and continues 10 units past the bottom edge, so blades also rise
    // from below the picture. The small flowers follow, so they lie on top of the grass.
    grass(cr, rng, kUnits - 110, kUnits + 10, 700, hillHue);
    for (int i = 0; i < 60; ++i) {
        const Rgb petal = hsv(rng.uniform(0, 360), 0.6, 1);
        flower(cr, rng, rng.uniform(0, kUnits), rng.uniform(kUnits - 100, kUnits),
               rng.uniform(4, 9), petal, hex(0xFFC93C));
    }
    // Light from the sun's side over the whole scene.
    sideLight(cr, sunX, 0, kUnits, 0.3);
}

// A dark green ground is covered with leaves, then with blooms, then with tiny dots. There is no
// planned layout: later items simply cover earlier ones, and the ground shows wherever chance
// leaves a gap.
void drawFlowers(cairo_t* cr, Rng& rng) {
    const double leafHue = rng.uniform(90, 150);
    verticalGradient(cr, 0, 0, kUnits, kUnits,
                     {{0, hsv(leafHue, 0.6, 0.35)}, {1, hsv(leafHue + 20, 0.7, 0.2)}});
    for (int i = 0; i < 260; ++i) {
        const Rgb c = jitter(rng, leafHue, 25, 0.45, 0.85, 0.3, 0.8);
        // Leaf bases may lie up to 20 units outside the picture, so leaves also grow in across its
        // edges.
        const double x = rng.uniform(-20, 620), y = rng.uniform(-20, 620);
        const double len = rng.uniform(30, 80), a = rng.uniform(0, 2 * M_PI);
        leafPath(cr, x, y, len, len * 0.28, a);
        setColor(cr, c);
        cairo_fill(cr);
        setColor(cr, lighten(c, 0.35), 0.7);
        cairo_set_line_width(cr, 1.2);
        // The vein starts at the leaf's base and follows the same angle a, stopping at 0.9 of the
        // length so that it stays short of the tip.
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + std::cos(a) * len * 0.9, y + std::sin(a) * len * 0.9);
        cairo_stroke(cr);
    }
    // The second hue is 60 to 180 degrees from the first, so the two flower families stay
    // distinct. Sums above 360 are fine because hsv wraps them.
    const double hueA = rng.uniform(0, 360), hueB = hueA + rng.uniform(60, 180);
    const int blooms = rng.range(45, 70);
    for (int i = 0; i < blooms; ++i) {
        const double hue = rng.chance(0.5) ? hueA : hueB;
        const Rgb petal = jitter(rng, hue, 20, 0.45, 0.9, 0.85, 1.0);
        // About three flowers in ten get a muted heart in the opposite hue; the others get the
        // yellow one.
        const Rgb heart = rng.chance(0.7) ? hex(0xFFC93C) : hsv(hue + 180, 0.6, 0.6);
        flower(cr, rng, rng.uniform(0, kUnits), rng.uniform(0, kUnits), rng.uniform(18, 46), petal,
               heart);
    }
    // A spread of 180 covers the full colour wheel, so these dots can have any hue, whatever the
    // base hue is.
    sprinkle(cr, rng, 450, 1.5, 4, hueA + 90, 180, 0.8);
}

// Builds the scene from the water outwards: gradient, light shafts, sand, plants, light threads,
// fish and at last bubbles. Anything that should pass in front of the fish must be drawn after the
// grid below.
void drawOcean(cairo_t* cr, Rng& rng) {
    const double waterHue = rng.uniform(180, 215);
    verticalGradient(cr, 0, 0, kUnits, kUnits,
                     {{0, hsv(waterHue - 10, 0.55, 0.95)},
                      {0.55, hsv(waterHue, 0.8, 0.7)},
                      {1, hsv(waterHue + 15, 0.9, 0.35)}});
    for (int i = 0; i < 7; ++i) {  // light shafts from the surface
        const double x = rng.uniform(-100, 600), w = rng.uniform(20, 60);
        // The shafts lean to the right and widen with depth: w 40 is 40 units wide at the surface
        // and 100 at the bottom. They are nearly transparent, so crossing shafts add up to
        // brighter patches.
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + w, 0);
        cairo_line_to(cr, x + w + 180, kUnits);
        cairo_line_to(cr, x + 120, kUnits);
        cairo_close_path(cr);
        setColor(cr, hex(0xFFFFFF), 0.08);
        cairo_fill(cr);
    }
    for (int i = 0; i < 40; ++i) {  // surface ripples
        setColor(cr, hex(0xFFFFFF), 0.15);
        ellipsePath(cr, rng.uniform(0, kUnits), rng.uniform(0, 120), rng.uniform(20, 60), 2, 0);
        cairo_fill(cr);
    }
    // Sand and pebbles along the bottom.
    ridgePath(cr, rng, 520, 18, 1.2);
    // The sand's edge can swing about 41 units around its base of 520, and the fill reaches down
    // past the bottom of the picture.
    setColor(cr, hex(0xE8C98E));
    cairo_fill(cr);
    for (int i = 0; i < 160; ++i) {
        setColor(cr, jitter(rng, 35, 15, 0.2, 0.5, 0.55, 0.95));
        ellipsePath(cr, rng.uniform(0, kUnits), rng.uniform(520, 605), rng.uniform(2, 7),
                    rng.uniform(1.5, 4), rng.uniform(0, 3));
        cairo_fill(cr);
    }
    // Seaweed and corals rise from the sand.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 14; ++i) {
        const double x = rng.uniform(0, kUnits), h = rng.uniform(120, 300);
        setColor(cr, jitter(rng, 120, 25, 0.5, 0.8, 0.4, 0.7));
        cairo_set_line_width(cr, rng.uniform(5, 10));
        // Weeds are rooted on the bottom edge. Their two handles lean to opposite sides, which
        // gives the S shape, and the tip ends at half the sway.
        cairo_move_to(cr, x, kUnits);
        const double sway = rng.uniform(15, 35);
        cairo_curve_to(cr, x + sway, kUnits - h * 0.33, x - sway, kUnits - h * 0.66, x + sway * 0.5,
                       kUnits - h);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 8; ++i) {
        const double x = rng.uniform(0, kUnits), y = rng.uniform(560, 600);
        const Rgb c = jitter(rng, rng.chance(0.5) ? 350 : 20, 15, 0.5, 0.8, 0.85, 1);
        setColor(cr, c);
        cairo_set_line_width(cr, rng.uniform(5, 9));
        for (int b = 0; b < 6; ++b) {
            // y grows downwards, so -pi/2 points up, and branches lean at most 0.9 radians to
            // either side of it.
            const double a = -M_PI / 2 + rng.uniform(-0.9, 0.9), l = rng.uniform(40, 90);
            cairo_move_to(cr, x, y);
            const double mx = x + std::cos(a) * l * 0.5, my = y + std::sin(a) * l * 0.5;
            cairo_line_to(cr, mx, my);
            cairo_line_to(cr, mx + std::cos(a - 0.5) * l * 0.5, my + std::sin(a - 0.5) * l * 0.5);
            // The pen returns to the branch's midpoint to draw the second, slightly shorter fork.
            // All six branches share one path, so a single stroke paints the whole coral.
            cairo_move_to(cr, mx, my);
            cairo_line_to(cr, mx + std::cos(a + 0.4) * l * 0.45, my + std::sin(a + 0.4) * l * 0.45);
        }
        cairo_stroke(cr);
    }
    cairo_set_line_width(cr, 1.2);
    for (int i = 0; i < 320; ++i) {  // caustics: wavy threads of light
        const double x = rng.uniform(-20, kUnits), y = rng.uniform(0, 520), l = rng.uniform(20, 60);
        setColor(cr, hex(0xFFFFFF), rng.uniform(0.1, 0.3));
        cairo_move_to(cr, x, y);
        // The handles are offsets from the thread's start, one 6 above it and one 6 below, which
        // makes the wave. The round line ends set for the seaweed still apply here.
        cairo_rel_curve_to(cr, l * 0.3, -6, l * 0.6, 6, l, rng.uniform(-4, 4));
        cairo_stroke(cr);
    }
    sprinkle(cr, rng, 350, 0.8, 2.2, waterHue - 40, 60, 0.5);
    // A fish or two in every part of the water, on a jittered grid, then a few big ones.
    for (double y = 20; y < 520; y += 80) {
        // The grid has seven rows and eight columns, so 56 fish. Each is shifted by up to a whole
        // cell, which hides the grid but still leaves no large area of water without one.
        for (double x = 0; x < kUnits; x += 85) {
            fish(cr, rng, x + rng.uniform(0, 85), y + rng.uniform(0, 80), rng.uniform(24, 50),
                 rng.uniform(-0.3, 0.3));
        }
    }
    // The big fish come after the small ones, so that they swim in front and look nearer.
    for (int i = 0; i < 6; ++i) {
        fish(cr, rng, rng.uniform(0, kUnits), rng.uniform(30, 540), rng.uniform(60, 90),
             rng.uniform(-0.2, 0.2));
    }
    cairo_set_line_width(cr, 1.5);
    for (int i = 0; i < 90; ++i) {  // bubbles
        setColor(cr, hex(0xFFFFFF), 0.6);
        // Bubbles are stroked and not filled, so the scene stays visible inside them.
        circlePath(cr, rng.uniform(0, kUnits), rng.uniform(0, kUnits), rng.uniform(2, 7));
        cairo_stroke(cr);
    }
}

// Paints sky, two rows of trees, loose crown leaves, ground, litter, falling leaves and mushrooms,
// in that order. variant picks the sky and the leaf colour without using rng: variant 5 gives the
// pink sky with gold leaves. Because 3 and 4 share no factor, the pairs repeat only after twelve.
void drawAutumn(cairo_t* cr, Rng& rng, uint32_t variant) {
    // Four lights (golden noon, pink evening, misty morning, lilac dusk) by three leaf colours.
    const Stops skies[4] = {
        {{0, hex(0xFFE3B0)}, {0.5, hex(0xFFB88C)}, {1, hex(0xB5573A)}},
        {{0, hex(0xFF9BB0)}, {0.5, hex(0xFFC2A0)}, {1, hex(0x8E3B46)}},
        {{0, hex(0xBFE3F2)}, {0.5, hex(0xE8F1E4)}, {1, hex(0x6E7F5A)}},
        {{0, hex(0x4B3F7A)}, {0.5, hex(0xB07AB8)}, {1, hex(0x3D2B3F)}},
    };
    const double leafHues[3] = {348, 30, 60};  // crimson, orange, gold
    const double leafHue = leafHues[variant % 3];  // with the four lights: twelve looks
    verticalGradient(cr, 0, 0, kUnits, kUnits, skies[variant % 4]);
    glow(cr, rng.uniform(100, 500), rng.uniform(80, 250), 220, hex(0xFFF3C4), 0.6);
    // Two depths of trunks with leafy crowns; the far row paler.
    for (int row = 0; row < 2; ++row) {
        // A row is finished, trunks and crowns, before the next begins, so the near trunks stand
        // in front of the far crowns.
        const int trunks = rng.range(5, 8);
        for (int i = 0; i < trunks; ++i) {
            // Every trunk gets a slot of its own, so they cannot all gather on one side: with six
            // trunks the third stands between 210 and 290.
            const double x = (i + rng.uniform(0.1, 0.9)) * kUnits / trunks;
            const double w = row == 0 ? rng.uniform(10, 18) : rng.uniform(18, 34);
            const Rgb bark = row == 0 ? hex(0xA07A66) : hex(0x5A3A28);
            setColor(cr, bark);
            // The trunk narrows from w at the ground to w / 2 at height 100. Its flat top is left
            // to the crown blobs, which are painted later over the same part of the picture.
            cairo_move_to(cr, x - w / 2, kUnits);
            cairo_curve_to(cr, x - w / 3, 400, x - w / 2, 250, x - w / 4, 100);
            cairo_line_to(cr, x + w / 4, 100);
            cairo_curve_to(cr, x + w / 2, 250, x + w / 3, 400, x + w / 2, kUnits);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        for (int i = 0; i < 42; ++i) {
            // Two random shifts add up, so a blob's hue stays within 23 degrees of the leaf hue.
            // The far row is more transparent, which lets the sky through and makes it look hazy.
            const Rgb c = jitter(rng, leafHue + rng.uniform(-15, 15), 8, 0.6, 0.95,
                                 row == 0 ? 0.8 : 0.6, 1.0);
            setColor(cr, c, row == 0 ? 0.6 : 0.85);
            blobPath(cr, rng, rng.uniform(0, kUnits), rng.uniform(-20, 230 + row * 40),
                     rng.uniform(40, 80), 0.25);
            cairo_fill(cr);
        }
    }
    // Leaves within the crowns, so no crown is one flat colour.
    for (int i = 0; i < 900; ++i) {
        const double len = rng.uniform(6, 14);
        // Leaf bases reach down to 300, somewhat below the lowest blob centres at 270, so the
        // crowns' lower edges are broken up too.
        leafPath(cr, rng.uniform(-10, 610), rng.uniform(-10, 300), len, len * 0.35,
                 rng.uniform(0, 2 * M_PI));
        setColor(cr, jitter(rng, leafHue + rng.uniform(-20, 20), 5, 0.5, 1.0, 0.5, 1.0), 0.7);
        cairo_fill(cr);
    }
    // Leaf litter on the ground and leaves drifting down everywhere.
    ridgePath(cr, rng, 500, 15, 1.0);
    setColor(cr, hex(0x9C4A2E));
    cairo_fill(cr);
    for (int i = 0; i < 700; ++i) {
        // The first 450 leaves lie on the ground and are opaque; the other 250 drift through the
        // air, are slightly larger and see-through, and are painted later so that they pass in
        // front of the litter.
        const bool ground = i < 450;
        const double x = rng.uniform(-10, 610);
        const double y = ground ? rng.uniform(480, 610) : rng.uniform(-10, 560);
        const double len = ground ? rng.uniform(8, 16) : rng.uniform(10, 20);
        const Rgb c = jitter(rng, leafHue + rng.uniform(-25, 25), 5, 0.6, 1.0, 0.55, 1.0);
        leafPath(cr, x, y, len, len * 0.35, rng.uniform(0, 2 * M_PI));
        setColor(cr, c, ground ? 1.0 : 0.9);
        cairo_fill(cr);
    }
    for (int i = 0; i < 6; ++i) {  // mushrooms
        const double x = rng.uniform(20, 580), y = rng.uniform(540, 590), s = rng.uniform(10, 20);
        setColor(cr, hex(0xFFF8EE));
        cairo_rectangle(cr, x - s * 0.25, y - s, s * 0.5, s);
        cairo_fill(cr);
        setColor(cr, hex(0xE84A7F));
        // With y pointing down, the arc from pi to 2 pi is the upper half of the circle, and the
        // fill closes it with a straight line across the top of the stem.
        cairo_arc(cr, x, y - s, s, M_PI, 2 * M_PI);
        cairo_fill(cr);
        setColor(cr, hex(0xFFF8EE));
        for (int k = 0; k < 3; ++k) {
            // The middle spot sits 0.2 s lower than the outer two. The outer ones are 0.64 s from
            // the cap's centre with radius 0.14 s, so they stay inside the cap.
            circlePath(cr, x + (k - 1) * s * 0.5, y - s * 1.4 + (k % 2) * s * 0.2, s * 0.14);
            cairo_fill(cr);
        }
    }
}

}  // namespace assets::pic
