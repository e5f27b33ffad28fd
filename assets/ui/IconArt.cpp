/*
 * Builds the drawing callbacks for the layers around a picture: a shadow frame with a clear
 * middle, and a plate with rounded lower corners. Each factory copies its settings into the
 * callback, which gets the frame's size only when it draws.
 */
#include "assets/ui/IconArt.h"

namespace assets::ui {

DrawFn iconShadow(double pictureWidth, double cornerFraction) {
    return [=](cairo_t* cr, double w, double h) {
        const double x = (w - pictureWidth) / 2, y = (h - pictureWidth) / 2;
        const double r = pictureWidth * cornerFraction;
        auto square = [&](cairo_t* c) { roundedRectPath(c, x, y, pictureWidth, pictureWidth, r); };
        // Shadow everywhere but over the picture.
        cairo_push_group(cr);
        dropShadow(cr, square, pictureWidth * 0.035, 0, pictureWidth * 0.025, palette::shadow);
        square(cr);
        // CLEAR erases within the group only; without the group it would also wipe whatever the
        // target already held there.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
        // A light rim just inside the picture's edge, and a darker hairline outside it.
        const double rim = pictureWidth * 0.014;
        // A stroke straddles its path, so the inset of half a rim keeps it inside the edge: width
        // 172 gives a rim of 2.4 and an inset of 1.2.
        roundedRectPath(cr, x + rim / 2, y + rim / 2, pictureWidth - rim, pictureWidth - rim,
                    r - rim / 2);
        setSource(cr, withAlpha(palette::white, 0.75));
        cairo_set_line_width(cr, rim);
        cairo_stroke(cr);
        square(cr);
        setSource(cr, withAlpha(palette::ink, 0.25));
        cairo_set_line_width(cr, rim * 0.5);
        cairo_stroke(cr);
    };
}

DrawFn titlePlate(Rgba colour, double cornerRadius) {
    return [=](cairo_t* cr, double w, double h) {
        roundedBottomRect(cr, 0, 0, w, h, cornerRadius);
        fillVertical(cr, 0, h, lighten(colour, 0.08), colour);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, w, 3);
        setSource(cr, palette::primary);
        cairo_fill(cr);
    };
}

}  // namespace assets::ui
