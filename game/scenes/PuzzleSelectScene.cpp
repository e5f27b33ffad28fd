/*
 * Supplies the shared selection scene with the puzzles of a single category, sized by pack and put
 * in play order, and with the way back to category browsing.
 */
#include "game/scenes/PuzzleSelectScene.h"

#include "game/app/Routes.h"
#include "game/app/SceneNavigation.h"
#include "game/catalogue/Lobby.h"
#include "game/play/GameHelper.h"

using engine::RefPtr;

RefPtr<engine::Scene> PuzzleSelectScene::createScene(const std::string& categoryId) {
    return wrapInScene(create(categoryId));
}

RefPtr<PuzzleSelectScene> PuzzleSelectScene::create(const std::string& categoryId) {
    RefPtr<PuzzleSelectScene> scene(new PuzzleSelectScene());
    if (!scene->initSelection(categoryId, kOriginCode)) return nullptr;
    return scene;
}

std::vector<PuzzleRef> PuzzleSelectScene::collectPuzzles() const {
    const std::string& id = getCategoryId();
    // The premium pack has a size of its own; every other category id gets the normal pack size.
    const int count = id == lobby_->getPremiumPackId() ? lobby_->getPremiumPackSize()
                                                       : lobby_->getNormalPackSize();
    std::vector<PuzzleRef> list = puzzlesOf(id, count);
    orderPuzzles(list, *GameHelper::sharedHelper());
    return list;
}

void PuzzleSelectScene::goBack() {
    // If the change to the categories scene does not come about, the scene falls back on
    // callBackScene.
    if (!goBackTo(makeScene(routes().categories))) callBackScene();
}
