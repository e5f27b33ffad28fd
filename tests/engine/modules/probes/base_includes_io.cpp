// Compiled as part of the base module.
#include "engine/io/FileUtils.h"
