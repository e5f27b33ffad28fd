#pragma once

// One drawing function per picture style; each paints the whole 600 x 600 unit square.

#include <cairo.h>

#include "assets/art/PictureKit.h"

namespace assets::pic {

void drawLandscape(cairo_t* cr, Rng& rng);
void drawFlowers(cairo_t* cr, Rng& rng);
void drawOcean(cairo_t* cr, Rng& rng);
void drawAutumn(cairo_t* cr, Rng& rng);
void drawCityscape(cairo_t* cr, Rng& rng);
void drawSpace(cairo_t* cr, Rng& rng);
void drawMosaic(cairo_t* cr, Rng& rng);
void drawAbstract(cairo_t* cr, Rng& rng);
void drawSweets(cairo_t* cr, Rng& rng);
void drawAnimals(cairo_t* cr, Rng& rng);

}  // namespace assets::pic
