/*
 * Turns drawing callbacks into finished cairo surfaces and supplies the fills, shadows and text
 * those callbacks use. render() creates the surface, scales its context so the callback works in
 * design units, runs it and hands the surface on. dropShadow() draws a shape into an A8 mask of
 * the same pixel size, blurs that mask and paints a colour through it. Drawing and measuring text
 * both go through setFont(), so a measured width matches what is drawn.
 */
#include "assets/ui/UiKit.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace assets::ui {

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

// One FreeType face for the whole run; the tool draws on one thread.
cairo_font_face_t* fontFace() {
    // The lambda runs on the first call only, so a run without text never opens the font. If it
    // throws, the static stays unset and the next call tries again.
    static cairo_font_face_t* face = [] {
        FT_Library library = nullptr;
        FT_Face ft = nullptr;
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFontPath, 0, &ft) != 0)
            throw std::runtime_error(std::string("cannot load the font ") + kFontPath);
        // cairo keeps using the FT_Face without owning it, so the face and its library must stay
        // open as long as this font face is used.
        return cairo_ft_font_face_create_for_ft_face(ft, 0);
    }();
    return face;
}

// One pass of a box blur of radius r along rows (step 1) or columns (step = stride) of an A8 image.
void boxPass(unsigned char* data, int count, int length, int step, int lineStep, int r) {
    // The results overwrite the row or column being read, so the sums need an untouched copy of
    // it.
    std::vector<int> line(static_cast<size_t>(length));
    const int window = 2 * r + 1;
    for (int l = 0; l < count; ++l) {
        unsigned char* base = data + static_cast<size_t>(l) * lineStep;
        for (int i = 0; i < length; ++i)
            line[i] = base[static_cast<size_t>(i) * step];
        // Samples outside the image count as zero but the divisor stays the full window, so
        // coverage fades at the borders. With r = 1 and values 0, 255, 255 the results are 85,
        // 170, 170.
        int sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += (i >= 0 && i < length) ? line[i] : 0;
        for (int i = 0; i < length; ++i) {
            base[static_cast<size_t>(i) * step] = static_cast<unsigned char>(sum / window);
            const int out = i - r, in = i + r + 1;
            if (out >= 0) sum -= line[out];
            if (in < length) sum += line[in];
        }
    }
}

// The radius is in device pixels, and the surface must be A8 because a step of 1 moves one byte. A
// radius of 8 gives r = 5, an 11-pixel window; tiny radii still blur with r = 1.
void blurA8(cairo_surface_t* s, double radius) {
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    // Three box passes come close to a Gaussian of the same radius.
    const int r = std::max(1, static_cast<int>(std::lround(radius / 1.7)));
    for (int pass = 0; pass < 3; ++pass) {
        // Rows are h lines one stride apart; columns are w lines one byte apart. Using the stride
        // keeps any row padding out of the blur.
        boxPass(data, h, w, 1, stride, r);
        boxPass(data, w, h, stride, 1, r);
    }
    cairo_surface_mark_dirty(s);
}

void setFont(cairo_t* cr, double size) {
    cairo_set_font_face(cr, fontFace());
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Without hinting, glyph shapes and advances scale evenly, so a text keeps its proportions at
    // every density.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

}  // namespace

// Linear in all four channels, alpha included. t is not clamped: 0 gives a, 1 gives b, and values
// outside that range extrapolate.
Rgba mix(Rgba a, Rgba b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

void setSource(cairo_t* cr, Rgba c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundedBottomRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps the two arcs from overlapping or rising above the top edge: 100 x 20 with r = 30 gets
    // a radius of 20.
    r = std::min({r, w / 2, h});
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + w, y);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void dropShadow(cairo_t* cr, const PathFn& shape, double blur, double dx, double dy, Rgba colour) {
    cairo_surface_t* target = cairo_get_target(cr);
    const int w = cairo_image_surface_get_width(target);
    const int h = cairo_image_surface_get_height(target);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);

    cairo_surface_t* alpha = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* a = cairo_create(alpha);
    // Copying the matrix puts the shape on the same pixels as in cr; translating afterwards keeps
    // dx and dy in design units.
    cairo_set_matrix(a, &m);
    cairo_translate(a, dx, dy);
    cairo_new_path(a);
    shape(a);
    cairo_set_source_rgba(a, 0, 0, 0, 1);
    cairo_fill(a);
    cairo_destroy(a);
    // The hypot is the length of one design unit in pixels, so a blur of 8 at scale 2 becomes 16
    // pixels.
    blurA8(alpha, blur * std::hypot(m.xx, m.yx));

    cairo_save(cr);
    // cairo_save() does not cover the path, so a path the caller had begun is lost; shadows have
    // to come before it.
    cairo_new_path(cr);
    cairo_identity_matrix(cr);
    setSource(cr, colour);
    cairo_mask_surface(cr, alpha, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(alpha);
}

void centredTextPath(cairo_t* cr, const std::string& text, double cx, double cy, double size) {
    setFont(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // The bearings shift the origin so that the ink box is centred: cx 100, width 40 and x_bearing
    // 2 start at 78, and the ink covers 80 to 120.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, text.c_str());
}

void centredText(cairo_t* cr, const std::string& text, double cx, double cy, double size,
                 Rgba colour) {
    cairo_new_path(cr);
    centredTextPath(cr, text, cx, cy, size);
    setSource(cr, colour);
    cairo_fill(cr);
}

double textWidth(cairo_t* cr, const std::string& text, double size) {
    setFont(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e.width;
}

int pixels(double units, double scale) {
    return std::max(1, static_cast<int>(std::lround(units * scale)));
}

cairo_surface_t* render(double w, double h, double scale, const DrawFn& draw) {
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels(w, scale), pixels(h, scale));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a surface");
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, scale, scale);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    draw(cr, w, h);
    // cairo errors stick to the context, so one check after draw() catches a failure in any
    // earlier call.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("drawing failed: ") +
                                 cairo_status_to_string(cairo_status(cr)));
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

}  // namespace assets::ui
