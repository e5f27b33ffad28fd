#pragma once

// Engine-private bridge between Texture2D and cairo, for the renderer and render targets. Game
// code never includes this header.
//
// A texture's surface is a CAIRO_FORMAT_ARGB32 image surface, rows top first. Whoever draws into
// it directly must call cairo_surface_flush before and cairo_surface_mark_dirty after touching
// its memory outside cairo.

#include <cairo.h>

#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine::detail {

struct TextureSurfaceAccess {
    static cairo_surface_t* surface(const Texture2D& texture) { return texture.surface_; }
    // Wraps an ARGB32 image surface that the caller has drawn; the texture takes its own
    // reference. Null for a surface in an error state, of another kind or format, or of a size
    // outside 1..Image::kMaxSide.
    static RefPtr<Texture2D> wrap(cairo_surface_t* surface, bool hasAlpha = true);
    // Whoever redrew the pixels says so: the texture's content id is renewed.
    static void pixelsChanged(Texture2D& texture);
    // Only `rects` (pixels, rows top first) were redrawn.
    static void pixelsChanged(Texture2D& texture, const std::vector<PixelRect>& rects);
};

// The surface behind a texture; valid while the texture lives.
inline cairo_surface_t* textureSurface(const Texture2D& texture) {
    return TextureSurfaceAccess::surface(texture);
}

// The cairo filter for drawing the texture scaled.
inline cairo_filter_t textureFilter(const Texture2D& texture) {
    return texture.filter() == TextureFilter::Nearest ? CAIRO_FILTER_NEAREST
                                                      : CAIRO_FILTER_BILINEAR;
}

}  // namespace engine::detail
