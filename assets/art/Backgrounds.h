#pragma once

// Board backgrounds: calm textures the pieces stand out on, one set per screen profile and
// density, larger than the screen so the board can be panned, plus their thumbnails.

#include <string>
#include <vector>

#include "assets/common/AssetIO.h"

namespace assets {

constexpr int kBackgroundCount = 11;

struct ScreenProfile {
    std::string dir;   // "iphone5"
    int designHeight;  // design units; the width is always 640
};

// iphone5 (1136), android (1048), iphone (960), ipad (854).
const std::vector<ScreenProfile>& screenProfiles();

// Design size of a background: 1.5 times the profile's design size, so it can be panned.
int backgroundDesignWidth();
int backgroundDesignHeight(const ScreenProfile& profile);

// Writes <density>/bg/<profile>/bgNN.webp for every density and profile and
// bg/thumbnails/bgNN.webp (300 pixels), plus a contact sheet when contactDir is not empty.
void writeBackgrounds(const std::string& root, const std::vector<Density>& densities,
                      const std::string& contactDir, int threads);

}  // namespace assets
