#include "game/catalogue/CategoryId.h"

bool isValidCategoryId(std::string_view id) {
    if (id.empty() || id.size() > kMaxCategoryIdLength) return false;
    for (const char c : id) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_' && c != '-') return false;
    }
    return true;
}
