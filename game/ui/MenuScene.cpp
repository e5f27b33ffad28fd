/*
 * Gives menu screens a common frame of background, top bar, Back key, host questions and texture
 * loading. initFrame must succeed before the scene is entered, because onEnter and the exit steps
 * use the top bar it creates. The back button and the Back key both end in goBackOnce, which does
 * nothing until ready_ is set or once the scene is marked as leaving. Listeners added through
 * listenWhileVisible last until onExit, while loaded textures are held until the scene is
 * destroyed.
 */
#include "game/ui/MenuScene.h"

#include <utility>

#include "engine/event/EventListenerKeyboard.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/MivoGame.h"
#include "game/app/SceneNavigation.h"
#include "game/bridge/HostAnswers.h"
#include "game/bridge/HostCalls.h"
#include "game/catalogue/Lobby.h"
#include "game/ui/ButtonTouch.h"

using engine::RefPtr;

namespace {

constexpr engine::Color4B kBackground{0, 0, 0, 255};
// Keeps the bar above content added at the default order 0, such as an icon grid that scrolls
// beneath it.
constexpr int kTopBarZOrder = 1;

engine::EventDispatcher& dispatcher() {
    return engine::Director::getInstance().getEventDispatcher();
}

}  // namespace

// ---- building

MenuScene::MenuScene() = default;

// Takes this scene's textures out of the shared cache, so a later request for the same file loads
// it again. Listeners still registered are removed as well, since their callbacks may point to
// this scene.
MenuScene::~MenuScene() {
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
    // Holds back the back button and the Back key while the scene is still being set up.
    ready_ = false;

    RefPtr<TopBar> bar = TopBar::create(visibleSize_, parts);
    if (!bar) return false;
    addChild(bar, kTopBarZOrder);
    // Must be set before attachTopBarButtons, which reads the buttons through it.
    topBar_ = bar.get();
    attachTopBarButtons();

    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Back) onBackKeyReleased();
    };
    return dispatcher().addEventListenerWithSceneGraphPriority(keys, this);
}

// The back button has the same condition as goBackOnce, which tests it again when the action runs.
// The menu button is given no condition.
void MenuScene::attachTopBarButtons() {
    const ButtonTouch back([this](engine::Node&) { return ready_ && !isLeavingScene(*this); },
                           [this](engine::Node&) { goBackOnce(); },
                           ButtonTouch::Feedback::BackButton);
    back.attach(topBar_->getBackButton());
    const ButtonTouch menu(nullptr, [this](engine::Node&) { onMenuButton(); });
    menu.attach(topBar_->getMenuButton());
}

// Overlays are asked in the order they were added, and the first one shown takes the key. The
// pointers are bare, so an overlay must live as long as the scene can receive keys.
void MenuScene::addBackKeyOverlay(DialogOverlay* overlay) {
    if (overlay) backKeyOverlays_.push_back(overlay);
}

// ---- show and hide

void MenuScene::onEnter() {
    // In front again (or for the first time): it may leave once more.
    clearLeavingScene(*this);
    topBar_->playEntrance();
    // Added at each entry and removed in onExit, so returning to the scene does not pile up
    // listeners.
    listenWhileVisible(CONFIRM_DIALOG_NOTIFICATION,
                       [this](engine::EventCustom* event) { onHostAnswer(event); });
    onBecameVisible();
}

// The bar starts its way out here, while the listeners stay active until onExit.
void MenuScene::onExitTransitionDidStart() {
    topBar_->playExit();
    onStartedLeaving();
}

void MenuScene::onExit() {
    for (const RefPtr<engine::EventListener>& listener : visibleListeners_)
        dispatcher().removeEventListener(listener.get());
    visibleListeners_.clear();
    // An answer that comes after the scene left belongs to nothing on the screen.
    onConfirmed_ = nullptr;
}

// Has to be called again at each entry, for instance from onBecameVisible, as onExit empties the
// list. A listener the dispatcher refuses is not recorded.
void MenuScene::listenWhileVisible(const std::string& eventName,
                                   std::function<void(engine::EventCustom*)> callback) {
    RefPtr<engine::EventListenerCustom> listener =
        engine::EventListenerCustom::create(eventName, std::move(callback));
    if (dispatcher().addEventListenerWithFixedPriority(listener, kCustomListenerPriority))
        visibleListeners_.push_back(listener);
}

