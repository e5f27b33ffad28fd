// Compiled as part of the scene module.
#include "engine/render/detail/CairoCanvas.h"
