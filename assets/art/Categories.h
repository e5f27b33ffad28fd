#pragma once

// The picture categories that ship inside the package, and where their pictures come from.

#include <string>
#include <vector>

#include "assets/art/PictureGen.h"

namespace assets {

struct PackagedCategory {
    std::string id;
    std::string title;  // for the credits
    bool photos;        // from the photo list; otherwise drawn in `style`
    PictureStyle style;
    int count;
};

// free_pack, social_pack, premium_pack and puzzle_of_the_week.
const std::vector<PackagedCategory>& packagedCategories();

}  // namespace assets
