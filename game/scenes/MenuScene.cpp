/*
 * Gives the menu screens their common frame: a black layer of the visible size, a top bar with its
 * buttons, the back key, and event listeners and textures tied to the scene's life. initFrame has
 * to succeed before the rest is used, since it fills the size, game, lobby and bar pointers.
 * Entering and exiting bring the listeners in and out, while texture answers pass through a shared
 * flag that the destructor clears.
 */
#include "game/scenes/MenuScene.h"

#include "engine/event/EventListenerKeyboard.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/MivoGame.h"
#include "game/catalogue/Lobby.h"
#include "game/scenes/ButtonTouch.h"
#include "game/scenes/SceneNavigation.h"

using engine::RefPtr;

namespace {

constexpr engine::Color4B kBackground{0, 0, 0, 255};
constexpr int kTopBarZOrder = 1;

engine::EventDispatcher& dispatcher() {
    return engine::Director::getInstance().getEventDispatcher();
}

}  // namespace

// ---- building

MenuScene::MenuScene() : alive_(std::make_shared<bool>(true)) {}

// Clearing the flag first turns away texture answers that come later. Listeners are still in the
// list only if onExit has not run since they were added.
MenuScene::~MenuScene() {
    *alive_ = false;
    for (const RefPtr<engine::Texture2D>& texture : loadedTextures_)
        engine::TextureCache::shared().removeTexture(texture.get());
    for (const RefPtr<engine::EventListener>& listener : visibleListeners_)
        dispatcher().removeEventListener(listener.get());
}

bool MenuScene::initFrame(const TopBarParts& parts) {
    const engine::Director& director = engine::Director::getInstance();
    visibleSize_ = director.getVisibleSize();
    if (!init(kBackground, visibleSize_.width, visibleSize_.height)) return false;
    game_ = MivoGame::sharedGame();
    lobby_ = Lobby::sharedLobby();
    // The back button and the back key read this at the moment of use, so both can be wired up
    // before the scene's content has loaded.
    ready_ = false;

    RefPtr<TopBar> bar = TopBar::create(visibleSize_, parts);
    if (!bar) return false;
    addChild(bar, kTopBarZOrder);
    topBar_ = bar.get();
    attachTopBarButtons();

    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Back) onBackKeyReleased();
    };
    return dispatcher().addEventListenerWithSceneGraphPriority(keys, this);
}

void MenuScene::attachTopBarButtons() {
    const ButtonTouch back([this](engine::Node&) { return ready_; },
                           [this](engine::Node&) { goBack(); }, ButtonTouch::Feedback::BackButton);
    back.attach(topBar_->getBackButton());
    const ButtonTouch menu(nullptr, [this](engine::Node&) { onMenuButton(); });
    menu.attach(topBar_->getMenuButton());
}

// Registration order is the order in which the back key looks for an open overlay; null is
// ignored.
void MenuScene::addBackKeyOverlay(DialogOverlay* overlay) {
    if (overlay) backKeyOverlays_.push_back(overlay);
}

// ---- show and hide

void MenuScene::onEnter() {
    topBar_->playEntrance();
    onBecameVisible();
}

void MenuScene::onExitTransitionDidStart() {
    topBar_->playExit();
    onStartedLeaving();
}

// onEnter runs onBecameVisible again on each return, so listeners left in place would be
// registered twice.
void MenuScene::onExit() {
    for (const RefPtr<engine::EventListener>& listener : visibleListeners_)
        dispatcher().removeEventListener(listener.get());
    visibleListeners_.clear();
}

void MenuScene::listenWhileVisible(const std::string& eventName,
                                   std::function<void(engine::EventCustom*)> callback) {
    RefPtr<engine::EventListenerCustom> listener =
        engine::EventListenerCustom::create(eventName, std::move(callback));
    if (dispatcher().addEventListenerWithFixedPriority(listener, kCustomListenerPriority))
        visibleListeners_.push_back(listener);
}

// ---- keys and navigation

void MenuScene::onBackKeyReleased() {
    if (!ready_ || isSlideMenuOpen()) return;
    // One press closes one overlay: with two open, the one registered first closes and the scene
    // stays.
    for (DialogOverlay* overlay : backKeyOverlays_) {
        if (overlay->isShown()) {
            overlay->close();
            return;
        }
    }
    // Going back may drop the last reference to this scene.
    RefPtr<MenuScene> keep(this);
    goBack();
}

void MenuScene::callBackScene() {
    goBackByPopping();
}

// ---- completions

void MenuScene::loadTextureAsync(const std::string& file,
                                 std::function<void(engine::Texture2D*)> done) {
    std::weak_ptr<bool> alive = alive_;
    // A missing file goes to the cache as named, which answers with null like any failed load.
    const std::string path = engine::FileUtils::shared().fullPathForFilename(file);
    engine::TextureCache::shared().addImageAsync(
        path.empty() ? file : path,
        [this, alive, done = std::move(done)](engine::Texture2D* texture) {
            // The flag object can outlive the start of destruction, so its value is tested as well
            // as its existence. A failed load still reaches `done`, with null; a dead scene gets
            // no call at all.
            const std::shared_ptr<bool> living = alive.lock();
            if (!living || !*living) return;
            if (texture) loadedTextures_.emplace_back(texture);
            if (done) done(texture);
        });
}
