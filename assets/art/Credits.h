#pragma once

// The credit every shipped picture carries, in the files that ship next to the pictures and in
// the package's CREDITS.txt.
//
// credits.json, one per category next to its pictures (and in its picture pack), read by RapidJSON
// like the game's other documents:
//   {"category": "free_pack",
//    "pictures": [{"index": 1, "title": "...", "author": "...", "licence": "CC-BY-SA-4.0",
//                  "licence_url": "https://...", "source": "https://...", "package": "...",
//                  "changes": "cropped and resized", "line": "<title> · <author> · <licence>"}]}
// "line" is the short credit line a screen can show as it is; "licence_url" is empty for the
// game's own drawings.

#include <string>
#include <vector>

#include "assets/art/Photos.h"

namespace assets {

struct Credit {
    int index = 0;
    std::string title, author, licence, licenceUrl, source, package, changes;
};

// The deed of a licence the photo list accepts ("" for none).
std::string licenceUrl(const std::string& licence);

Credit photoCredit(const Photo& photo);
// A picture the generator draws itself.
Credit drawnCredit(const std::string& categoryTitle, int index);

std::string creditLine(const Credit& credit);

std::string creditsDocument(const std::string& categoryId, const std::vector<Credit>& credits);

struct CategoryCredits {
    std::string id, title;
    std::vector<Credit> credits;
};

// The text of CREDITS.txt: every picture of every category, and the terms they are shipped under.
std::string creditsText(const std::vector<CategoryCredits>& categories);

}  // namespace assets
