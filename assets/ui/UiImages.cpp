#include <cmath>
#include <cstdint>

#include "assets/ui/AppIcon.h"
#include "assets/ui/IconArt.h"
#include "assets/ui/Icons.h"
#include "assets/ui/UiFrames.h"
#include "assets/ui/Widgets.h"

namespace assets::ui {

namespace {

using namespace palette;

// The dialog box is also stretched as a nine-slice (568 x 632), so its edges stay uniform.
void dialogBox(cairo_t* cr, double w, double h) {
    const double x = 10, y = 8, bw = w - 20, bh = h - 22, r = 40;
    auto body = [&](cairo_t* c) { roundedRectPath(c, x, y, bw, bh, r); };
    dropShadow(cr, body, 8, 0, 5, shadow);
    body(cr);
    setSource(cr, cloud);
    cairo_fill(cr);
    roundedRectPath(cr, x + 5, y + 5, bw - 10, bh - 10, r - 5);
    setSource(cr, hex(0xFFE3C9));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// The card that holds the whole picture (590 units, placed 20 from the left and 29 from the
// bottom), in the preview and on the completion screen.
void previewCard(cairo_t* cr, double w, double h) {
    const double px = 20, py = h - 29 - 590;
    const double x = px - 12, y = py - 12, cw = 590 + 24, ch = 590 + 24;
    auto card = [&](cairo_t* c) { roundedRectPath(c, x, y, cw, ch, 26); };
    (void)w;
    dropShadow(cr, card, 7, 0, 5, withAlpha(hex(0x000000), 0.45));
    card(cr);
    fillVertical(cr, y, y + ch, white, cloud);
    cairo_new_path(cr);
    roundedRectPath(cr, px - 2, py - 2, 594, 594, 8);
    setSource(cr, cloudDeep);
    cairo_fill(cr);
}

// Small deterministic generator for scattered decoration.
struct Lcg {
    uint32_t s;
    double next() {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / 16777216.0;
    }
};

void featuredStrip(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, h, sceneTop, sceneBottom);
    cairo_new_path(cr);
    Lcg rng{7};
    for (int i = 0; i < 14; ++i) {
        const double x = rng.next() * w, y = rng.next() * h, r = 18 + rng.next() * 46;
        circlePath(cr, x, y, r);
        setSource(cr, withAlpha(white, 0.06 + rng.next() * 0.08));
        cairo_fill(cr);
    }
    for (int i = 0; i < 22; ++i) {
        const double x = rng.next() * w, y = rng.next() * h, r = 3 + rng.next() * 5;
        starPath(cr, x, y, r, r * 0.45);
        setSource(cr, withAlpha(i % 3 == 0 ? sun : white, 0.55));
        cairo_fill(cr);
    }
    // A gentle wave along the foot and a light line at the top edge.
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, h - 34);
    cairo_curve_to(cr, w * 0.3, h - 58, w * 0.6, h - 12, w, h - 40);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    setSource(cr, withAlpha(white, 0.16));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, w, 3);
    setSource(cr, withAlpha(white, 0.5));
    cairo_fill(cr);
}

// A soft white dot with a four-point sparkle; the particle colours tint it.
void sparkle(cairo_t* cr, double w, double h) {
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.35, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    starPath(cr, w / 2, h / 2, w / 2, w * 0.08, 4);
    setSource(cr, white);
    cairo_fill(cr);
}

std::vector<ImageSpec> buildImages() {
    const auto png = ImageFormat::Png, webp = ImageFormat::Webp;
    std::vector<ImageSpec> images = {
        {"dialog_box.png", true, 560, 720, png, dialogBox},
        {"preview_drop_shadow.png", true, 630, 640, png, previewCard},
        // The big icons and rounded puzzle sprites: a 258-unit picture on a 315-unit canvas.
        {"icon_drop_shadow.png", true, 315, 315, png, iconShadow(258, kBigIconCorner)},
        {"featured_bg.webp", true, 640, 290, webp, featuredStrip},
        {"animations/star_particle.png", false, 32, 32, png, sparkle},
    };
    for (int size : appIconSizes())
        images.push_back({appIconPath(size), false, double(size), double(size), png, drawAppIcon});
    return images;
}

}  // namespace

const std::vector<ImageSpec>& imageTable() {
    static const std::vector<ImageSpec> table = buildImages();
    return table;
}

}  // namespace assets::ui
