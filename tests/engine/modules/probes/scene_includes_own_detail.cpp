// Compiled as part of the scene module.
#include "engine/scene/detail/ParticleDefinition.h"
