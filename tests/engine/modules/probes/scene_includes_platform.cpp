// Compiled as part of the scene module.
#include "engine/platform/HeadlessRuntime.h"
