/*
 * Gathers the puzzles with a saved game from all the categories into one list for the selection
 * base class. The saved flags in GameHelper decide what is listed, not the stored count of active
 * puzzles, which is corrected when the list turns out empty.
 */
#include "game/scenes/ActivePuzzleSelectScene.h"

#include <string>

#include "game/app/GameText.h"
#include "game/app/SceneNavigation.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"
#include "game/play/GameHelper.h"

using engine::RefPtr;

RefPtr<engine::Scene> ActivePuzzleSelectScene::createScene() {
    return wrapInScene(create());
}

RefPtr<ActivePuzzleSelectScene> ActivePuzzleSelectScene::create() {
    RefPtr<ActivePuzzleSelectScene> scene(new ActivePuzzleSelectScene());
    // The dialogs start on the first entry's category; each tap sets the one tapped.
    if (!scene->initSelection({}, kOriginCode)) return nullptr;
    return scene;
}

std::vector<PuzzleRef> ActivePuzzleSelectScene::collectPuzzles() const {
    const GameHelper& helper = *GameHelper::sharedHelper();
    std::vector<PuzzleRef> list;
    // Puzzle indices start at 1, so count is itself a valid last index for a pack.
    auto collect = [&](const std::string& id, int count, bool ownPuzzles) {
        for (int index = 1; index <= count; ++index) {
            // Deleting an own puzzle leaves its saved game stored, so without this test it would
            // reappear here.
            if (ownPuzzles && lobby_->isPuzzleDeleted(index)) continue;
            if (helper.isPuzzleStateSaved(id, index)) list.push_back({id, index});
        }
    };
    for (const std::string& id : MyCollection::sharedCollection()->getAllCategories())
        collect(id, lobby_->getNormalPackSize(), false);
    collect(lobby_->getPuzzleOfTheWeekId(), lobby_->getPuzzleOfTheWeekSize(), false);
    collect(lobby_->getCreateYourOwnId(), lobby_->getCreateYourOwnNextIdx(), true);
    collect(lobby_->getPremiumPackId(), lobby_->getPremiumPackSize(), false);
    // The entries arrive grouped by category; ordering the complete list mixes the categories.
    orderPuzzles(list, helper);
    return list;
}

void ActivePuzzleSelectScene::showEmptyState(bool empty) {
    if (!empty) {
        if (emptyText_) emptyText_->setVisible(false);
        return;
    }
    // The stored count said there were games in progress; the saved flags say otherwise.
    GameHelper::sharedHelper()->repairActivePuzzlesCount();
    if (!emptyText_) {
        RefPtr<engine::Label> text = gameLabel(localizedFormat("no_puzzles_text1", {"\n"}),
                                               kEmptyTextSize, engine::Color3B{255, 255, 255});
        // Leaves emptyText_ null, so a later call tries again; the count is already repaired by
        // then.
        if (!text) return;
        const engine::Size& size = getVisibleSize();
        // Centres the text in the space below the top bar: with a height of 1000 and a bar of 100,
        // y is 450.
        text->setPosition(size.width / 2, (size.height - TopBar::kHeight) / 2);
        addChild(text);
        emptyText_ = text.get();
    }
    emptyText_->setVisible(true);
}
