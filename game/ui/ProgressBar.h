#pragma once

// The loading bars of the splash and the download screen: a background sprite with a bar over
// it that fills from the left as the percentage grows.

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

// Adds `background` and then the bar showing `fill` to `parent`, both centred on `position`, the
// bar empty. Null (nothing added) when a sprite is missing or the bar cannot be made.
engine::RefPtr<engine::ProgressTimer> addProgressBar(engine::Node& parent,
                                                     engine::RefPtr<engine::Sprite> background,
                                                     engine::RefPtr<engine::Sprite> fill,
                                                     engine::Vec2 position);
