// Compiled as part of the net module.
#include "engine/render/Texture2D.h"
