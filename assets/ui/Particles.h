#pragma once

#include <string>

namespace assets::ui {

// Writes "animations/star_trail.plist" under the resources root; the texture's PNG bytes are
// embedded and it also names "star_particle.png" beside it.
void writeStarTrail(const std::string& resourcesDir, const std::string& texturePng);

}  // namespace assets::ui
