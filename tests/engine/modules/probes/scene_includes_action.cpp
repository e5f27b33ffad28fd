// Compiled as part of the scene module.
#include "engine/action/TransformActions.h"
