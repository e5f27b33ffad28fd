#pragma once

// The preview of the whole picture: a dark overlay over the game with the picture on a
// drop-shadow frame and a close button, opened by the eye button on the bar (which shows whether
// the preview is up). The scene routes the touches: anything but the frame closes it.

#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class PicturePreview : public engine::Node {
  public:
    static engine::RefPtr<PicturePreview> create(const engine::Size& visible);

    // The puzzle's picture, once it has loaded.
    void setPicture(const engine::RefPtr<engine::Texture2D>& picture);
    // Counts as a use of the preview tool for this puzzle each time, shown or not.
    void show();
    void hide();
    bool isShown() const { return shown_; }

    // The eye button: the scene puts it on the bar.
    engine::Sprite* getButton() const { return button_.get(); }
    engine::LayerColor* getOverlay() const { return overlay_.get(); }
    engine::Sprite* getFrame() const { return frame_.get(); }
    engine::Sprite* getCloseButton() const { return close_.get(); }
    // The picture's credit line under it; null when the picture has none.
    engine::Label* getCredit() const { return credit_.get(); }

  protected:
    PicturePreview() = default;
    bool initPreview(const engine::Size& visible);

  private:
    bool shown_ = false;
    engine::RefPtr<engine::Sprite> button_;
    engine::RefPtr<engine::LayerColor> overlay_;
    engine::RefPtr<engine::Sprite> frame_;
    engine::RefPtr<engine::Sprite> close_;
    engine::RefPtr<engine::Label> credit_;
};
