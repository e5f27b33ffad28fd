#pragma once

// The native message boxes that a scene shows when what it needs from the catalogue is not
// there: the last fetch found no network, or a category of the collection is no longer listed.
// The scene stays usable with what it has.

#include <string>

// Shows "no_internet" over the localized text of `messageKey` when the catalogue is offline;
// returns whether it did.
bool showNoInternetMessageIfOffline(const std::string& messageKey);

// Tells the player that the category is no longer offered when the known catalogue does not
// list it (Lobby::isCategoryWithdrawn); returns whether it did. Nothing stored changes: a later
// catalogue may list the category again.
bool showWithdrawnMessageIfUnlisted(const std::string& categoryId);
