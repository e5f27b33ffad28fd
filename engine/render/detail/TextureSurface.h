#pragma once

// Engine-private bridge between Texture2D and cairo, for the renderer and render targets. Game
// code never includes this header.
//
// A texture's surface is a CAIRO_FORMAT_ARGB32 image surface, rows top first. Whoever draws into
// it directly must call cairo_surface_flush before and cairo_surface_mark_dirty after touching
// its memory outside cairo.

#include <cairo.h>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine::detail {

struct TextureSurfaceAccess {
    static cairo_surface_t* surface(const Texture2D& texture) { return texture.surface_; }
    // Wraps an ARGB32 image surface that the caller has drawn; the texture takes its own
    // reference. Null for a surface in an error state, of another kind or format, or of a size
    // outside 1..Image::kMaxSide.
    static RefPtr<Texture2D> wrap(cairo_surface_t* surface, bool hasAlpha = true);
    // Which drawing of its pixels the texture holds: copies made of older pixels are stale.
    static std::uint64_t contentVersion(const Texture2D& texture) {
        return texture.contentVersion_;
    }
    static void markContentChanged(Texture2D& texture) { ++texture.contentVersion_; }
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
