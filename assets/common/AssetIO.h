#pragma once

// Small helpers every asset tool shares: density table, directories, and image writers.

#include <cairo.h>

#include <string>
#include <vector>

namespace assets {

struct Density {
    std::string dir;  // "w640"
    double scale;     // asset pixels per design unit
};

// The five density directories, largest first.
const std::vector<Density>& allDensities();

// Parses "all" or a comma-separated list of directory names ("w640,w320"). Unknown names are an
// error (returns false, message in *error).
bool selectDensities(const std::string& list, std::vector<Density>* out, std::string* error);

// Creates dir and its parents; throws std::runtime_error on failure.
void makeDirs(const std::string& dir);

// Writes bytes to path atomically (temporary file then rename), creating parent directories.
void writeFile(const std::string& path, const std::string& bytes);

// Writes an ARGB32 or RGB24 surface as PNG / WebP (quality 0-100, or lossless when quality < 0).
void writePng(cairo_surface_t* surface, const std::string& path);
void writeWebp(cairo_surface_t* surface, const std::string& path, float quality);

// The WebP bytes writeWebp would write, for files that go into archives.
std::string encodeWebp(cairo_surface_t* surface, float quality);

// A new ARGB32 image surface of the given pixel size, cleared to transparent.
cairo_surface_t* newSurface(int width, int height);

}  // namespace assets
