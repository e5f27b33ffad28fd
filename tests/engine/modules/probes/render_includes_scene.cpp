// Compiled as part of the render module.
#include "engine/scene/Node.h"
