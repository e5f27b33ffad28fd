// Font faces from files. FreeType is reached through the symbols that cairo's own FreeType
// dependency brings into the process, so the engine needs no link line of its own for it.

#include "engine/render/detail/FontFaces.h"

#include <cairo-ft.h>
#include <dlfcn.h>

#include <cstring>
#include <unordered_map>

#include "engine/render/detail/SharedSymbol.h"

namespace engine::detail {

namespace {

using InitFn = FT_Error (*)(FT_Library*);
using NewFaceFn = FT_Error (*)(FT_Library, const char*, FT_Long, FT_Face*);

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        auto init = sharedSymbol<InitFn>("FT_Init_FreeType");
        if (!init || init(&l) != 0) return static_cast<FT_Library>(nullptr);
        return l;
    }();
    return lib;
}

}  // namespace

cairo_font_face_t* fontFaceForFile(const std::string& path) {
    static std::unordered_map<std::string, cairo_font_face_t*> faces;
    if (const auto it = faces.find(path); it != faces.end()) return it->second;
    FT_Library lib = library();
    auto newFace = sharedSymbol<NewFaceFn>("FT_New_Face");
    if (!lib || !newFace || path.empty()) return nullptr;
    FT_Face face = nullptr;
    if (newFace(lib, path.c_str(), 0, &face) != 0 || !face) return nullptr;
    // The FT face lives as long as the cairo face: both stay for the process.
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    if (cairo_font_face_status(cairoFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cairoFace);
        return nullptr;
    }
    faces.emplace(path, cairoFace);
    return cairoFace;
}

}  // namespace engine::detail
