#pragma once

// The screen profile and design height chosen from the frame's aspect ratio at start-up, and the
// background directory that each profile's board pictures come from.

#include "game/app/Platform.h"

struct ScreenProfile {
    PLATFORM platform;
    float designHeight;               // design units; the design width is always kDesignWidth
    const char* backgroundDirectory;  // under "bg/"
};

inline constexpr float kDesignWidth = 640;

// The profile of a frame of width x height physical pixels (both positive).
ScreenProfile screenProfileForFrame(float width, float height);
// The table row of a profile (the 16:10 row for a value outside the enumeration).
ScreenProfile screenProfileOf(PLATFORM platform);
