#pragma once

// The bar across the top of every menu scene: the logo, the menu button (left out on pushed
// scenes), the back button (left out on the lobby) and a dark line along its lower edge.
//
// A scene change slides the whole scene; the bar moves against that slide so that it seems to
// stay put. The flags that say which way the change goes live in MivoGame.

#include "engine/base/Math.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

struct TopBarParts {
    bool menuButton = true;
    bool backButton = true;
};

class TopBar : public engine::LayerColor {
  public:
    static constexpr float kHeight = 120;
    static constexpr float kMoveSeconds = 0.25f;
    static constexpr float kEaseRate = 2;

    // A bar for a scene of `visibleSize`, placed along its top edge; null when the art of a part
    // is missing.
    static engine::RefPtr<TopBar> create(const engine::Size& visibleSize, const TopBarParts& parts);

    // Null when the scene has no such button.
    engine::Sprite* getMenuButton() const { return menuButton_; }
    engine::Sprite* getBackButton() const { return backButton_; }

    // The scene is becoming visible: a forward entrance slides the bar in from the left and then
    // clears MivoGame's transition flag; a backward one shows the bar only once the slide is over
    // (the flag stays set until the next navigation). Without the flag the bar is simply put
    // back in its place.
    void playEntrance();
    // The scene starts to leave: the bar moves along with the direction of the change.
    void playExit();

  protected:
    TopBar() = default;

  private:
    bool build(const engine::Size& visibleSize, const TopBarParts& parts);

    engine::Size visibleSize_;
    engine::Sprite* menuButton_ = nullptr;
    engine::Sprite* backButton_ = nullptr;
};
