#pragma once

// --quit-when-ready: whether the first screen a player can use is up, so that a run can end there
// (launch timing, smoke tests of an install).

#include <string>

// The kind of the running screen once it takes touches: a menu scene that has its content in
// place, or a game ready for play; with no transition under way. Empty while none is.
std::string readyScreenName();
