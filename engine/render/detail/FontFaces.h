#pragma once

// TrueType font files opened once with FreeType and kept as cairo font faces for the life of the
// process (a game uses a handful). Engine-private; main thread only.

#include <cairo.h>

#include <string>

namespace engine::detail {

// The face of the font file at `path`, or null when it cannot be opened. Owned by the cache.
cairo_font_face_t* fontFaceForFile(const std::string& path);

}  // namespace engine::detail
