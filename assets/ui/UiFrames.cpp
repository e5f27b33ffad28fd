#include "assets/ui/UiFrames.h"

#include <cmath>

#include "assets/ui/IconArt.h"
#include "assets/ui/Icons.h"
#include "assets/ui/Widgets.h"

namespace assets::ui {

namespace {

using namespace palette;

// Sizes in design units, next to the places the game puts them.
constexpr double kHeaderButton = 72;  // back / menu on the 120-unit top bar
constexpr double kToolButton = 78;    // edge-pieces and preview buttons on the bottom bar
constexpr double kMenuIcon = 96;      // items of the in-game menu box
constexpr double kLobbyTile = 186;    // lobby items, 206.5 x 202 apart
constexpr double kLobbyBand = 58;     // light band at the tile's foot for the label
constexpr double kRowIcon = 52;       // slide-menu rows, 80 (or 70) apart
constexpr double kStar = 50;          // difficulty stars, 53 apart
constexpr double kIconStar = 26;      // stars on the icons' plate, 28 apart

FrameSpec frame(std::string name, unsigned sheet, double w, double h, DrawFn draw) {
    return {std::move(name), sheet, w, h, std::move(draw)};
}

DrawFn pill(Rgba base, Rgba lip) {
    return [=](cairo_t* cr, double w, double h) { pillButton(cr, w, h, base, lip); };
}

DrawFn round(Rgba base, Glyph g, Rgba glyph, double glyphSize = 0.5, Rgba ring = {0, 0, 0, 0}) {
    return [=](cairo_t* cr, double w, double h) {
        roundButton(cr, w, h, base, g, glyph, glyphSize, ring);
    };
}

DrawFn tile(Rgba top, Glyph g) {
    return [=](cairo_t* cr, double w, double h) { menuTile(cr, w, h, top, g, kLobbyBand); };
}

DrawFn rowIcon(Rgba base, Glyph g) {
    return [=](cairo_t* cr, double w, double h) { squareButton(cr, w, h, base, g, white); };
}

DrawFn starOf(Rgba fill, Rgba outline) {
    return [=](cairo_t* cr, double w, double h) { star(cr, w, h, fill, outline); };
}

DrawFn barOf(Rgba top, Rgba bottom, bool sunken) {
    return [=](cairo_t* cr, double w, double h) { bar(cr, w, h, top, bottom, sunken); };
}

// A highlighted copy of a tool button for the help pages.
DrawFn exposed(Glyph g, Rgba glyph) {
    return [=](cairo_t* cr, double w, double h) {
        highlightRing(cr, w, h, kToolButton / 2 + 6, sun);
        cairo_save(cr);
        cairo_translate(cr, (w - kToolButton) / 2, (h - kToolButton) / 2);
        roundButton(cr, kToolButton, kToolButton, cloud, g, glyph, 0.52);
        cairo_restore(cr);
    };
}

DrawFn helpArrow(double x0, double y0, double cx, double cy, double x1, double y1) {
    return [=](cairo_t* cr, double, double) { curvedArrow(cr, x0, y0, cx, cy, x1, y1, sun, 7); };
}

void logo(cairo_t* cr, double w, double h) {
    const double size = 40, gap = 10, piece = 54;
    const double mivo = textWidth(cr, "Mivo", size), jigsaw = textWidth(cr, "Jigsaw", size);
    const double total = piece + gap + mivo + gap * 0.8 + jigsaw;
    double x = (w - total) / 2;
    const double cy = h / 2;
    auto words = [&](cairo_t* c) {
        centredTextPath(c, "Mivo", x + piece + gap + mivo / 2, cy, size);
        centredTextPath(c, "Jigsaw", x + piece + gap + mivo + gap * 0.8 + jigsaw / 2, cy, size);
    };
    dropShadow(cr, words, 2.5, 0, 3, withAlpha(hex(0x000000), 0.45));
    drawGlyph(cr, Glyph::Piece, x + piece / 2, cy, piece * 1.25, sun);
    centredText(cr, "Mivo", x + piece + gap + mivo / 2, cy, size, primary);
    centredText(cr, "Jigsaw", x + piece + gap + mivo + gap * 0.8 + jigsaw / 2, cy, size, cloud);
}

void makerLogo(cairo_t* cr, double w, double h) {
    const double size = 46, sunR = 20;
    const double tw = textWidth(cr, "brightvale", size);
    const double x = (w - (tw + sunR * 2 + 14)) / 2, cy = h / 2;
    dropShadow(
        cr,
        [&](cairo_t* c) { centredTextPath(c, "brightvale", x + sunR * 2 + 14 + tw / 2, cy, size); },
        3, 0, 3, withAlpha(hex(0x000000), 0.3));
    const double sx = x + sunR, sy = cy - 4;
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        cairo_move_to(cr, sx + std::cos(a) * sunR * 1.25, sy + std::sin(a) * sunR * 1.25);
        cairo_line_to(cr, sx + std::cos(a) * sunR * 1.6, sy + std::sin(a) * sunR * 1.6);
    }
    setSource(cr, sun);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    circle(cr, sx, sy, sunR);
    cairo_fill(cr);
    centredText(cr, "brightvale", x + sunR * 2 + 14 + tw / 2, cy, size, white);
}

// A friendly brain made of overlapping lobes, room left for the two turning gears.
void brain(cairo_t* cr, double w, double h) {
    auto lobes = [&](cairo_t* c) {
        const double pts[][3] = {{0.30, 0.36, 0.24}, {0.52, 0.28, 0.25}, {0.72, 0.38, 0.22},
                                 {0.26, 0.62, 0.22}, {0.50, 0.62, 0.26}, {0.74, 0.62, 0.22}};
        for (const auto& p : pts)
            circle(c, p[0] * w, p[1] * h, p[2] * h);
    };
    dropShadow(cr, lobes, 6, 0, 5, withAlpha(hex(0x000000), 0.25));
    lobes(cr);
    fillVertical(cr, 0, h, hex(0xFFE3EA), hex(0xFFB3C6));
    cairo_new_path(cr);
    setSource(cr, withAlpha(berryDark, 0.55));
    cairo_set_line_width(cr, 5);
    cairo_move_to(cr, 0.50 * w, 0.12 * h);
    cairo_curve_to(cr, 0.46 * w, 0.35 * h, 0.54 * w, 0.55 * h, 0.50 * w, 0.86 * h);
    cairo_move_to(cr, 0.22 * w, 0.45 * h);
    cairo_curve_to(cr, 0.30 * w, 0.40 * h, 0.34 * w, 0.50 * h, 0.40 * w, 0.46 * h);
    cairo_move_to(cr, 0.20 * w, 0.66 * h);
    cairo_curve_to(cr, 0.28 * w, 0.72 * h, 0.34 * w, 0.64 * h, 0.40 * w, 0.72 * h);
    cairo_stroke(cr);
}

DrawFn gearOf(Rgba fill, Rgba outline) {
    return [=](cairo_t* cr, double w, double h) {
        const double d = std::min(w, h);
        dropShadow(
            cr, [&](cairo_t* c) { circle(c, w / 2, h / 2, d * 0.42); }, d * 0.05, 0, d * 0.04,
            withAlpha(hex(0x000000), 0.25));
        drawGlyph(cr, Glyph::Gear, w / 2, h / 2, d * 1.02, outline);
        drawGlyph(cr, Glyph::Gear, w / 2, h / 2, d * 0.90, fill);
    };
}

void splashBarFrame(cairo_t* cr, double w, double h) {
    roundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
    setSource(cr, withAlpha(white, 0.22));
    cairo_fill_preserve(cr);
    setSource(cr, white);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void bottomBar(cairo_t* cr, double w, double h) {
    const double top = 10;
    cairo_rectangle(cr, 0, 0, w, top + 2);
    fillVertical(cr, 0, top + 2, withAlpha(ink, 0), withAlpha(ink, 0.28));
    cairo_new_path(cr);
    roundedBottomRect(cr, 0, top, w, h - top, 0);
    fillVertical(cr, top, h, cloud, cloudDeep);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, top, w, 4);
    setSource(cr, primary);
    cairo_fill(cr);
    // The tray's well on the left, the buttons' corner on the right.
    roundedRect(cr, 10, top + 12, 447, h - top - 20, 18);
    fillVertical(cr, top + 12, h - 8, hex(0xEAD8C4), hex(0xF3E4D2));
    cairo_new_path(cr);
    cairo_save(cr);
    roundedRect(cr, 10, top + 12, 447, h - top - 20, 18);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, top + 12, w, 10);
    fillVertical(cr, top + 12, top + 22, withAlpha(ink, 0.18), withAlpha(ink, 0));
    cairo_new_path(cr);
    cairo_restore(cr);
}

