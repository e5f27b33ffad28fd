#pragma once

// Lossy WebP for opaque art (pictures, backgrounds) with a chosen speed: the large backgrounds
// are the slowest files of the package, so they get a faster encoder method than the default.

#include <cairo.h>

#include <string>

namespace assets {

// Encodes an opaque ARGB32/RGB24 surface; quality 0-100, method 0 (fast) to 6 (small).
std::string encodeOpaqueWebp(cairo_surface_t* surface, float quality, int method);
void writeOpaqueWebp(cairo_surface_t* surface, const std::string& path, float quality, int method);

}  // namespace assets
