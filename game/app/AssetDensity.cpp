#include "game/app/AssetDensity.h"

#include <iterator>

namespace {

// Widest first; the first row whose minimum width the frame reaches wins. "w640" already starts
// at 600 pixels.
struct DensityRow {
    float minWidth;
    AssetDensity density;
};
constexpr DensityRow kDensities[] = {
    {1440, {"w1440", 2.25f}}, {960, {"w960", 1.5f}}, {600, {"w640", 1.0f}},
    {480, {"w480", 0.75f}},   {0, {"w320", 0.5f}},
};

}  // namespace

AssetDensity assetDensityForFrameWidth(float width) {
    for (const auto& row : kDensities)
        if (width >= row.minWidth) return row.density;
    return kDensities[std::size(kDensities) - 1].density;
}
