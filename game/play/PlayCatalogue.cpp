#include "game/play/PlayCatalogue.h"

#include <cstdio>

#include "engine/io/SettingsStore.h"
#include "game/app/MivoGame.h"

namespace play {

namespace {

constexpr int kBackgroundCount = 11;

const char* backgroundFolder(PLATFORM profile) {
    switch (profile) {
        case PLATFORM_16_9:
            return "iphone5";
        case PLATFORM_16_10:
            return "android";
        case PLATFORM_3_2:
            return "iphone";
        default:
            return "ipad";
    }
}

}  // namespace

bool isCategoryBundled(const std::string& id) {
    return id == "free_pack" || id == "social_pack";
}

std::string currentBackgroundUrl() {
    MivoGame* game = MivoGame::sharedGame();
    int number = game->settings().getIntegerForKey("current_bg", 1);
    // A stored value out of range (an old or damaged store) falls back to the first background.
    if (number < 1 || number > kBackgroundCount) number = 1;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "bg/%s/bg%02d.webp",
                  backgroundFolder(game->getDeviceType()), number);
    return buffer;
}

}  // namespace play
