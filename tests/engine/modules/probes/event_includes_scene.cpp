// Compiled as part of the event module.
#include "engine/scene/Node.h"
