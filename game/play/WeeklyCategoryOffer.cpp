#include "game/play/WeeklyCategoryOffer.h"

#include "game/app/MivoGame.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "game/play/PlayCatalogue.h"

void WeeklyCategoryOffer::prepare(const std::string& categoryId, int puzzleIndex) {
    category_.clear();
    // Only the weekly puzzle offers anything; asking the catalogue first would start its fetch.
    if (categoryId != play::kPuzzleOfTheWeekId) return;
    const Lobby* lobby = Lobby::sharedLobby();
    if (!lobby->getInternetAvailable()) return;
    const std::string category = lobby->getPuzzleOfTheWeekId(puzzleIndex);
    const MyCollection* collection = MyCollection::sharedCollection();
    // A category the catalogue no longer lists could not be fetched from the offer.
    if (category.empty() || collection->isCategoryBundled(category) ||
        collection->isCategoryPurchased(category) || lobby->isCategoryWithdrawn(category))
        return;
    category_ = category;
}

void WeeklyCategoryOffer::show() {
    if (!dialog_.show || category_.empty() || shown_) return;
    MivoGame::sharedGame()->stopMusic();
    shown_ = true;
    dialog_.show(category_);
}

void WeeklyCategoryOffer::hide() {
    if (!shown_) return;
    shown_ = false;
    if (dialog_.hide) dialog_.hide();
}
