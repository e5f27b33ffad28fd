#pragma once

// One drawing function per picture style; each paints the whole 600 x 600 unit square.

#include <cairo.h>

#include <cstdint>

#include "assets/art/PictureKit.h"

namespace assets::pic {

// `variant` (the picture's seed) picks the time of day and the season, so that siblings differ.
void drawLandscape(cairo_t* cr, Rng& rng, uint32_t variant);
void drawFlowers(cairo_t* cr, Rng& rng);
void drawOcean(cairo_t* cr, Rng& rng);
// `variant` picks the light and the colour of the leaves.
void drawAutumn(cairo_t* cr, Rng& rng, uint32_t variant);
void drawCityscape(cairo_t* cr, Rng& rng);
void drawSpace(cairo_t* cr, Rng& rng);
void drawMosaic(cairo_t* cr, Rng& rng);
void drawAbstract(cairo_t* cr, Rng& rng);
void drawSweets(cairo_t* cr, Rng& rng);
void drawAnimals(cairo_t* cr, Rng& rng);

}  // namespace assets::pic
