#pragma once

// The board background chooser: a dialog box over a dimmer with a carousel of the background
// thumbnails (five slots around the middle one), a select and a cancel button. Selecting a
// background other than the current one stores it and tells the scene, which reloads the board.

#include <functional>
#include <vector>

#include "engine/event/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

class BackgroundChooser : public engine::Node {
  public:
    static engine::RefPtr<BackgroundChooser> create(const engine::Size& visible,
                                                    std::function<void()> onChanged);

    void show();
    void hide(bool animated);
    bool isShown() const { return shown_; }
    // Each move of the carousel lasts 0.35 s; touches on it wait meanwhile.
    bool isMoving() const { return moving_; }
    // To the right brings the item left of the middle one to the middle; left the mirror.
    void moveRight() { move(1); }
    void moveLeft() { move(-1); }
    // The select button: keeps the middle item's background and closes.
    void select();

    engine::Scale9Sprite* getBox() const { return box_.get(); }
    engine::LayerColor* getDimmer() const { return dimmer_.get(); }
    engine::Node* getCarouselArea() const { return carouselArea_.get(); }
    engine::Sprite* getSelectButton() const { return select_.get(); }
    engine::Label* getSelectLabel() const { return selectLabel_.get(); }
    engine::Sprite* getCancelButton() const { return cancel_.get(); }
    // The thumbnails in background order; each carries its background number as user value.
    const std::vector<engine::RefPtr<engine::Sprite>>& getItems() const { return items_; }
    // Index in getItems() of the middle one.
    std::size_t getMiddle() const { return middle_; }

  protected:
    BackgroundChooser() = default;
    bool initChooser(const engine::Size& visible, std::function<void()> onChanged);

  private:
    void buildBox(const engine::Size& visible);
    void buildCarousel();
    void buildButtons();
    void placeItems();
    void move(int step);
    void onTapped(engine::Node* node, engine::Touch* touch);

    bool shown_ = false;
    bool moving_ = false;
    std::function<void()> onChanged_;
    engine::RefPtr<engine::LayerColor> dimmer_;
    engine::RefPtr<engine::Node> boxArea_;
    engine::RefPtr<engine::Scale9Sprite> box_;
    engine::RefPtr<engine::Sprite> close_;
    engine::RefPtr<engine::Node> carouselArea_;
    engine::RefPtr<engine::Sprite> select_, cancel_;
    engine::RefPtr<engine::Label> selectLabel_;
    std::vector<engine::RefPtr<engine::Sprite>> items_;
    std::size_t middle_ = 0;
    float touchStartX_ = 0;
};
