/*
 * Holds the table of interface frames, each with a file name, the sheets it goes on, a size and
 * the callback that draws it. Small factories turn colours and glyphs into such callbacks, which
 * pass the frame's width and height on to the widget routines when they are run. buildFrames lists
 * the frames group by group, and frameTable calls it on first use and hands out the same list from
 * then on. Building the table draws nothing, so a mistake in a drawing shows only when its
 * callback runs.
 */
#include "assets/ui/UiFrames.h"

#include <cmath>

#include "assets/ui/FrameArt.h"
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

// The sheet argument is a set of bits, so a frame can go on several sheets by joining them with |.
// The name and the callback are taken by value and moved on, which spares a second copy of what
// the factories return.
FrameSpec frame(std::string name, unsigned sheet, double w, double h, DrawFn draw) {
    return {std::move(name), sheet, w, h, std::move(draw)};
}

// The capture copies both colours. Capturing by reference would leave the callback with dangling
// references, since it runs after this function has returned.
DrawFn pill(Rgba base, Rgba lip) {
    return [=](cairo_t* cr, double w, double h) { pillButton(cr, w, h, base, lip); };
}

// The glyph size is a fraction, set between 0.46 and 0.52 in the table below. The ring has zero
// alpha unless a colour is passed, as the overstate frames and close.png do with white.
DrawFn round(Rgba base, Glyph g, Rgba glyph, double glyphSize = 0.5, Rgba ring = {0, 0, 0, 0}) {
    return [=](cairo_t* cr, double w, double h) {
        roundButton(cr, w, h, base, g, glyph, glyphSize, ring);
    };
}

// The band height is fixed here so that the labels line up across the lobby: 58 of a tile's 186
// units, which leaves 128 above it.
DrawFn tile(Rgba top, Glyph g) {
    return [=](cairo_t* cr, double w, double h) { menuTile(cr, w, h, top, g, kLobbyBand); };
}

DrawFn rowIcon(Rgba base, Glyph g) {
    return [=](cairo_t* cr, double w, double h) { squareButton(cr, w, h, base, g, white); };
}

DrawFn starOf(Rgba fill, Rgba outline) {
    return [=](cairo_t* cr, double w, double h) { star(cr, w, h, fill, outline); };
}

// The table passes true for the slider tracks and false for the fills that lie on them.
DrawFn barOf(Rgba top, Rgba bottom, bool sunken) {
    return [=](cairo_t* cr, double w, double h) { bar(cr, w, h, top, bottom, sunken); };
}

// A highlighted copy of a tool button for the help pages.
DrawFn exposed(Glyph g, Rgba glyph) {
    return [=](cairo_t* cr, double w, double h) {
        // The size passed for the ring is 39 + 6 = 45, so it clears the button's edge by 6 and
        // stays 5 inside a frame of 100.
        highlightRing(cr, w, h, kToolButton / 2 + 6, sun);
        cairo_save(cr);
        // Centres the button in the larger frame: (100 - 78) / 2 = 11 units on each side. The
        // button then gets its own size, not the frame's, so that the copy matches the one on the
        // bottom bar.
        cairo_translate(cr, (w - kToolButton) / 2, (h - kToolButton) / 2);
        roundButton(cr, kToolButton, kToolButton, cloud, g, glyph, 0.52);
        cairo_restore(cr);
    };
}

// The points are in the frame's own units and the width and height are ignored. Changing a frame's
// size in the table therefore doesn't scale its arrow; the points have to be changed with it.
DrawFn helpArrow(double x0, double y0, double cx, double cy, double x1, double y1) {
    return [=](cairo_t* cr, double, double) { curvedArrow(cr, x0, y0, cx, cy, x1, y1, sun, 7); };
}

