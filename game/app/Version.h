#pragma once

#include <string_view>

// The game's version as the build stamps it.
std::string_view gameVersion();
