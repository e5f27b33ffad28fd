#pragma once

// The game's eight languages, in the order of its settings screen.

#include <array>
#include <string_view>

namespace assets::data {

inline constexpr std::array<std::string_view, 8> kLanguageCodes = {"en", "fr", "de", "it",
                                                                   "pt", "ru", "es", "sv"};

}  // namespace assets::data
