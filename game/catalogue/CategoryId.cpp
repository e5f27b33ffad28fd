/*
 * Decides which texts may serve as category ids, combining an alphabet check with a list of
 * reserved names.
 */
#include "game/catalogue/CategoryId.h"

#include <algorithm>

// Compares against ASCII ranges, so the result does not depend on the locale.
bool isValidCategoryId(std::string_view id) {
    if (id.empty() || id.size() > kMaxCategoryIdLength) return false;
    for (const char c : id) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_' && c != '-') return false;
    }
    return true;
}

bool isReservedCategoryId(std::string_view id) {
    // Without regard to case: on a file system that ignores it, "Create_Your_Own" is the same
    // directory.
    const auto sameLetters = [id](std::string_view reserved) {
        // Only the id is lowered ('C' is 67, plus 32 is 'c'), so reserved ids must be written in
        // lower case. Lengths must match too.
        return std::equal(id.begin(), id.end(), reserved.begin(), reserved.end(),
                          [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; });
    };
    return std::any_of(std::begin(kReservedCategoryIds), std::end(kReservedCategoryIds),
                       sameLetters);
}

bool isCatalogueCategoryId(std::string_view id) {
    return isValidCategoryId(id) && !isReservedCategoryId(id);
}
