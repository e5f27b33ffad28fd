#pragma once

// Screens to run a test on, kept to those whose art this build generated: a development or
// sanitizer build may make one density only (MIVO_ASSET_DENSITIES).

#include <filesystem>
#include <string>
#include <vector>

template <typename Screen>
std::vector<Screen> screensWithArt(std::vector<Screen> screens) {
    std::erase_if(screens, [](const Screen& screen) {
        return !std::filesystem::is_directory(std::string(MIVO_RESOURCES_DIR) + "/" +
                                              screen.densityDir);
    });
    return screens;
}
