// Compiled as part of the platform module.
#include "engine/render/Renderer.h"
