/*
 * Holds one process-wide scale, initially 1, and ignores any non-positive replacement.
 */
#include "engine/base/ContentScale.h"

namespace engine {

namespace {
float g_contentScale = 1.0f;
}

float contentScaleFactor() {
    return g_contentScale;
}
void setContentScaleFactor(float factor) {
    if (factor > 0) g_contentScale = factor;
}

}  // namespace engine
