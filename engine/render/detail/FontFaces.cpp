// Font faces from files, opened once with FreeType and kept for the process.

#include "engine/render/detail/FontFaces.h"

#include <cairo-ft.h>

#include <unordered_map>

namespace engine::detail {

namespace {

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) return static_cast<FT_Library>(nullptr);
        return l;
    }();
    return lib;
}

}  // namespace

cairo_font_face_t* fontFaceForFile(const std::string& path) {
    static std::unordered_map<std::string, cairo_font_face_t*> faces;
    if (const auto it = faces.find(path); it != faces.end()) return it->second;
    FT_Library lib = library();
    if (!lib || path.empty()) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0 || !face) return nullptr;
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
