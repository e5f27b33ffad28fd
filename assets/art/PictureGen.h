#pragma once

// Generated puzzle pictures: colourful, detailed over their whole area, deterministic from a seed.
// Used for the pictures of the categories in the package and for the sample content's categories.

#include <cairo.h>

#include <cstdint>

namespace assets {

enum class PictureStyle {
    Landscape,
    Mosaic,
    Flowers,
    Cityscape,
    Ocean,
    Space,
    Autumn,
    Animals,
    Abstract,
    Sweets,
};

// A new ARGB32 (opaque) square surface of `size` pixels; the caller destroys it.
cairo_surface_t* drawPicture(PictureStyle style, uint32_t seed, int size);

}  // namespace assets
