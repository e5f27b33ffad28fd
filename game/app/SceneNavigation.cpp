/*
 * Moves between scenes through the Director, with a list of weak marks deciding whether a move may
 * start. A sliding move first builds its transition, then marks the scene in front through
 * leaveFront, and only then plays its sound, sets the direction flags and changes the stack, so a
 * refused move leaves none of these behind. Popping differs: its transition is built in the
 * callback given to the Director, where the scene beneath is known and its mark is dropped.
 */
#include "game/app/SceneNavigation.h"

#include <algorithm>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/TransitionSlideIn.h"
#include "game/app/MivoGame.h"
#include "game/app/Routes.h"

using engine::RefPtr;
using engine::Scene;

namespace {

// Weak references, so a mark neither keeps a scene alive nor matches a later scene that reuses its
// address.
std::vector<engine::WeakRef<Scene>>& leavingScenes() {
    static std::vector<engine::WeakRef<Scene>> scenes;
    return scenes;
}

bool isMarked(const Scene* scene) {
    const auto& marks = leavingScenes();
    // Without the null test, an expired mark, whose get() is null, would match a null scene.
    return scene && std::any_of(marks.begin(), marks.end(),
                                [scene](const auto& mark) { return mark.get() == scene; });
}

// Also drops the marks of scenes that are gone.
void unmark(const Scene* scene) {
    std::erase_if(leavingScenes(),
                  [scene](const auto& mark) { return mark.expired() || mark.get() == scene; });
}

// The scene the player sees in front: during a transition, the one coming in.
Scene* sceneInFront() {
    Scene* running = engine::Director::getInstance().getRunningScene();
    // A second request during a slide from A to B therefore tests and marks B, not the transition
    // object.
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(running))
        return transition->getInScene();
    return running;
}

// Marks the scene in front as leaving; false when it already is.
bool leaveFront() {
    Scene* front = sceneInFront();
    // With no scene in front there is nothing to mark, and the move may go ahead.
    if (!front) return true;
    if (isMarked(front)) return false;
    // With null this only sweeps out expired marks, so they do not pile up as scenes come and go.
    unmark(nullptr);
    leavingScenes().emplace_back(front);
    return true;
}

void setTransitionFlags(bool toLeft) {
    MivoGame* game = MivoGame::sharedGame();
    game->setSceneTransitionEnabled(true);
    game->setSceneTransitionToLeft(toLeft);
}

void playSound(TransitionSound sound, const char* name) {
    if (sound == TransitionSound::Play) MivoGame::sharedGame()->playSound(name);
}

void change(const RefPtr<Scene>& scene, SceneChange how) {
    engine::Director& director = engine::Director::getInstance();
    switch (how) {
        case SceneChange::Push:
            director.pushScene(scene);
            return;
        case SceneChange::Restart:
            // Down to the bottom scene, which the replace below then takes the place of.
            director.popToRootScene();
            director.replaceScene(scene);
            return;
        case SceneChange::Replace:
            director.replaceScene(scene);
            return;
    }
}

}  // namespace

RefPtr<Scene> wrapInScene(const RefPtr<engine::Node>& layer, std::optional<int> tag) {
    if (!layer) return nullptr;
    RefPtr<Scene> scene = Scene::create();
    if (!scene || !scene->addChild(layer)) return nullptr;
    if (tag) scene->setTag(*tag);
    return scene;
}

bool goForward(const RefPtr<Scene>& target, SceneChange how, TransitionSound sound) {
    if (!target) return false;
    RefPtr<Scene> transition = engine::TransitionSlideInR::create(kSceneSlideSeconds, target);
    // leaveFront is tested last: a mark set before a failed create would make the scene refuse
    // later moves.
    if (!transition || !leaveFront()) return false;
    playSound(sound, kForwardTransitionSound);
    setTransitionFlags(false);
    change(transition, how);
    return true;
}

bool goBackByPopping() {
    if (!leaveFront()) return false;
    MivoGame::sharedGame()->playSound(kBackTransitionSound);
    setTransitionFlags(true);
    engine::Director::getInstance().popSceneWithTransition([](const RefPtr<Scene>& beneath) {
        // The scene beneath was marked when another was pushed over it; unless cleared, it could
        // not be left again.
        unmark(beneath.get());
        return RefPtr<Scene>(engine::TransitionSlideInL::create(kSceneSlideSeconds, beneath));
    });
    return true;
}

bool goBackTo(const RefPtr<Scene>& parent, TransitionSound sound) {
    if (!parent) return false;
    RefPtr<Scene> transition = engine::TransitionSlideInL::create(kSceneSlideSeconds, parent);
    if (!transition || !leaveFront()) return false;
    playSound(sound, kBackTransitionSound);
    setTransitionFlags(true);
    engine::Director::getInstance().replaceScene(transition);
    return true;
}

bool replaceSceneAtOnce(const RefPtr<Scene>& target) {
    if (!target || !leaveFront()) return false;
    change(target, SceneChange::Replace);
    return true;
}

bool restartAtOnce(const RefPtr<Scene>& target) {
    if (!target || !leaveFront()) return false;
    change(target, SceneChange::Restart);
    return true;
}

bool openDownloadScene(const std::string& categoryId, bool fromCategories) {
    const RefPtr<Scene> scene = makeScene(routes().download, categoryId, fromCategories);
    return goForward(scene, SceneChange::Restart,
                     fromCategories ? TransitionSound::Silent : TransitionSound::Play);
}

bool isLeavingScene(const engine::Node& node) {
    return isMarked(node.getScene());
}

void clearLeavingScene(const engine::Node& node) {
    // A node outside a scene is ignored.
    if (const Scene* scene = node.getScene()) unmark(scene);
}
