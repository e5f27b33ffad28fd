/*
 * Packs images from left to right into rows and rows into pages, and writes each page as a
 * numbered PNG. writeContactPages only works out positions and collects them in a list; its flush
 * step hands the list to writePage for drawing and then empties it. The list points at the
 * caller's items, so these and their images must stay alive until the call returns.
 */
#include "assets/ui/ContactSheet.h"

#include <algorithm>

#include "assets/common/AssetIO.h"
#include "assets/ui/UiKit.h"

namespace assets::ui {

namespace {

constexpr int kPageWidth = 1400;
constexpr int kMaxPageHeight = 1800;
constexpr int kMargin = 16;
constexpr int kLabel = 22;
constexpr int kMaxCell = 660;  // larger images are shown reduced

// Position and size are in page pixels after scaling; the label sits below h.
struct Placed {
    const ContactItem* item;
    int x, y, w, h;
    double scale;
};

void checker(cairo_t* cr, int x, int y, int w, int h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    setSource(cr, hex(0xA7A7B2));
    cairo_paint(cr);
    setSource(cr, hex(0xBDBDC6));
    // Every second row starts 12 pixels further right, which makes the squares alternate. The clip
    // trims those that overrun the edges.
    for (int yy = y; yy < y + h; yy += 12)
        for (int xx = x + ((yy - y) / 12 % 2) * 12; xx < x + w; xx += 24)
            cairo_rectangle(cr, xx, yy, 12, 12);
    cairo_fill(cr);
    cairo_restore(cr);
}

void writePage(const std::string& path, const std::vector<Placed>& placed, int height) {
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPageWidth, height);
    cairo_t* cr = cairo_create(page);
    setSource(cr, palette::cloud);
    cairo_paint(cr);
    for (const Placed& p : placed) {
        checker(cr, p.x, p.y, p.w, p.h);
        cairo_save(cr);
        // Moving before scaling keeps p.x and p.y in page pixels; the other way round they would
        // shrink with the image.
        cairo_translate(cr, p.x, p.y);
        cairo_scale(cr, p.scale, p.scale);
        cairo_set_source_surface(cr, p.item->image, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        const int iw = cairo_image_surface_get_width(p.item->image);
        const int ih = cairo_image_surface_get_height(p.item->image);
        const std::string label =
            p.item->name + "  " + std::to_string(iw) + "x" + std::to_string(ih);
        const double size = 12;
        const double tw = textWidth(cr, label, size);
        // Centring on the wider of image and text keeps a long label from spilling to the left: an
        // 80-pixel label under a 24-pixel image starts at the image's left edge.
        centredText(cr, label, p.x + std::max<double>(p.w, tw) / 2, p.y + p.h + 11, size,
                    palette::ink);
    }
    cairo_destroy(cr);
    writePng(page, path);
    cairo_surface_destroy(page);
}

}  // namespace

int writeContactPages(const std::string& dir, const std::string& prefix,
                      const std::vector<ContactItem>& items) {
    int pageCount = 0;
    std::vector<Placed> placed;
    int x = kMargin, y = kMargin, rowHeight = 0;
    auto flush = [&](int height) {
        // With no items, no page is written and the count stays 0.
        if (placed.empty()) return;
        writePage(dir + "/" + prefix + "-" + std::to_string(++pageCount) + ".png", placed, height);
        placed.clear();
    };
    for (const ContactItem& item : items) {
        const int iw = cairo_image_surface_get_width(item.image);
        const int ih = cairo_image_surface_get_height(item.image);
        // Only ever reduces: 1320x660 gets 0.5 and becomes 660x330. The minimum of 1 below keeps
        // very thin images from vanishing.
        const double scale = std::min(1.0, static_cast<double>(kMaxCell) / std::max(iw, ih));
        const int w = std::max(1, static_cast<int>(iw * scale));
        const int h = std::max(1, static_cast<int>(ih * scale));
        // Estimates the label width without a cairo context: a 10-character name reserves 140
        // pixels, with 60 of them for the size text.
        const int cellW = std::max(w, static_cast<int>(item.name.size() * 8 + 60));
        if (x + cellW + kMargin > kPageWidth) {
            x = kMargin;
            y += rowHeight;
            rowHeight = 0;
        }
        // An empty page accepts the item whatever its height, so no blank page is written.
        if (y + h + kLabel + kMargin > kMaxPageHeight && !placed.empty()) {
            flush(y + rowHeight + kMargin);
            x = kMargin;
            y = kMargin;
            rowHeight = 0;
        }
        placed.push_back({&item, x, y, w, h, scale});
        x += cellW + kMargin;
        rowHeight = std::max(rowHeight, h + kLabel + kMargin);
    }
    flush(y + rowHeight + kMargin);
    return pageCount;
}

}  // namespace assets::ui
