#pragma once

// Overview pages of generated art, for a person to review at a glance.

#include <cairo.h>

#include <string>
#include <vector>

namespace assets {

struct ContactItem {
    cairo_surface_t* image;  // borrowed
    std::string label;
};

// Lays the images out in a grid of `columns`, each scaled to fit a cell of `cell` pixels, with its
// label below, and writes the page as PNG.
void writeContactSheet(const std::string& path, const std::vector<ContactItem>& items, int columns,
                       int cell);

}  // namespace assets
