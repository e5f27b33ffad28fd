#include "assets/art/PieceArt.h"

#include <array>
#include <thread>
#include <vector>

#include "assets/art/PictureGen.h"
#include "assets/common/AssetIO.h"
#include "assets/common/SheetWriter.h"

namespace assets::piece {

namespace {

constexpr int kSheets = 4;

void tracePiece(cairo_t* cr, const Edges& edges, double dx = 0, double dy = 0) {
    const auto pts = outline(edges);
    cairo_new_path(cr);
    cairo_move_to(cr, pts[0].x + dx, pts[0].y + dy);
    for (size_t i = 1; i < pts.size(); ++i)
        cairo_line_to(cr, pts[i].x + dx, pts[i].y + dy);
    cairo_close_path(cr);
}

// Paints the part of the piece that the piece moved by (dx, dy) does not cover: a rim along the
// edges that face away from the shift.
void rim(cairo_t* cr, const Edges& edges, double dx, double dy, double r, double g, double b,
         double alpha) {
    cairo_push_group(cr);
    tracePiece(cr, edges);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    tracePiece(cr, edges, dx, dy);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

}  // namespace

cairo_surface_t* drawMask(const Edges& edges) {
    cairo_surface_t* s = newSurface(frameWidth(edges), frameHeight(edges));
    cairo_t* cr = cairo_create(s);
    tracePiece(cr, edges);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    return s;
}

cairo_surface_t* drawStroke(const Edges& edges) {
    cairo_surface_t* s = newSurface(frameWidth(edges), frameHeight(edges));
    cairo_t* cr = cairo_create(s);
    tracePiece(cr, edges);
    cairo_clip(cr);
    // Soft bevel in a few steps, so it fades towards the inside.
    for (double d : {3.0, 6.0, 10.0, 15.0}) {
        rim(cr, edges, d, d, 1, 1, 1, 0.13);                // light on the top-left
        rim(cr, edges, -d, -d, 0.239, 0.208, 0.318, 0.10);  // shade on the bottom-right
    }
    // The dark line right along the cut, in two widths for a crisp core and a soft edge.
    tracePiece(cr, edges);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, 0.239, 0.208, 0.318, 0.25);
    cairo_set_line_width(cr, 14);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgba(cr, 0.239, 0.208, 0.318, 0.6);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return s;
}

int sheetOf(const Edges& edges) {
    const int index = ((edges.e[0] * 3 + edges.e[1]) * 3 + edges.e[2]) * 3 + edges.e[3];
    return index * kSheets / 81 + 1;
}

void writePieceSheets(const std::string& root) {
    const auto combos = allCombinations();
    // One worker per sheet: the masks are cheap, the strokes a little less so.
    std::vector<std::thread> workers;
    for (int sheet = 1; sheet <= kSheets; ++sheet) {
        workers.emplace_back([&combos, &root, sheet] {
            SheetWriter masks, strokes;
            for (const auto& e : combos) {
                if (sheetOf(e) != sheet) continue;
                masks.add(digits(e) + ".png", drawMask(e));
                strokes.add("s_" + digits(e) + ".png", drawStroke(e));
            }
            masks.write(root + "/common/pieces" + std::to_string(sheet));
            strokes.write(root + "/common/strokes" + std::to_string(sheet));
        });
    }
    for (auto& w : workers)
        w.join();
}

void writePieceContactSheet(const std::string& path) {
    // A 3 x 3 puzzle cut from a picture: first exploded, then assembled, to check fit and look.
    constexpr int kN = 3;
    const std::array<std::array<int, kN>, kN> right = {{{2, 1, 0}, {1, 2, 0}, {2, 2, 0}}};
    const std::array<std::array<int, kN>, kN> bottom = {{{1, 2, 1}, {2, 1, 2}, {0, 0, 0}}};
    const int pictureSize = kN * kBody;
    cairo_surface_t* picture = drawPicture(PictureStyle::Landscape, 7, pictureSize);
    const int gap = 70, margin = kStrip + 20;
    const int explodedW = kN * (kBody + gap) + 2 * margin;
    const int pageW = explodedW + pictureSize + 2 * margin;
    const int pageH = explodedW;
    cairo_surface_t* page = newSurface(pageW, pageH);
    cairo_t* cr = cairo_create(page);
    cairo_set_source_rgb(cr, 0.93, 0.87, 0.78);
    cairo_paint(cr);
    for (int layout = 0; layout < 2; ++layout) {
        for (int r = 0; r < kN; ++r) {
            for (int c = 0; c < kN; ++c) {
                Edges e;
                e.e[kLeft] = c == 0 ? kFlat : (right[r][c - 1] == kSocket ? kKnob : kSocket);
                e.e[kTop] = r == 0 ? kFlat : (bottom[r - 1][c] == kSocket ? kKnob : kSocket);
                e.e[kRight] = right[r][c];
                e.e[kBottom] = bottom[r][c];
                const Point o = bodyOrigin(e);
                const double cellX = c * kBody - o.x, cellY = r * kBody - o.y;
                const double px = layout == 0 ? margin + c * (kBody + gap) - o.x
                                              : explodedW + margin + c * kBody - o.x;
                const double py =
                    layout == 0 ? margin + r * (kBody + gap) - o.y : margin + r * kBody - o.y;
                // Compose as the game does: mask, picture where the mask is, stroke over it.
                cairo_surface_t* cut = drawMask(e);
                cairo_t* pc = cairo_create(cut);
                cairo_set_operator(pc, CAIRO_OPERATOR_IN);
                cairo_set_source_surface(pc, picture, -cellX, -cellY);
                cairo_paint(pc);
                cairo_set_operator(pc, CAIRO_OPERATOR_OVER);
                cairo_surface_t* stroke = drawStroke(e);
                cairo_set_source_surface(pc, stroke, 0, 0);
                cairo_paint(pc);
                cairo_surface_destroy(stroke);
                cairo_destroy(pc);
                cairo_set_source_surface(cr, cut, px, py);
                cairo_paint(cr);
                cairo_surface_destroy(cut);
            }
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(picture);
    writePng(page, path);
    cairo_surface_destroy(page);
}

}  // namespace assets::piece