// Runs once, through frameTable. The factories are called here, but the callbacks they return are
// only stored.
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
    // Smaller than the 420 x 40 background by 8 units on each side, so the background shows as an
    // even border. It goes on the same two sheets as the background, because the two are used
    // together.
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
    // Tiles share one sheet, one size and one band; a new lobby item needs only a name, a colour
    // and a glyph in the list above.
    for (const auto& item : lobby)
        t.push_back(frame(item.name, G1, kLobbyTile, kLobbyTile, tile(item.colour, item.glyph)));

    // Icon layers (the icons compose them over the masked thumbnails).
    t.push_back(frame("icon_drop_shadow.png", G1, 200, 200, iconShadow(172, kSmallIconCorner)));
    // The plate is as wide as the small picture, and its corner radius is that width times the
    // fraction given to iconShadow above. If either number changes in one place only, the plate's
    // lower corners no longer follow the picture's.
    t.push_back(
        frame("icon_label_frame.png", G1, 172, 52, titlePlate(cloud, 172 * kSmallIconCorner)));
    // The same rule for the big picture: 258 wide, with its own corner fraction.
    t.push_back(
        frame("icon_label_frame_big.png", G1, 258, 63, titlePlate(cloud, 258 * kBigIconCorner)));
    // Matches the label plate in size and corners, and differs only in colour.
    t.push_back(frame("icon_star_frame.png", G1, 172, 52, titlePlate(ink, 172 * kSmallIconCorner)));
    // A frame's callback receives just the context and the size, so a small lambda supplies the
    // colour.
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
    // As with the lobby, only the name, colour and glyph differ from row to row.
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
    // Has the track's 400 x 26, so a full slider covers its track exactly.
    t.push_back(
        frame("slider_progress.png", G1, 400, 26, barOf(lighten(accent, 0.3), accentDark, false)));
    t.push_back(frame("slider_thumb.png", G1, 52, 52, sliderThumb));
    t.push_back(frame("slider_popup.png", G1, 132, 50, sliderPopup));
    // The on and off frames come from one routine and have one size, so swapping them doesn't move
    // the switch.
    t.push_back(frame("rotation_off.png", G1, 124, 52,
                      [](cairo_t* cr, double w, double h) { rotationSwitch(cr, w, h, false); }));
    t.push_back(frame("rotation_on.png", G1, 124, 52,
                      [](cairo_t* cr, double w, double h) { rotationSwitch(cr, w, h, true); }));
    t.push_back(frame("piece.png", G1, 60, 60, glyphOnly(Glyph::Piece, primary, 0.95)));
    t.push_back(frame("piece_rotation.png", G1, 60, 60, glyphOnly(Glyph::Rotate, accentDark, 0.9)));

    // Settings scene (on black).
    t.push_back(
        frame("settings_slider_track.png", G1, 300, 22, barOf(hex(0x272C36), hex(0x3A414E), true)));
    // Again the same size as its track, 300 x 22.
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
    // Keeps the size and glyph scale of the plain button and changes only the colours and the
    // ring, so that the glyph stays put when one replaces the other.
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
    // The glyph and its colour repeat those of puzzle_piece.png; a change to that button has to be
    // made here too, or the help page shows a different one.
    t.push_back(frame("puzzle_piece_exposed.png", G2, 100, 100, exposed(Glyph::Piece, primary)));
    t.push_back(frame("eye_exposed.png", G2, 100, 100, exposed(Glyph::Eye, accentDark)));
    // Arrows are placed by their lower left corner; each tip points at its control.
    t.push_back(frame("help1_arrow_down.png", G2, 80, 120, helpArrow(70, 10, 8, 30, 16, 106)));
    // With y down, going from (10, 110) to (64, 14) makes this arrow point up. In all four arrows
    // both end points stay at least 10 units from the frame's edges, which leaves room for the
    // line of 7.
    t.push_back(frame("help1_arrow_up.png", G2, 80, 120, helpArrow(10, 110, 74, 100, 64, 14)));
    t.push_back(frame("help2_arrow_down.png", G2, 70, 100, helpArrow(10, 10, 66, 30, 16, 88)));
    t.push_back(frame("help3_arrow_down.png", G2, 46, 130, helpArrow(36, 10, 2, 50, 14, 118)));
    // The same star as star_yellow.png, drawn from its paths at 92 units instead of 50, so it
    // needs no enlarging.
    t.push_back(frame("star_yellow_big.png", G2, 92, 92, starOf(sun, sunDark)));
    return t;
}

}  // namespace

// Pairs each sheet bit used in the table with the sheet's base name. A sheet added to the table
// needs an entry here as well.
const std::vector<SheetInfo>& sheets() {
    static const std::vector<SheetInfo> list = {
        {kSplashSheet, "splash-screen"}, {kGame1Sheet, "game-1"}, {kGame2Sheet, "game-2"}};
    return list;
}

// The first call builds the table and later calls return the same one, so references to its
// entries stay valid until the program ends. C++ makes this first build happen once even if
// several threads call at the same time.
const std::vector<FrameSpec>& frameTable() {
    static const std::vector<FrameSpec> table = buildFrames();
    return table;
}

}  // namespace assets::ui
