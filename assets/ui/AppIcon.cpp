#include "assets/ui/AppIcon.h"

#include "assets/art/PieceShape.h"
#include "assets/common/Paths.h"
#include "assets/ui/UiKit.h"

namespace assets::ui {

namespace {

using namespace palette;

constexpr double kDesign = 256;

// A piece with two knobs and two sockets, so it reads as a jigsaw piece even at 16 pixels.
const piece::Edges kIconPiece{{piece::kSocket, piece::kKnob, piece::kKnob, piece::kSocket}};

void piecePath(cairo_t* cr) {
    const auto outline = piece::outline(kIconPiece);
    cairo_move_to(cr, outline.front().x, outline.front().y);
    for (const auto& p : outline)
        cairo_line_to(cr, p.x, p.y);
    cairo_close_path(cr);
}

}  // namespace

const std::vector<int>& appIconSizes() {
    static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};
    return sizes;
}

std::string appIconPath(int size) {
    const std::string side = std::to_string(size);
    return "icons/hicolor/" + side + "x" + side + "/apps/" + kAppIconName + ".png";
}

void drawAppIcon(cairo_t* cr, double w, double h) {
    cairo_scale(cr, w / kDesign, h / kDesign);
    // The tile: the splash's warm gradient on a rounded square, a little shadow under it.
    auto tile = [](cairo_t* c) { roundedRectPath(c, 14, 10, 228, 228, 52); };
    dropShadow(cr, tile, 6, 0, 4, shadow);
    tile(cr);
    fillVertical(cr, 10, 238, sceneTop, sceneBottom);
    cairo_new_path(cr);

    // The piece, turned a little as if just picked up, light on the warm ground.
    const double frame = piece::frameWidth(kIconPiece);
    const double scale = 168 / frame;
    cairo_save(cr);
    cairo_translate(cr, 128, 128);
    cairo_rotate(cr, -0.14);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -frame / 2, -piece::frameHeight(kIconPiece) / 2.0);
    dropShadow(cr, piecePath, 10 / scale, 0, 8 / scale, withAlpha(ink, 0.4));
    piecePath(cr);
    fillVertical(cr, 0, frame, white, cloudDeep);
    piecePath(cr);
    cairo_set_line_width(cr, 10 / scale);
    setSource(cr, withAlpha(primaryDark, 0.55));
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace assets::ui
