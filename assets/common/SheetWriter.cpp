/*
 * Collects named images, lays them out on horizontal shelves in one sheet, and writes the texture
 * followed by the property list that gives each frame's rectangle. Surfaces belong to the writer
 * from add until write has finished; write then empties the list, so the writer can start another
 * sheet and the destructor frees just what was not written.
 */
#include "assets/common/SheetWriter.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "assets/common/AssetIO.h"
#include "assets/common/PlistText.h"

namespace assets {

void SheetWriter::add(const std::string& frameName, cairo_surface_t* image) {
    // The check comes before the store, so when a duplicate throws, the surface still belongs to
    // the caller.
    for (const auto& e : entries_)
        if (e.name == frameName) throw std::runtime_error("duplicate frame " + frameName);
    entries_.push_back({frameName, image});
}

SheetWriter::~SheetWriter() {
    for (auto& e : entries_) cairo_surface_destroy(e.image);
}

void SheetWriter::write(const std::string& basePath) {
    constexpr int kPad = 2;
    auto width = [](const Entry& e) { return cairo_image_surface_get_width(e.image); };
    auto height = [](const Entry& e) { return cairo_image_surface_get_height(e.image); };

    // Tallest first onto shelves of a width chosen from the total area.
    std::vector<Entry*> order;
    long area = 0;
    int widest = 1;
    for (auto& e : entries_) {
        order.push_back(&e);
        area += static_cast<long>(width(e) + kPad) * (height(e) + kPad);
        widest = std::max(widest, width(e) + kPad);
    }
    // Stable sorting keeps frames of equal height in the order they were added, so the same input
    // gives the same layout.
    std::stable_sort(order.begin(), order.end(),
                     [&](Entry* a, Entry* b) { return height(*a) > height(*b); });
    // Ten 98 x 98 frames pad to 100 x 100, an area of 100000; with 15% spare that is 115000, and
    // 64 doubles to 512, the first width whose square covers it. Five fit on a shelf, so the
    // height is 200.
    int sheetW = 64;
    while (static_cast<long>(sheetW) * sheetW < area * 1.15 || sheetW < widest) sheetW *= 2;

    int x = 0, y = 0, shelf = 0;
    for (Entry* e : order) {
        // sheetW is at least the widest padded frame, so a frame that opens a new shelf fits on
        // it.
        if (x + width(*e) + kPad > sheetW) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        e->x = x;
        e->y = y;
        x += width(*e) + kPad;
        shelf = std::max(shelf, height(*e) + kPad);
    }
    const int sheetH = std::max(1, y + shelf);

    cairo_surface_t* sheet = newSurface(sheetW, sheetH);
    cairo_t* cr = cairo_create(sheet);
    for (const auto& e : entries_) {
        cairo_set_source_surface(cr, e.image, e.x, e.y);
        cairo_paint(cr);
    }
    cairo_destroy(cr);

    const std::string texName = std::filesystem::path(basePath).filename().string() + ".png";
    writePng(sheet, basePath + ".png");
    cairo_surface_destroy(sheet);

    std::string xml = std::string(kPlistPrologue) + "<dict>\n  <key>frames</key>\n  <dict>\n";
    // Frames are listed in the order they were added, not in packing order.
    for (const auto& e : entries_) {
        const std::string w = std::to_string(width(e)), h = std::to_string(height(e));
        xml += "    <key>" + xmlEscape(e.name) + "</key>\n    <dict>\n";
        xml += "      <key>frame</key><string>{{" + std::to_string(e.x) + "," +
               std::to_string(e.y) + "},{" + w + "," + h + "}}</string>\n";
        xml += "      <key>offset</key><string>{0,0}</string>\n";
        xml += "      <key>rotated</key><false/>\n";
        xml += "      <key>sourceSize</key><string>{" + w + "," + h + "}</string>\n";
        xml += "    </dict>\n";
    }
    xml += "  </dict>\n  <key>metadata</key>\n  <dict>\n";
    xml += "    <key>textureFileName</key><string>" + xmlEscape(texName) + "</string>\n";
    xml += "    <key>size</key><string>{" + std::to_string(sheetW) + "," + std::to_string(sheetH) +
           "}</string>\n";
    xml += "  </dict>\n</dict>\n</plist>\n";
    writeFile(basePath + ".plist", xml);

    for (auto& e : entries_) cairo_surface_destroy(e.image);
    entries_.clear();
}

}  // namespace assets
