#pragma once

// The recurring shapes of the UI art, each filling a frame of w x h design units: pill buttons,
// round icon buttons, menu tiles, badges, stars, bars and switches.

#include <cairo.h>

#include "assets/ui/Icons.h"
#include "assets/ui/UiKit.h"

namespace assets::ui {

// A rounded pill with a darker lip below, a light top gradient and a soft shadow.
void pillButton(cairo_t* cr, double w, double h, Rgba base, Rgba lip);

// A round button carrying a glyph; ringColour draws a thin outer ring when its alpha is above 0.
void roundButton(cairo_t* cr, double w, double h, Rgba base, Glyph glyph, Rgba glyphColour,
                 double glyphSize = 0.5, Rgba ringColour = {0, 0, 0, 0});

// A rounded-square icon button (slide-menu rows, tools).
void squareButton(cairo_t* cr, double w, double h, Rgba base, Glyph glyph, Rgba glyphColour);

// A menu tile: coloured picture area with a big glyph above a light band where the game writes
// the label.
void menuTile(cairo_t* cr, double w, double h, Rgba top, Glyph glyph, double bandHeight);

// A round badge with a white rim.
void badge(cairo_t* cr, double w, double h, Rgba fill);

// A five-pointed star with an outline and a gloss.
void star(cairo_t* cr, double w, double h, Rgba fill, Rgba outline);

// A horizontal bar filling the frame; inset > 0 sinks it (tracks), otherwise it is raised (fills).
void bar(cairo_t* cr, double w, double h, Rgba top, Rgba bottom, bool sunken);

// A glowing ring of highlight colour around the frame's centre.
void highlightRing(cairo_t* cr, double w, double h, double radius, Rgba colour);

// A curved help arrow from (x0, y0) to the tip at (x1, y1), bending through (cx, cy).
void curvedArrow(cairo_t* cr, double x0, double y0, double cx, double cy, double x1, double y1,
                 Rgba colour, double width);

}  // namespace assets::ui
