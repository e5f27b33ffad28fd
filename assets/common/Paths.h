#pragma once

// Path shapes that both the picture styles and the UI art draw (appended to the current path).

#include <cairo.h>

namespace assets {

void circlePath(cairo_t* cr, double cx, double cy, double r);
// The corner radius is cut down to half the shorter side.
void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
// A star of `points` tips, the first pointing up, turned by angle (radians, clockwise).
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5,
              double angle = 0);

}  // namespace assets
