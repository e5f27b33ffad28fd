// Compiled as part of the action module.
#include "engine/scene/Node.h"
