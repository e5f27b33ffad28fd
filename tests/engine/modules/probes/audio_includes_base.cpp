// Compiled as part of the audio module.
#include "engine/base/Ref.h"