void trayHole(cairo_t* cr, double w, double h) {
    roundedRect(cr, 0, 0, w, h, 24);
    setSource(cr, white);
    cairo_fill(cr);
}

void sliderRuler(cairo_t* cr, double w, double h) {
    // Ticks over the five steps of the track below; the game shows the ruler at scale 1.02.
    const double step = 100 / 1.02;
    for (int k = -2; k <= 2; ++k) {
        const double x = w / 2 + k * step;
        roundedRect(cr, x - 2.5, 2, 5, h - 8, 2.5);
        if (k < 2)
            for (int m = 1; m < 4; ++m)
                circle(cr, x + m * step / 4, h / 2, 1.8);
    }
    setSource(cr, inkSoft);
    cairo_fill(cr);
}

void sliderThumb(cairo_t* cr, double w, double h) {
    const double r = std::min(w, h) / 2 - 5;
    dropShadow(
        cr, [&](cairo_t* c) { circle(c, w / 2, h / 2, r); }, 3, 0, 2.5, shadow);
    circle(cr, w / 2, h / 2, r);
    fillVertical(cr, h / 2 - r, h / 2 + r, white, cloudDeep);
    setSource(cr, primary);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    circle(cr, w / 2, h / 2, r * 0.32);
    setSource(cr, primary);
    cairo_fill(cr);
}

