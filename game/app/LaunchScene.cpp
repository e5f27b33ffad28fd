/*
 * Shows a plain white layer and leaves creating the lobby singleton until the enter transition has
 * finished, so init() does not start that work.
 */
#include "game/app/LaunchScene.h"

#include "engine/scene/LayerColor.h"
#include "game/catalogue/Lobby.h"

namespace {
constexpr engine::Color4B kBackground{255, 255, 255, 255};
}  // namespace

engine::RefPtr<LaunchScene> LaunchScene::create() {
    engine::RefPtr<LaunchScene> scene(new LaunchScene());
    // A scene whose init() fails is not handed out; the caller gets null.
    if (!scene->init()) return nullptr;
    return scene;
}

bool LaunchScene::init() {
    if (!Scene::init()) return false;
    auto background = engine::LayerColor::create(kBackground);
    if (!background) return false;
    addChild(background);
    return true;
}

void LaunchScene::onEnterTransitionDidFinish() {
    // The catalogue starts its fetch (or cache load) on creation.
    Lobby::sharedLobby();
}
