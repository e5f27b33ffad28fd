#pragma once

// Category ids come from the network and from disk, and become settings keys, directory names
// and file names in the writable path, so only a plain, short alphabet is accepted.

#include <cstddef>
#include <string_view>

inline constexpr std::size_t kMaxCategoryIdLength = 64;

// 1 to 64 characters, each an ASCII letter, digit, "_" or "-".
bool isValidCategoryId(std::string_view id);

// The categories whose ids the game knows itself, the same in every catalogue.
namespace category {
// The two that the package ships, the start of every player's collection.
inline constexpr char kFreePack[] = "free_pack";
inline constexpr char kSocialPack[] = "social_pack";
inline constexpr char kPremiumPack[] = "premium_pack";
inline constexpr char kPuzzleOfTheWeek[] = "puzzle_of_the_week";
inline constexpr char kCreateYourOwn[] = "create_your_own";
}  // namespace category

// The ids of the categories the game brings itself (built in, premium, weekly) and of the
// player's own photos. Their directories hold shipped or personal pictures, so no catalogue
// category may take one of these names.
inline constexpr std::string_view kReservedCategoryIds[] = {
    category::kFreePack, category::kSocialPack, category::kPremiumPack, category::kPuzzleOfTheWeek,
    category::kCreateYourOwn};

bool isReservedCategoryId(std::string_view id);

// What a category from the catalogue may be called: a valid id that is not reserved.
bool isCatalogueCategoryId(std::string_view id);
