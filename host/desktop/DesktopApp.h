#pragma once

// A whole desktop run: the process-wide set-up (writable path, resources, audio, message boxes,
// the desktop host), the game's launch, the main loop in a window or headless, and the quit
// path. Returns the process exit status.

#include <string>

#include "host/desktop/CommandLine.h"

// argv0 locates an installed copy of the resources next to the executable.
int runDesktop(const DesktopOptions& options, const std::string& argv0);

// Where the resources are: an installed copy next to the executable
// (../share/mivo-jigsaw/resources), else the build's own tree; empty when neither exists.
std::string findResourcesDir(const std::string& argv0);