void sliderPopup(cairo_t* cr, double w, double h) {
    auto shape = [&](cairo_t* c) { roundedRect(c, 3, 2, w - 6, h - 6, 18); };
    dropShadow(cr, shape, 3, 0, 2, shadow);
    shape(cr);
    fillVertical(cr, 2, h - 4, lighten(ink, 0.12), ink);
    cairo_new_path(cr);
}

void radio(cairo_t* cr, double w, double h, bool selected) {
    const double r = std::min(w, h) / 2 - 4;
    circle(cr, w / 2, h / 2, r);
    setSource(cr, white);
    cairo_fill_preserve(cr);
    setSource(cr, selected ? primary : inkSoft);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    if (selected) {
        circle(cr, w / 2, h / 2, r * 0.52);
        fillVertical(cr, h / 2 - r, h / 2 + r, lighten(primary, 0.2), primaryDark);
        cairo_new_path(cr);
    }
}

// Rotation switch: the knob sits on the side away from the game's label ("off" left, "on" right).
void rotationSwitch(cairo_t* cr, double w, double h, bool on) {
    auto track = [&](cairo_t* c) { roundedRect(c, 2, 2, w - 4, h - 6, (h - 6) / 2); };
    dropShadow(cr, track, 2, 0, 2, shadow);
    track(cr);
    fillVertical(cr, 2, h - 4, on ? lighten(ink, 0.1) : hex(0x8A849A), on ? ink : hex(0x6E6880));
    cairo_new_path(cr);
    if (on) {
        track(cr);
        setSource(cr, accent);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    const double r = (h - 6) / 2 - 4;
    const double kx = on ? 2 + 4 + r : w - 2 - 4 - r;
    circle(cr, kx, 2 + (h - 6) / 2, r);
    fillVertical(cr, 2, h - 4, on ? lighten(accent, 0.25) : white, on ? accentDark : cloudDeep);
    cairo_new_path(cr);
    if (on) drawGlyph(cr, Glyph::Rotate, kx, 2 + (h - 6) / 2, r * 1.3, white);
}

DrawFn photoTile(Glyph g, Rgba colour) {
    return [=](cairo_t* cr, double w, double h) {
        auto shape = [&](cairo_t* c) { roundedRect(c, 4, 3, w - 8, h - 9, 20); };
        dropShadow(cr, shape, 3, 0, 3, shadow);
        shape(cr);
        fillVertical(cr, 3, h - 6, white, cloudDeep);
        setSource(cr, withAlpha(colour, 0.6));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        drawGlyph(cr, g, w / 2, h * 0.36, w * 0.46, colour);
    };
}

DrawFn glyphOnly(Glyph g, Rgba colour, double size) {
    return [=](cairo_t* cr, double w, double h) {
        cairo_push_group(cr);
        drawGlyph(cr, g, w / 2, h / 2, std::min(w, h) * size, colour);
        cairo_pattern_t* mark = cairo_pop_group(cr);
        cairo_save(cr);
        cairo_translate(cr, 0, 2);
        setSource(cr, withAlpha(ink, 0.3));
        cairo_mask(cr, mark);
        cairo_restore(cr);
        cairo_set_source(cr, mark);
        cairo_paint(cr);
        cairo_pattern_destroy(mark);
    };
}

void lockBadge(cairo_t* cr, double w, double h) {
    const double r = std::min(w, h) / 2 - 4;
    dropShadow(
        cr, [&](cairo_t* c) { circle(c, w / 2, h / 2, r); }, 3, 0, 2, shadow);
    circle(cr, w / 2, h / 2, r);
    setSource(cr, withAlpha(ink, 0.82));
    cairo_fill_preserve(cr);
    setSource(cr, white);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    drawGlyph(cr, Glyph::Lock, w / 2, h / 2, r * 1.25, white);
}

void deleteBadge(cairo_t* cr, double w, double h) {
    badge(cr, w, h, berry);
    drawGlyph(cr, Glyph::Cross, w / 2, h / 2, std::min(w, h) * 0.52, white);
}

std::vector<FrameSpec> buildFrames() {
    const unsigned S = kSplashSheet, G1 = kGame1Sheet, G2 = kGame2Sheet;
    std::vector<FrameSpec> t;

    // Splash: maker's logo, the brain with its gears, and the loading bar.
    t.push_back(frame("brightvale.png", S, 380, 110, makerLogo));
    t.push_back(frame("brain.png", S, 230, 180, brain));
    t.push_back(frame("big_gear.png", S, 88, 88, gearOf(sun, sunDark)));
    t.push_back(frame("small_gear.png", S, 58, 58, gearOf(primary, primaryDark)));
    // The category previews reuse the loading bar after the splash, so game-1 carries it too.
    t.push_back(frame("splash_progress_bg.png", S | G1, 420, 40, splashBarFrame));
    t.push_back(
        frame("splash_progress_bar.png", S | G1, 404, 24, barOf(hex(0xFFE08A), sun, false)));

    // Top bar and shared buttons.
    t.push_back(frame("logo.png", G1, 320, 90, logo));
    t.push_back(frame("back.png", G1, kHeaderButton, kHeaderButton,
                      round(primary, Glyph::ArrowLeft, white, 0.5)));
    t.push_back(frame("menu.png", G1, kHeaderButton, kHeaderButton,
                      round(accent, Glyph::Menu, white, 0.46)));
    t.push_back(frame("close_normal.png", G1, 64, 64, round(berry, Glyph::Cross, white, 0.5)));
    t.push_back(frame("button1.png", G1, 380, 86, pill(primary, primaryDark)));
    t.push_back(frame("button2.png", G1, 300, 70, pill(inkSoft, ink)));
    t.push_back(frame("button3.png", G1, 360, 80, pill(accent, accentDark)));
    t.push_back(frame("button4.png", G2, 320, 88, pill(sun, sunDark)));
    // Tinted by the game (green, red, orange), so it is drawn light and neutral.
    t.push_back(frame("button5.png", G1, 200, 64, pill(white, hex(0xBDBDBD))));
    t.push_back(frame("button6.png", G1, 380, 80, pill(skyDark, darken(skyDark, 0.25))));

    // Lobby items and the create tile of the own-photo list.
    const struct {
        const char* name;
        Rgba colour;
        Glyph glyph;
    } lobby[] = {
        {"lobby_active_puzzles.png", primary, Glyph::Piece},
        {"lobby_my_collection.png", accent, Glyph::Pictures},
        {"lobby_store.png", berry, Glyph::Bag},
        {"lobby_puzzle_of_the_week.png", sunDark, Glyph::Calendar},
        {"lobby_create_your_own.png", skyDark, Glyph::Camera},
        {"lobby_achievements.png", primaryDark, Glyph::Trophy},
        {"lobby_leaderboard.png", accentDark, Glyph::Podium},
        {"lobby_more_apps.png", berryDark, Glyph::Apps},
        {"lobby_settings.png", inkSoft, Glyph::Gear},
    };
    for (const auto& item : lobby)
        t.push_back(frame(item.name, G1, kLobbyTile, kLobbyTile, tile(item.colour, item.glyph)));

    // Icon layers (the icons compose them over the masked thumbnails).
    t.push_back(frame("icon_drop_shadow.png", G1, 200, 200, iconShadow(172, kSmallIconCorner)));
    t.push_back(
        frame("icon_label_frame.png", G1, 172, 52, titlePlate(cloud, 172 * kSmallIconCorner)));
    t.push_back(
        frame("icon_label_frame_big.png", G1, 258, 63, titlePlate(cloud, 258 * kBigIconCorner)));
    t.push_back(frame("icon_star_frame.png", G1, 172, 52, titlePlate(ink, 172 * kSmallIconCorner)));
    t.push_back(frame("icon_badge.png", G1, 40, 40,
                      [](cairo_t* cr, double w, double h) { badge(cr, w, h, berry); }));
    t.push_back(frame("icon_star_yellow.png", G1, kIconStar, kIconStar, starOf(sun, sunDark)));
    t.push_back(
        frame("icon_star_white.png", G1, kIconStar, kIconStar, starOf(white, hex(0xD9D3E3))));
    t.push_back(frame("wp_lock.png", G1, 84, 84, lockBadge));
    t.push_back(frame("icon_x.png", G1, 44, 44, deleteBadge));

    // Download scene bar: white so the game can tint the track and the fill.
    t.push_back(frame("download_progress.png", G1, 480, 30, barOf(white, hex(0xE9E9E9), false)));

    // Slide-menu rows.
    const struct {
        const char* name;
        Rgba colour;
        Glyph glyph;
    } rows[] = {
        {"ico_home.png", primary, Glyph::House},
        {"ico_store.png", berry, Glyph::Bag},
        {"ico_achievements.png", sunDark, Glyph::Trophy},
        {"ico_twitter.png", skyDark, Glyph::Bird},
        {"ico_fb.png", hex(0x4A67B0), Glyph::LetterF},
        {"ico_more_apps.png", berryDark, Glyph::Apps},
        {"ico_rate.png", primaryDark, Glyph::Heart},
        {"ico_share.png", accent, Glyph::Share},
        {"ico_settings.png", inkSoft, Glyph::Gear},
    };
    for (const auto& row : rows)
        t.push_back(frame(row.name, G1, kRowIcon, kRowIcon, rowIcon(row.colour, row.glyph)));

    // Own-photo dialog buttons; the game writes their labels in the lower third.
    t.push_back(frame("take_picture.png", G1, 110, 110, photoTile(Glyph::Camera, primary)));
    t.push_back(frame("browse_photos.png", G1, 110, 110, photoTile(Glyph::Photo, accentDark)));

    // Difficulty and progress dialogs.
    t.push_back(frame("star_yellow.png", G1, kStar, kStar, starOf(sun, sunDark)));
    t.push_back(frame("star_gray.png", G1, kStar, kStar, starOf(hex(0xD6D1DE), hex(0xA9A2B8))));
    t.push_back(frame("slider_ruler.png", G1, 420, 30, sliderRuler));
    t.push_back(frame("slider_track.png", G1, 400, 26, barOf(hex(0xE6D6C4), hex(0xF1E5D6), true)));
    t.push_back(
        frame("slider_progress.png", G1, 400, 26, barOf(lighten(accent, 0.3), accentDark, false)));
    t.push_back(frame("slider_thumb.png", G1, 52, 52, sliderThumb));
    t.push_back(frame("slider_popup.png", G1, 132, 50, sliderPopup));
    t.push_back(frame("rotation_off.png", G1, 124, 52,
                      [](cairo_t* cr, double w, double h) { rotationSwitch(cr, w, h, false); }));
    t.push_back(frame("rotation_on.png", G1, 124, 52,
                      [](cairo_t* cr, double w, double h) { rotationSwitch(cr, w, h, true); }));
    t.push_back(frame("piece.png", G1, 60, 60, glyphOnly(Glyph::Piece, primary, 0.95)));
    t.push_back(frame("piece_rotation.png", G1, 60, 60, glyphOnly(Glyph::Rotate, accentDark, 0.9)));

    // Settings scene (on black).
    t.push_back(
        frame("settings_slider_track.png", G1, 300, 22, barOf(hex(0x272C36), hex(0x3A414E), true)));
    t.push_back(frame("settings_slider_progress.png", G1, 300, 22,
                      barOf(lighten(primary, 0.25), primaryDark, false)));
    t.push_back(frame("radio_select.png", G1, 44, 44,
                      [](cairo_t* cr, double w, double h) { radio(cr, w, h, true); }));
    t.push_back(frame("radio_deselect.png", G1, 44, 44,
                      [](cairo_t* cr, double w, double h) { radio(cr, w, h, false); }));

    // The game scene.
    t.push_back(frame("bottom_bar.png", G2, 640, 120, bottomBar));
    t.push_back(frame("puzzle_piece.png", G2, kToolButton, kToolButton,
                      round(cloud, Glyph::Piece, primary, 0.52)));
    t.push_back(frame("puzzle_piece_overstate.png", G2, kToolButton, kToolButton,
                      round(primary, Glyph::Piece, white, 0.52, white)));
    t.push_back(
        frame("eye.png", G2, kToolButton, kToolButton, round(cloud, Glyph::Eye, accentDark, 0.52)));
    t.push_back(frame("eye_overstate.png", G2, kToolButton, kToolButton,
                      round(accent, Glyph::Eye, white, 0.52, white)));
    t.push_back(frame("more_options.png", G2, 72, 72, round(primary, Glyph::Gear, white, 0.5)));
    t.push_back(frame("close.png", G2, 56, 56, round(ink, Glyph::Cross, white, 0.5, white)));
    t.push_back(frame("change_bg.png", G2, kMenuIcon, kMenuIcon,
                      round(skyDark, Glyph::Photo, white, 0.46)));
    t.push_back(
        frame("help.png", G2, kMenuIcon, kMenuIcon, round(accent, Glyph::Question, white, 0.5)));
    t.push_back(
        frame("quit.png", G2, kMenuIcon, kMenuIcon, round(berry, Glyph::Door, white, 0.46)));
    t.push_back(
        frame("restart.png", G2, kMenuIcon, kMenuIcon, round(primary, Glyph::Restart, white, 0.5)));
    t.push_back(frame("sound_on.png", G2, kMenuIcon, kMenuIcon,
                      round(sunDark, Glyph::Speaker, white, 0.5)));
    t.push_back(frame("sound_off.png", G2, kMenuIcon, kMenuIcon,
                      round(inkSoft, Glyph::SpeakerMuted, white, 0.5)));
    // Help pages: the tray's hole is a stencil, so it is a plain opaque shape.
    t.push_back(frame("store_exposed.png", G2, 460, 110, trayHole));
    t.push_back(frame("puzzle_piece_exposed.png", G2, 100, 100, exposed(Glyph::Piece, primary)));
    t.push_back(frame("eye_exposed.png", G2, 100, 100, exposed(Glyph::Eye, accentDark)));
    // Arrows are placed by their lower left corner; each tip points at its control.
    t.push_back(frame("help1_arrow_down.png", G2, 80, 120, helpArrow(70, 10, 8, 30, 16, 106)));
    t.push_back(frame("help1_arrow_up.png", G2, 80, 120, helpArrow(10, 110, 74, 100, 64, 14)));
    t.push_back(frame("help2_arrow_down.png", G2, 70, 100, helpArrow(10, 10, 66, 30, 16, 88)));
    t.push_back(frame("help3_arrow_down.png", G2, 46, 130, helpArrow(36, 10, 2, 50, 14, 118)));
    t.push_back(frame("star_yellow_big.png", G2, 92, 92, starOf(sun, sunDark)));
    return t;
}

}  // namespace

const std::vector<SheetInfo>& sheets() {
    static const std::vector<SheetInfo> list = {
        {kSplashSheet, "splash-screen"}, {kGame1Sheet, "game-1"}, {kGame2Sheet, "game-2"}};
    return list;
}

const std::vector<FrameSpec>& frameTable() {
    static const std::vector<FrameSpec> table = buildFrames();
    return table;
}

}  // namespace assets::ui
