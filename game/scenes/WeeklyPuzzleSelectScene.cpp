/*
 * Feeds the selection base with the lobby's current weekly set: its id, its size and how far it
 * has been released.
 */
#include "game/scenes/WeeklyPuzzleSelectScene.h"

#include "game/app/SceneNavigation.h"
#include "game/catalogue/Lobby.h"

using engine::RefPtr;

RefPtr<engine::Scene> WeeklyPuzzleSelectScene::createScene() {
    return wrapInScene(create());
}

RefPtr<WeeklyPuzzleSelectScene> WeeklyPuzzleSelectScene::create() {
    RefPtr<WeeklyPuzzleSelectScene> scene(new WeeklyPuzzleSelectScene());
    if (!scene->initSelection(Lobby::sharedLobby()->getPuzzleOfTheWeekId(), kOriginCode))
        return nullptr;
    return scene;
}

std::vector<PuzzleRef> WeeklyPuzzleSelectScene::collectPuzzles() const {
    return puzzlesOf(lobby_->getPuzzleOfTheWeekId(), lobby_->getPuzzleOfTheWeekSize());
}

bool WeeklyPuzzleSelectScene::isLocked(const PuzzleRef& puzzle) const {
    // The released index itself is open: at 3, puzzle 3 can be played and puzzle 4 is locked.
    return puzzle.index > lobby_->getPuzzleOfTheWeekIdx();
}
