#include "game/app/LaunchScene.h"

#include "engine/scene/LayerColor.h"

namespace {
constexpr engine::Color4B kBackground{255, 255, 255, 255};
}  // namespace

engine::RefPtr<LaunchScene> LaunchScene::create() {
    engine::RefPtr<LaunchScene> scene(new LaunchScene());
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
    // SEAM (catalogue): call Lobby::sharedLobby() here once game/catalogue/Lobby.h has landed.
}
