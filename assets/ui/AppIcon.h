#pragma once

// The application icon: the desktop's launcher and the window show it. Drawn at every size the
// desktop's icon theme asks for, from one drawing on a 256-unit square.

#include <string>
#include <vector>

#include <cairo.h>

namespace assets::ui {

// The icon's name in the icon theme, the .desktop entry and the AppStream data.
inline constexpr char kAppIconName[] = "com.mivo.jigsaw";

// Square pixel sizes of the hicolor theme's "apps" directories the icon is written to.
const std::vector<int>& appIconSizes();

// "icons/hicolor/<n>x<n>/apps/<name>.png", relative to the resources root.
std::string appIconPath(int size);

void drawAppIcon(cairo_t* cr, double w, double h);

}  // namespace assets::ui
