#pragma once

// Drawing helpers shared by the picture styles: a portable seeded random generator, colours and a
// few shapes. Every style draws in a 600 x 600 unit square; drawPicture scales it to the target.

#include <cairo.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "assets/common/Paths.h"

namespace assets::pic {

constexpr double kUnits = 600.0;

// splitmix64: same sequence on every platform and standard library, unlike std distributions.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t next();
    double uniform(double lo = 0.0, double hi = 1.0);
    int range(int lo, int hi);  // inclusive
    bool chance(double p) { return uniform() < p; }

  private:
    uint64_t state_;
};

struct Rgb {
    double r, g, b;
};

Rgb hex(uint32_t rgb);
Rgb hsv(double hueDegrees, double saturation, double value);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighten(Rgb c, double t);  // towards white
Rgb darken(Rgb c, double t);   // towards black
// A random colour whose hue stays near `hue` (degrees), for families of related colours.
Rgb jitter(Rng& rng, double hue, double hueSpread, double s0, double s1, double v0, double v1);

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

using Stops = std::vector<std::pair<double, Rgb>>;
// Fills the rectangle with a vertical linear gradient from y0 to y1.
void verticalGradient(cairo_t* cr, double x, double y, double w, double h, const Stops& stops);
// A radial glow: colour at the centre fading to transparent at radius r.
void glow(cairo_t* cr, double x, double y, double r, Rgb c, double alpha);

// Light from the side of lightX fading to shade on the other side, over the band y0..y1.
void sideLight(cairo_t* cr, double lightX, double y0, double y1, double alpha);

// circlePath, roundedRectPath and starPath come from the shared paths.
using assets::circlePath;
using assets::roundedRectPath;
using assets::starPath;
void ellipsePath(cairo_t* cr, double x, double y, double rx, double ry, double angle);
// A closed smooth blob around (x, y): radius r, each of `lobes` points moved by up to wobble x r.
void blobPath(cairo_t* cr, Rng& rng, double x, double y, double r, double wobble, int lobes = 9);
// A pointed leaf along `angle`, length len and half width wid, with its base at (x, y).
void leafPath(cairo_t* cr, double x, double y, double len, double wid, double angle);

// A random ridge line across the picture (sum of sines with random phases) as a filled path that
// closes along the bottom edge.
void ridgePath(cairo_t* cr, Rng& rng, double baseY, double amplitude, double roughness);

// A puffy cloud of overlapping circles, about w wide, centred at (x, y).
void cloud(cairo_t* cr, Rng& rng, double x, double y, double w, Rgb tint, double alpha = 1.0);
// Small clouds spread evenly over the band y0..y1.
void skyClouds(cairo_t* cr, Rng& rng, double y0, double y1, Rgb tint, double alpha);

// Per-pixel film grain (+-amount on every channel), so no region of a picture is perfectly flat.
void addGrain(cairo_surface_t* surface, uint64_t seed, int amount);

// Stretches the picture's levels so that its darkest and lightest percent reach black and white,
// and moves every colour away from its grey by `saturation` (1: unchanged): strong contrast
// whatever the palette came out as.
void stretchContrast(cairo_surface_t* surface, double saturation);

// Turns every colour's hue by `degrees`, keeping its lightness: one drawing, many colourings.
void rotateHue(cairo_surface_t* surface, double degrees);

// Scattered tiny translucent marks in random colours of the given hue range over the whole area.
void sprinkle(cairo_t* cr, Rng& rng, int count, double r0, double r1, double hue, double spread,
              double alpha);

}  // namespace assets::pic
