/*
 * Appends closed shapes to the current cairo path without painting them; each begins a new
 * subpath, so no line is drawn from wherever the path last ended.
 */
#include "assets/common/Paths.h"

#include <algorithm>
#include <cmath>

namespace assets {

void circlePath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    // Each further cairo_arc joins its start to the previous arc's end with a straight line, which
    // draws the sides.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double angle) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        // Vertices alternate between the radii in steps of pi / points: 5 points give 10 vertices,
        // 36 degrees apart, and -pi / 2 puts the first straight up because y grows downwards.
        const double a = angle - M_PI / 2 + M_PI * i / points;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

}  // namespace assets
