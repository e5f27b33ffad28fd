#pragma once

// The sample content of the content server, under <resources>/content/:
//   store_gplay.json, store_amazon.json, store_ios.json   the catalogue documents
//   categories/<id>/<id>.webp                             category thumbnail (300 px)
//   categories/<id>/001.webp .. 015.webp                  puzzle thumbnails (300 px)
//   categories/<id>/puzzles_600.zip                       puzzles/001.webp .. 015.webp (600 px)
//   categories/<id>/credits.json                          the credit of every picture
//   mirror/<id>/...                                       the thumbnails and credits again
//                                                         ("base_url2")
// Base addresses in the documents are relative to the content root ("categories/<id>/"), so the
// same tree works behind any server address: the game puts its content address in front.
// Also the weekly list, puzzles/puzzle_of_the_week/puzzle_of_the_week.json, which links each
// weekly puzzle to one of these categories.

#include <map>
#include <string>
#include <vector>

#include "assets/art/Credits.h"
#include "assets/art/Photos.h"
#include "assets/art/PictureGen.h"

namespace assets::data {

struct CatalogueCategory {
    std::string id;
    bool photos;         // style "Photos": the category's rows of the photo list
    PictureStyle style;  // otherwise drawn in this style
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
// thumbnails into contactDir (skipped when empty). A photo category stops the run when the list
// does not hold exactly its pictures or a photo's file is missing.
void writeSampleContent(const std::vector<CatalogueCategory>& categories, const std::string& outDir,
                        const std::string& contactDir, const std::vector<Photo>& photos);

// The credits of a category's pictures (photos from the list, or the generator's drawings).
std::vector<Credit> catalogueCredits(const CatalogueCategory& category,
                                     const std::vector<Photo>& photos);

// CREDITS.txt at `path`: the pictures of the packaged categories, then of the catalogue's.
void writeCreditsFile(const std::vector<CatalogueCategory>& categories,
                      const std::vector<Photo>& photos, const std::string& path);

}  // namespace assets::data
