#pragma once

// The in-game menu behind the more-options button: a box that pops in over a dimmer with the
// background chooser, help, sound and music toggles, quit and restart. The toggles act here;
// the other items go to the scene through the actions it gives.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

struct MoreOptionsActions {
    std::function<void()> changeBackground;  // after the menu has closed
    std::function<void()> help;              // after the menu has closed
    std::function<void()> restart;
    std::function<void()> quit;
};

class MoreOptionsMenu : public engine::Node {
  public:
    static engine::RefPtr<MoreOptionsMenu> create(const engine::Size& visible,
                                                  MoreOptionsActions actions);

    void show();
    void hide();
    bool isShown() const { return shown_; }
    void toggleSound();
    void toggleMusic();

    // The button that opens the menu (the scene routes its touches with the bar's).
    engine::Sprite* getButton() const { return button_.get(); }
    engine::Scale9Sprite* getBox() const { return box_.get(); }
    engine::LayerColor* getDimmer() const { return dimmer_.get(); }
    engine::Sprite* getSoundToggle() const { return soundToggle_.get(); }
    engine::Sprite* getMusicToggle() const { return musicToggle_.get(); }
    // "change_bg", "help", "sound", "music", "quit", "restart" or "close"; null for others.
    engine::Node* getItem(const std::string& name) const;

  protected:
    MoreOptionsMenu() = default;
    bool initMenu(const engine::Size& visible, MoreOptionsActions actions);

  private:
    void addItems();
    void onItemTapped(engine::Node* item);

    bool shown_ = false;
    MoreOptionsActions actions_;
    engine::RefPtr<engine::Sprite> button_;
    engine::RefPtr<engine::LayerColor> dimmer_;
    engine::RefPtr<engine::Scale9Sprite> box_;
    engine::RefPtr<engine::Sprite> soundToggle_, musicToggle_;
    std::vector<std::pair<std::string, engine::RefPtr<engine::Node>>> items_;
};
