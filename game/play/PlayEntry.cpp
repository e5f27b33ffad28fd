/*
 * Opens a puzzle without the menus: it loads the sprite sheets, hands the puzzle to the shared
 * GameHelper and then builds the scene. GameHelper must be filled first, because the scene is
 * passed nothing but the origin code.
 */
#include "game/play/PlayEntry.h"

#include <string>

#include "engine/render/SpriteFrameCache.h"
#include "game/catalogue/CategoryId.h"
#include "game/play/GameHelper.h"
#include "game/play/GameScene.h"

namespace play {

bool registerGameSheets() {
    static const char* const kSheets[] = {
        "game-1.plist",          "game-2.plist",          "common/pieces1.plist",
        "common/pieces2.plist",  "common/pieces3.plist",  "common/pieces4.plist",
        "common/strokes1.plist", "common/strokes2.plist", "common/strokes3.plist",
        "common/strokes4.plist",
    };
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::shared();
    bool all = true;
    // The load stands left of &&, so one failed sheet does not keep the later ones from being
    // tried, yet the result stays false.
    for (const char* sheet : kSheets)
        if (!cache.isSpriteFramesWithFileLoaded(sheet))
            all = cache.addSpriteFramesWithFile(sheet) && all;
    return all;
}

// An id that matches neither special category counts as an ordinary pack.
int selectionOriginOf(const std::string& categoryId) {
    if (categoryId == category::kPuzzleOfTheWeek) return GameScene::kFromWeeklyPuzzles;
    if (categoryId == category::kCreateYourOwn) return GameScene::kFromCreateYourOwn;
    return GameScene::kFromPuzzleSelect;
}

engine::RefPtr<engine::Scene> createPuzzleScene(const std::string& categoryId, int puzzleIndex,
                                                int pieces, bool rotation, int origin) {
    if (!registerGameSheets()) return nullptr;
    GameHelper::sharedHelper()->init(categoryId, puzzleIndex, pieces, rotation);
    return GameScene::createScene(origin);
}

}  // namespace play
