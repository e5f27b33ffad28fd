#pragma once

// The frame of every menu scene: a black screen-sized colour layer with the top bar, the ready
// flag, the textures loaded for the scene, the back key and the overlays it
// closes, and the custom-event listeners that live while the scene is on the stage.
//
// A scene derives from this, calls initFrame() first in its own init, then builds its content
// and overlays (hidden), and says which parts it uses by the TopBarParts it passes and the hooks
// it overrides. Lifecycle as the frame sees it:
//   becoming visible (onEnter):  top bar entrance; onBecameVisible() registers listeners;
//   starting to leave:           top bar exit move;
//   leaving the stage (onExit):  the listeners of listenWhileVisible() are removed, an
//                                unanswered question to the host is forgotten;
//   destroyed:                   pending loads do nothing, loaded textures leave the texture cache.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/event/Event.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/LayerColor.h"
#include "game/ui/DialogOverlay.h"
#include "game/ui/IconGrid.h"
#include "game/ui/TopBar.h"

class Lobby;
class MivoGame;

class MenuScene : public engine::LayerColor {
  public:
    // Priority of the custom-event listeners registered while visible.
    static constexpr int kCustomListenerPriority = 1;

    bool isReady() const { return ready_; }
    // The scene's asynchronous content is in place (a scene with nothing to load sets it at once).
    void setReady(bool ready) { ready_ = ready; }

    TopBar* getTopBar() const { return topBar_; }
    const engine::Size& getVisibleSize() const { return visibleSize_; }

    // Back navigation of a pushed scene: pops it, sliding the scene beneath in from the left.
    virtual void callBackScene();
    // The back key's rule, one step per release: nothing while not ready, while leaving or while
    // the slide menu is open; else the first open overlay is closed; else the scene goes back.
    void onBackKeyReleased();

  protected:
    MenuScene();
    ~MenuScene() override;

    // Black background, services, visible size, top bar, back-key listener. False when the
    // layer or the bar cannot be built.
    bool initFrame(const TopBarParts& parts);

    // ---- hooks for the scenes
    // The back button and the back key going back: callBackScene() unless the scene replaces
    // itself with its parent (or, for the lobby, asks to leave the game).
    virtual void goBack() { callBackScene(); }
    // The menu button; the slide menu answers it where the scene has one.
    virtual void onMenuButton() {}
    // While the slide menu is open it handles the back key itself.
    virtual bool isSlideMenuOpen() const { return false; }
    // Called each time the scene becomes visible, after the bar's entrance: register custom-event
    // listeners here with listenWhileVisible().
    virtual void onBecameVisible() {}
    virtual void onStartedLeaving() {}

    // An overlay that the back key closes, in the order the back key should look at them.
    void addBackKeyOverlay(DialogOverlay* overlay);
    // Puts a question to the host's confirmation dialog (four localized texts). The host's answer
    // names no asker, so `confirmed` runs only on the answer to this scene's own open question,
    // while the scene is on the stage and not leaving; a later question replaces an open one.
    void askHostToConfirm(const std::string& title, const std::string& message,
                          const std::string& yes, const std::string& no,
                          std::function<void()> confirmed);
    // A custom-event listener with fixed priority 1, removed when the scene leaves the stage.
    void listenWhileVisible(const std::string& eventName,
                            std::function<void(engine::EventCustom*)> callback);
    // Loads a texture for the scene (a name found through FileUtils); `done` runs only while the
    // scene lives, with the texture or null. Each loaded texture leaves the texture cache when the
    // scene is destroyed.
    void loadTextureAsync(const std::string& file, std::function<void(engine::Texture2D*)> done);

    // A screen's icon grid: from under the top bar to the screen's bottom, with the screen's
    // scroll-bar colours.
    IconGridLayout iconGridLayout(engine::Color4B track, engine::Color4B thumb) const;
    // Fills a built grid: place-holders at once, then each icon once its thumbnail (loaded for
    // this scene) is in; `done` when the last is.
    void fillIconGrid(IconGrid& grid, IconGrid::ThumbnailPath path, IconGrid::IconMaker make,
                      std::function<void()> done);

    MivoGame* game_ = nullptr;
    Lobby* lobby_ = nullptr;

  public:
    // The frame's side of the lifecycle; scenes use the hooks above instead.
    void onEnter() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

  private:
    void attachTopBarButtons();
    // The back button and the back key: once, and only while ready.
    void goBackOnce();
    void onHostAnswer(const engine::EventCustom* event);

    engine::Size visibleSize_;
    TopBar* topBar_ = nullptr;
    bool ready_ = false;
    std::vector<engine::RefPtr<engine::Texture2D>> loadedTextures_;
    std::vector<DialogOverlay*> backKeyOverlays_;
    std::vector<engine::RefPtr<engine::EventListener>> visibleListeners_;
    // The open question's action; empty when none is open.
    std::function<void()> onConfirmed_;
};