// ---- keys and navigation

void MenuScene::onBackKeyReleased() {
    // With the slide menu open the key does nothing here. Otherwise one release closes at most one
    // overlay, and the scene goes back only when none is shown.
    if (!ready_ || isLeavingScene(*this) || isSlideMenuOpen()) return;
    for (DialogOverlay* overlay : backKeyOverlays_) {
        if (overlay->isShown()) {
            overlay->close();
            return;
        }
    }
    goBackOnce();
}

// A finger already down on the back button still reaches the scene during its slide out, and
// two key releases can come in one frame: with one scene beneath, a second pop would end the game.
void MenuScene::goBackOnce() {
    if (!ready_ || isLeavingScene(*this)) return;
    // Going back may drop the last reference to this scene.
    RefPtr<MenuScene> keep(this);
    goBack();
}

void MenuScene::callBackScene() {
    goBackByPopping();
}

// ---- questions to the host

void MenuScene::askHostToConfirm(const std::string& title, const std::string& message,
                                 const std::string& yes, const std::string& no,
                                 std::function<void()> confirmed) {
    // An empty function stands in for a null one, because a null onConfirmed_ means that no
    // question is open. It is set before the dialog call in case the answer arrives during it, and
    // a second question replaces the first.
    onConfirmed_ = confirmed ? std::move(confirmed) : [] {};
    PCShowConfirmDialog(title, message, yes, no);
}

void MenuScene::onHostAnswer(const engine::EventCustom* event) {
    if (!onConfirmed_) return;
    // Any answer closes the question, also a no, which comes as 0. Emptying the member before the
    // call lets confirmed ask a new question.
    std::function<void()> confirmed = std::exchange(onConfirmed_, nullptr);
    if (!event || event->getUserInt() == 0 || isLeavingScene(*this)) return;
    // The confirmed action may leave the scene and drop its last reference.
    RefPtr<MenuScene> keep(this);
    confirmed();
}

// ---- completions

void MenuScene::loadTextureAsync(const std::string& file,
                                 std::function<void(engine::Texture2D*)> done) {
    // The weak reference does not keep the scene alive. If it is gone when the load ends, done is
    // not called, so done may use the scene's members.
    const engine::WeakRef<MenuScene> self(this);
    // A missing file goes to the cache as named, which answers with null like any failed load.
    const std::string path = engine::FileUtils::shared().fullPathForFilename(file);
    engine::TextureCache::shared().addImageAsync(
        path.empty() ? file : path, [self, done = std::move(done)](engine::Texture2D* texture) {
            MenuScene* scene = self.get();
            if (!scene) return;
            // Stored before done runs, so the destructor can release the texture whatever done
            // does with it.
            if (texture) scene->loadedTextures_.emplace_back(texture);
            if (done) done(texture);
        });
}

// The visible area reaches from the bottom of the screen to the lower edge of the top bar.
// firstSlot stays 0, and a scene with tiles of its own sets it before build.
IconGridLayout MenuScene::iconGridLayout(engine::Color4B track, engine::Color4B thumb) const {
    IconGridLayout layout;
    layout.gridTop = getVisibleSize().height - TopBar::kHeight;
    layout.gridBottom = 0;
    layout.trackColour = track;
    layout.thumbColour = thumb;
    return layout;
}

// The grid must have been built already: place-holders need its layer, and the number of loads
// comes from its count.
void MenuScene::fillIconGrid(IconGrid& grid, IconGrid::ThumbnailPath path, IconGrid::IconMaker make,
                             std::function<void()> done) {
    grid.populatePlaceHolderIcons();
    // The grid keeps this loader and calls it again for each following icon, so the scene must
    // stay alive while the grid is loading.
    grid.loadIconsAsync(
        [this](const std::string& file, std::function<void(engine::Texture2D*)> loaded) {
            loadTextureAsync(file, std::move(loaded));
        },
        std::move(path), std::move(make), std::move(done));
}
