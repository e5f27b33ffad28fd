#include "assets/art/Categories.h"

namespace assets {

const std::vector<PackagedCategory>& packagedCategories() {
    // The free pack is the gentlest theme, the premium pack the most detailed, the weekly
    // puzzles the world's landmarks.
    static const std::vector<PackagedCategory> table = {
        {"free_pack", "Farm animals and pets", true, PictureStyle::Landscape, 15},
        {"social_pack", "Wild animals", true, PictureStyle::Flowers, 15},
        {"premium_pack", "Castles, temples and monuments", true, PictureStyle::Cityscape, 25},
        {"puzzle_of_the_week", "Landmarks of the world", true, PictureStyle::Mosaic, 20},
    };
    return table;
}

}  // namespace assets
