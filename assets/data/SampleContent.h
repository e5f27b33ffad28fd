#pragma once

// The sample content of the content server, under <resources>/content/:
//   store_gplay.json, store_amazon.json, store_ios.json   the catalogue documents
//   categories/<id>/<id>.webp                             category thumbnail (300 px)
//   categories/<id>/001.webp .. 015.webp                  puzzle thumbnails (300 px)
//   categories/<id>/puzzles_600.zip                       puzzles/001.webp .. 015.webp (600 px)
//   mirror/<id>/...                                       the thumbnails again ("base_url2")
// Base addresses in the documents are relative to the content root ("categories/<id>/"), so the
// same tree works behind any server address: the game puts its content address in front.
// Also the weekly list, puzzles/puzzle_of_the_week/puzzle_of_the_week.json, which links each
// weekly puzzle to one of these categories.

#include <map>
#include <string>
#include <vector>

#include "assets/art/PictureGen.h"

namespace assets::data {

struct CatalogueCategory {
    std::string id;
    PictureStyle style;
    uint32_t seed;
    std::string name;                           // full name, English
    std::map<std::string, std::string> titles;  // language code -> short title
    bool carousel;
    bool isNew;
    int thumbnailVersion;
};

// Reads and checks categories.json (ids of ASCII letters, digits, '_' and '-', unique; a title
// in every language without '%'; a thumbnail version of at least 1). Throws on a bad entry.
std::vector<CatalogueCategory> readCatalogueSource(const std::string& path);

// The catalogue document (a JSON array in display order), the same for every store kind.
std::string catalogueDocument(const std::vector<CatalogueCategory>& categories);

// Weekly puzzle n is linked to category (n - 1) mod count; the list holds 20 puzzles.
std::string weeklyListDocument(const std::vector<CatalogueCategory>& categories);

// Writes the whole content tree and the weekly list under outDir, and a contact sheet of the
// thumbnails into contactDir (skipped when empty).
void writeSampleContent(const std::vector<CatalogueCategory>& categories, const std::string& outDir,
                        const std::string& contactDir);

}  // namespace assets::data
