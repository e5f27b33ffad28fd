#pragma once

// Category ids come from the network and from disk, and become settings keys, directory names
// and file names in the writable path, so only a plain, short alphabet is accepted.

#include <cstddef>
#include <string_view>

inline constexpr std::size_t kMaxCategoryIdLength = 64;

// 1 to 64 characters, each an ASCII letter, digit, "_" or "-".
bool isValidCategoryId(std::string_view id);
