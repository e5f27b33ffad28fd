#pragma once

// The art's density directory and content scale factor (asset pixels per design unit), chosen
// from the frame width in physical pixels.

struct AssetDensity {
    const char* directory;
    float contentScale;
};

AssetDensity assetDensityForFrameWidth(float width);
