#pragma once

// The content scale factor: asset pixels per design unit. The Director sets it at start-up; a
// texture's content size is its pixel size divided by it.

namespace engine {

float contentScaleFactor();
void setContentScaleFactor(float factor);

}  // namespace engine
