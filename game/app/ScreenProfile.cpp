#include "game/app/ScreenProfile.h"

namespace {

// Tallest first; the first row whose ratio bound the frame reaches wins.
struct ProfileRow {
    ScreenProfile profile;
    double minRatio;
};
constexpr ProfileRow kProfiles[] = {
    {{PLATFORM_16_9, 1136, "iphone5"}, 1.76},
    {{PLATFORM_16_10, 1048, "android"}, 1.6},
    {{PLATFORM_3_2, 960, "iphone"}, 1.5},
    {{PLATFORM_4_3, 854, "ipad"}, 0},
};

}  // namespace

ScreenProfile screenProfileForFrame(float width, float height) {
    // The ratio is a float. The two upper bounds are compared after widening it to double, the
    // 3:2 bound in float: so a frame of exactly 1.6 (800 x 1280) lands on 16:10, because 1.6f is
    // a hair above 1.6, while one of exactly 1.76 (1000 x 1760) does too, because 1.76f is a hair
    // below 1.76. Layouts and background sets were made against this choice; keep it.
    const float r = height / width;
    if (static_cast<double>(r) >= kProfiles[0].minRatio) return kProfiles[0].profile;
    if (static_cast<double>(r) >= kProfiles[1].minRatio) return kProfiles[1].profile;
    if (r >= static_cast<float>(kProfiles[2].minRatio)) return kProfiles[2].profile;
    return kProfiles[3].profile;
}

ScreenProfile screenProfileOf(PLATFORM platform) {
    for (const auto& row : kProfiles)
        if (row.profile.platform == platform) return row.profile;
    return kProfiles[1].profile;
}
