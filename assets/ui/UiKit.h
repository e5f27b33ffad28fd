#pragma once

// Drawing kit of the UI art: the shared palette, rounded paths, gradients, soft shadows and text in
// the bundled rounded font. Every frame is drawn in design units (y down, as cairo has it) on a
// surface scaled to the density being generated.

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

#include "assets/common/Paths.h"

namespace assets::ui {

struct Rgba {
    double r, g, b, a = 1.0;
};

constexpr Rgba hex(uint32_t rgb, double alpha = 1.0) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha};
}

namespace palette {
inline constexpr Rgba primary = hex(0xFF7A45);
inline constexpr Rgba primaryDark = hex(0xE0572A);
inline constexpr Rgba accent = hex(0x2EC4B6);
inline constexpr Rgba accentDark = hex(0x1F9E93);
inline constexpr Rgba sun = hex(0xFFC93C);
inline constexpr Rgba sunDark = hex(0xE8A317);
inline constexpr Rgba berry = hex(0xE84A7F);
inline constexpr Rgba berryDark = hex(0xC43366);
inline constexpr Rgba ink = hex(0x3D3551);
inline constexpr Rgba inkSoft = hex(0x6E6880);
inline constexpr Rgba cloud = hex(0xFFF8EE);
inline constexpr Rgba cloudDeep = hex(0xF6E7D6);
inline constexpr Rgba sky = hex(0x8ED1FC);
inline constexpr Rgba skyDark = hex(0x3F8FD8);
inline constexpr Rgba white = hex(0xFFFFFF);
inline constexpr Rgba shadow = hex(0x3D3551, 0.35);
inline constexpr Rgba sceneTop = hex(0xFFB88C);
inline constexpr Rgba sceneBottom = hex(0xFF7A9A);
}  // namespace palette

Rgba mix(Rgba a, Rgba b, double t);
inline Rgba lighten(Rgba c, double t) {
    return mix(c, palette::white, t);
}
inline Rgba darken(Rgba c, double t) {
    return mix(c, {0, 0, 0, c.a}, t);
}
inline Rgba withAlpha(Rgba c, double a) {
    return {c.r, c.g, c.b, a};
}

void setSource(cairo_t* cr, Rgba c);

// Paths (appended to the current path); circlePath, roundedRectPath and starPath are shared.
// Rounded only at the two bottom corners (title plates under a rounded picture).
void roundedBottomRect(cairo_t* cr, double x, double y, double w, double h, double r);

// Fills the current path with a vertical gradient between y0 (top colour) and y1; keeps the path.
void fillVertical(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom);

using PathFn = std::function<void(cairo_t*)>;

// A blurred copy of the shape under the current drawing: blur is the radius in design units, the
// offset moves it (down is +dy). Works on the whole target surface of cr.
void dropShadow(cairo_t* cr, const PathFn& shape, double blur, double dx, double dy, Rgba colour);

// A glow around a shape: like dropShadow without offset, for highlights.
inline void glow(cairo_t* cr, const PathFn& shape, double blur, Rgba colour) {
    dropShadow(cr, shape, blur, 0, 0, colour);
}

// Text in Comfortaa Bold, centred on (cx, cy) by its ink extents.
void centredText(cairo_t* cr, const std::string& text, double cx, double cy, double size,
                 Rgba colour);
// The text's outline as the current path (for outlined or shadowed titles).
void centredTextPath(cairo_t* cr, const std::string& text, double cx, double cy, double size);
// Width of the text's ink at the given size.
double textWidth(cairo_t* cr, const std::string& text, double size);

using DrawFn = std::function<void(cairo_t* cr, double w, double h)>;

// A new ARGB32 surface of round(w x scale) by round(h x scale) pixels with draw() run in design
// units. The caller owns the surface.
cairo_surface_t* render(double w, double h, double scale, const DrawFn& draw);

// Pixel size of a design length at a scale, the same rounding render() uses.
int pixels(double units, double scale);

}  // namespace assets::ui
