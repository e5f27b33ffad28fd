#pragma once

// The native message box that a scene shows when it needs the catalogue and the last fetch
// found no network; the scene stays usable with what it has.

#include <string>

// Shows "no_internet" over the localized text of `messageKey` when the catalogue is offline;
// returns whether it did.
bool showNoInternetMessageIfOffline(const std::string& messageKey);
