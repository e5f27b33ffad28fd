/*
 * Sizes one page for the whole grid, paints each borrowed image and its label into a cell, and
 * saves the page as PNG, leaving the images for the caller to free.
 */
#include "assets/art/ContactSheet.h"

#include <algorithm>

#include "assets/common/AssetIO.h"

namespace assets {

void writeContactSheet(const std::string& path, const std::vector<ContactItem>& items, int columns,
                       int cell) {
    // Without items or columns no file is written; the test also protects the divisions by columns
    // below.
    if (items.empty() || columns <= 0) return;
    constexpr int kPad = 12, kLabel = 18;
    // Rounds up, so a part-filled last row gets its space: 11 items in 4 columns take 3 rows.
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    const int pageW = columns * (cell + kPad) + kPad;
    const int pageH = rows * (cell + kPad + kLabel) + kPad;
    cairo_surface_t* page = newSurface(pageW, pageH);
    cairo_t* cr = cairo_create(page);
    cairo_set_source_rgb(cr, 1.0, 0.973, 0.933);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    for (size_t i = 0; i < items.size(); ++i) {
        const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        const double x = kPad + col * (cell + kPad), y = kPad + row * (cell + kPad + kLabel);
        const double w = cairo_image_surface_get_width(items[i].image);
        const double h = cairo_image_surface_get_height(items[i].image);
        // The smaller ratio makes both sides fit and also enlarges small images. A 150 x 300 image
        // in a 300 cell keeps scale 1 and moves 75 to the right.
        const double s = std::min(cell / w, cell / h);
        cairo_save(cr);
        cairo_translate(cr, x + (cell - w * s) / 2, y + (cell - h * s) / 2);
        cairo_scale(cr, s, s);
        cairo_set_source_surface(cr, items[i].image, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.239, 0.208, 0.318);
        cairo_move_to(cr, x, y + cell + 14);
        cairo_show_text(cr, items[i].label.c_str());
    }
    cairo_destroy(cr);
    writePng(page, path);
    cairo_surface_destroy(page);
}

}  // namespace assets
