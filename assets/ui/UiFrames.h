#pragma once

// The table of every UI sprite frame and image file the game asks for by name, with its size and
// its drawing. Frames go into the sprite sheets of each density directory; image files are either
// drawn per density (sized in design units) or once at a fixed pixel size.

#include <string>
#include <vector>

#include "assets/ui/UiKit.h"

namespace assets::ui {

// Sheets a frame belongs to (a bit set: a few frames sit in two sheets).
enum SheetBit : unsigned {
    kSplashSheet = 1u << 0,  // "splash-screen"
    kGame1Sheet = 1u << 1,   // "game-1": menus, dialogs, icons
    kGame2Sheet = 1u << 2,   // "game-2": the game scene
};

struct SheetInfo {
    SheetBit bit;
    const char* base;  // file name without extension, in the density directory
};
const std::vector<SheetInfo>& sheets();

struct FrameSpec {
    std::string name;  // the name the game asks the sprite-frame cache for
    unsigned sheets;   // SheetBit set
    double w, h;       // design units
    DrawFn draw;
};
const std::vector<FrameSpec>& frameTable();

enum class ImageFormat { Png, Webp };

struct ImageSpec {
    std::string path;  // relative to the density directory, or to the resources root
    bool perDensity;   // drawn at each density (w, h in design units) or once (w, h in pixels)
    double w, h;
    ImageFormat format;
    DrawFn draw;
};
const std::vector<ImageSpec>& imageTable();

// Corner radius of the icon masks as a fraction of the picture's width. The masks themselves
// ("mask/icon_mask.png" 48 and "mask/icon_mask2.png" 40 pixels of 300) come from the art
// generator; the shadow frames and title plates drawn here must follow those corners exactly.
inline constexpr double kSmallIconCorner = 48.0 / 300.0;  // 172-unit pictures
inline constexpr double kBigIconCorner = 40.0 / 300.0;    // 254- and 258-unit pictures

}  // namespace assets::ui
