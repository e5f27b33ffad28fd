/*
 * Carries out scene changes with a sliding transition, a matching sound and flags on the game
 * object that tell the direction. Forward moves slide in from the right and backward moves from
 * the left. The functions that take a target report false when it is null, so a caller can try
 * another way out.
 */
#include "game/scenes/SceneNavigation.h"

#include "engine/scene/Director.h"
#include "engine/scene/TransitionSlideIn.h"
#include "game/app/MivoGame.h"

using engine::RefPtr;
using engine::Scene;

namespace {

void setTransitionFlags(bool toLeft) {
    MivoGame* game = MivoGame::sharedGame();
    game->setSceneTransitionEnabled(true);
    game->setSceneTransitionToLeft(toLeft);
}

}  // namespace

RefPtr<Scene> wrapInScene(const RefPtr<engine::Node>& layer, std::optional<int> tag) {
    if (!layer) return nullptr;
    RefPtr<Scene> scene = Scene::create();
    // A null layer or a failed addChild yields null, so no caller receives an empty scene.
    if (!scene || !scene->addChild(layer)) return nullptr;
    if (tag) scene->setTag(*tag);
    return scene;
}

bool goForward(const RefPtr<Scene>& target, SceneChange change) {
    if (!target) return false;
    MivoGame::sharedGame()->playSound(kForwardTransitionSound);
    RefPtr<Scene> transition = engine::TransitionSlideInR::create(kSceneSlideSeconds, target);
    if (!transition) return false;
    // Set only once the transition exists, so a failed creation leaves the flags as they were.
    setTransitionFlags(false);
    engine::Director& director = engine::Director::getInstance();
    if (change == SceneChange::Push)
        director.pushScene(transition);
    else
        director.replaceScene(transition);
    return true;
}

void goBackByPopping() {
    MivoGame::sharedGame()->playSound(kBackTransitionSound);
    setTransitionFlags(true);
    // The scene beneath is known only to the director, so the transition is built in this callback
    // from the scene it hands over.
    engine::Director::getInstance().popSceneWithTransition([](const RefPtr<Scene>& beneath) {
        return RefPtr<Scene>(engine::TransitionSlideInL::create(kSceneSlideSeconds, beneath));
    });
}

bool goBackTo(const RefPtr<Scene>& parent) {
    if (!parent) return false;
    MivoGame::sharedGame()->playSound(kBackTransitionSound);
    RefPtr<Scene> transition = engine::TransitionSlideInL::create(kSceneSlideSeconds, parent);
    if (!transition) return false;
    setTransitionFlags(true);
    engine::Director::getInstance().replaceScene(transition);
    return true;
}

bool replaceSceneAtOnce(const RefPtr<Scene>& target) {
    if (!target) return false;
    engine::Director::getInstance().replaceScene(target);
    return true;
}
