#pragma once

// Layers of the rounded picture icons drawn here: the shadow frame over the masked picture and the
// title plate. Both follow the masks' corner radius so the layers line up.

#include "assets/ui/UiKit.h"

namespace assets::ui {

// Soft shadow around a centred rounded square of pictureWidth, with a light rim; transparent
// over the picture itself.
DrawFn iconShadow(double pictureWidth, double cornerFraction);

// A plate under the picture's lower edge: straight top, corners rounded like the picture's.
DrawFn titlePlate(Rgba colour, double cornerRadius);

}  // namespace assets::ui
