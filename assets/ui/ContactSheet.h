#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace assets::ui {

struct ContactItem {
    std::string name;
    cairo_surface_t* image;  // not owned
};

// Lays the items out with their names on pages of a fixed width and writes
// "<dir>/<prefix>-N.png"; returns the number of pages written.
int writeContactPages(const std::string& dir, const std::string& prefix,
                      const std::vector<ContactItem>& items);

}  // namespace assets::ui
