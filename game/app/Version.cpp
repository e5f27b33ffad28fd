/*
 * The text is MIVO_VERSION, which must be defined at compile time.
 */
#include "game/app/Version.h"

std::string_view gameVersion() {
    return MIVO_VERSION;
}
