#pragma once

// Drawings of the one-off frames (logos, the splash brain, bars, sliders, switches, badges); the
// frame table in UiFrames.cpp names them and gives their sizes.

#include <cairo.h>

#include "assets/ui/Icons.h"
#include "assets/ui/UiKit.h"

namespace assets::ui {

void logo(cairo_t* cr, double w, double h);       // "Mivo Jigsaw" for the dark top bar
void makerLogo(cairo_t* cr, double w, double h);  // the maker's name on the splash
void brain(cairo_t* cr, double w, double h);      // splash brain that carries the gears
DrawFn gearOf(Rgba fill, Rgba outline);
void splashBarFrame(cairo_t* cr, double w, double h);
void bottomBar(cairo_t* cr, double w, double h);
void trayHole(cairo_t* cr, double w, double h);  // stencil of the help page's tray hole
void sliderRuler(cairo_t* cr, double w, double h);
void sliderThumb(cairo_t* cr, double w, double h);
void sliderPopup(cairo_t* cr, double w, double h);
void radio(cairo_t* cr, double w, double h, bool selected);
void rotationSwitch(cairo_t* cr, double w, double h, bool on);
DrawFn photoTile(Glyph g, Rgba colour);               // own-photo dialog buttons
DrawFn glyphOnly(Glyph g, Rgba colour, double size);  // a glyph with a soft shadow
void lockBadge(cairo_t* cr, double w, double h);
void deleteBadge(cairo_t* cr, double w, double h);

}  // namespace assets::ui
