/*
 * Asks the Director afresh on every call; no tag is cached.
 */
#include "game/app/RunningScene.h"

#include "engine/scene/Director.h"

int runningSceneTag() {
    const engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    return scene ? scene->getTag() : -1;
}
