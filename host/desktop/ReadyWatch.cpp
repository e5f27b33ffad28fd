/*
 * Looks through the running scene's direct children for a menu or game layer that reports itself
 * ready and turns the first one found into a name. With no scene, or during a transition, the name
 * is empty.
 */
#include "host/desktop/ReadyWatch.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/Platform.h"
#include "game/play/GameScene.h"
#include "game/ui/MenuScene.h"

namespace {

std::string screenName(const engine::Scene& scene) {
    switch (scene.getTag()) {
        case SCENE_TAG_LOBBY:
            return "lobby";
        case SCENE_TAG_STORE:
            return "store";
        case SCENE_TAG_SETTINGS:
            return "settings";
        case SCENE_TAG_GAME:
            return "game";
        default:
            // A tag without a case here still gives a name, so a ready menu never looks like an
            // empty result.
            return "menu";
    }
}

}  // namespace

std::string readyScreenName() {
    auto& director = engine::Director::getInstance();
    const engine::Scene* scene = director.getRunningScene();
    if (!scene || director.isTransitionRunning()) return {};
    // A screen is the scene's layer: the scene wraps it as its only content.
    for (const auto& child : scene->getChildren()) {
        if (const auto* menu = dynamic_cast<const MenuScene*>(child.get()); menu && menu->isReady())
            return screenName(*scene);
        // A game layer is named by its type, whatever tag its scene carries.
        if (const auto* game = dynamic_cast<const GameScene*>(child.get()); game && game->isReady())
            return "game";
    }
    return {};
}
