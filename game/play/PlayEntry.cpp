#include "game/play/PlayEntry.h"

#include <string>

#include "engine/render/SpriteFrameCache.h"
#include "game/catalogue/CategoryId.h"
#include "game/play/GameHelper.h"
#include "game/play/GameScene.h"

namespace play {

bool registerGameSheets() {
    // The pieces are cut from their outlines at run time: no mask art to load.
    static const char* const kSheets[] = {"game-1.plist", "game-2.plist"};
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::shared();
    bool all = true;
    for (const char* sheet : kSheets)
        if (!cache.isSpriteFramesWithFileLoaded(sheet))
            all = cache.addSpriteFramesWithFile(sheet) && all;
    return all;
}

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
