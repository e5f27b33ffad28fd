#pragma once

// Photographs for the picture categories: the list that says which file of which installed
// package makes which picture (assets/data/pictures.tsv), and the loader that turns one file into
// an opaque square picture.

#include <cairo.h>

#include <string>
#include <vector>

namespace assets {

struct Photo {
    std::string category;
    int index = 0;     // 1-based within the category
    std::string file;  // a path, or "bundle.rcc:/path/inside"
    std::string package, title, author, licence, source;
    double centre = 0;  // > 0: keep the centred square of this fraction of the short side
    double shift = -1;  // 0..1: the square sits this far along the long side (0 start, 1 end);
                        // otherwise it is found around the subject
};

// Reads and checks the list: every column present and bounded, a licence of the free kinds the
// game may ship (public domain, CC0, CC-BY, CC-BY-SA), indices 1..n without gaps or repeats per
// category. Throws std::runtime_error naming the line.
std::vector<Photo> readPhotoList(const std::string& path);

// The photos of one category in index order (empty when the category is not listed).
std::vector<Photo> photosOf(const std::vector<Photo>& list, const std::string& category);

// The photo as an opaque ARGB32 square of `size` pixels; the caller destroys it. Transparent
// parts are laid on black; the square is the centred one for a `centre` photo, the one placed by
// `shift` where the list says so, otherwise the one around the subject (see squareAround). Throws
// std::runtime_error naming the file and its package when the file is missing or cannot be read.
cairo_surface_t* loadPhoto(const Photo& photo, int size);

// Where the best square of side min(w, h) starts along the long side of an opaque ARGB32
// surface: centred on the subject, found as the centroid of a saliency measure (local contrast
// plus distance from the picture's average colour, above its median so that a busy background
// counts less than the subject), kept inside the picture.
int squareAround(cairo_surface_t* surface);

}  // namespace assets
