#pragma once

// What must hold before a desktop run starts: a display to open the window on, and a --puzzle
// that names a puzzle the game has. Each check returns what is wrong, or an empty text.

#include <string>

#include "host/desktop/CommandLine.h"

// Points SDL at the display the environment names: SDL_VIDEODRIVER when it is set, else X11
// for DISPLAY and Wayland for WAYLAND_DISPLAY. Without any of them there is nothing to show a
// window on; SDL would otherwise settle on an invisible driver and run unseen.
std::string chooseVideoDrivers();

// Needs the writable path and the resources' search paths in place. Names the category and the
// range of its puzzles when the index is out of it.
std::string puzzleChoiceProblem(const PuzzleChoice& choice);
