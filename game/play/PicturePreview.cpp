/*
 * Builds the preview once, hidden by zero opacity, and then shows or hides it by changing
 * opacities alone, so its nodes stay in place. The frame passes its opacity on to its children, so
 * one call fades the picture, credit and close button together. The picture arrives separately
 * through setPicture and may come while the preview is hidden or up.
 */
#include "game/play/PicturePreview.h"

#include <algorithm>

#include "game/app/MivoGame.h"
#include "game/play/GameHelper.h"
#include "game/play/MenuParts.h"
#include "game/play/PictureCredit.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

// The picture, credit and close positions are in the frame's own coordinates, as those nodes are
// its children.
struct PreviewLayout {
    Vec2 button{592, 60};  // on the bar
    std::uint8_t overlayOpacity = 170;
    Vec2 picture{20, 29};
    float pictureSide = 590;
    float creditY = -13;  // just under the frame, on the dimmed game (the margin is too thin)
    Vec2 close{606, 614};
};
constexpr PreviewLayout kPreview;

}  // namespace

RefPtr<PicturePreview> PicturePreview::create(const engine::Size& visible) {
    RefPtr<PicturePreview> preview(new PicturePreview());
    return preview->initPreview(visible) ? preview : nullptr;
}

bool PicturePreview::initPreview(const engine::Size& visible) {
    if (!Node::init()) return false;
    button_ = engine::Sprite::createWithSpriteFrameName("eye.png");
    if (button_) button_->setPosition(kPreview.button);

    overlay_ = engine::LayerColor::create({0, 0, 0, 255}, visible.width, visible.height);
    overlay_->setOpacity(0);
    addChild(overlay_);

    frame_ = engine::Sprite::create("preview_drop_shadow.png");
    // A missing frame image still gives a working overlay; the other methods test frame_ for this
    // case.
    if (!frame_) return true;
    frame_->setCascadeOpacityEnabled(true);
    frame_->setPosition(visible.width / 2, visible.height / 2);
    frame_->setOpacity(0);
    addChild(frame_);
    close_ = engine::Sprite::createWithSpriteFrameName("close.png");
    if (close_) {
        close_->setPosition(kPreview.close);
        frame_->addChild(close_, 1);
    }
    return true;
}

void PicturePreview::setPicture(const RefPtr<engine::Texture2D>& texture) {
    if (!frame_ || !texture) return;
    RefPtr<engine::Sprite> picture = engine::Sprite::createWithTexture(texture);
    if (!picture) return;
    // The longer side is fitted to 590: a 1180 x 885 picture gets scale 0.5 and shows as 590 x
    // 442.5.
    const float side = std::max(picture->getContentSize().width, picture->getContentSize().height);
    if (side <= 0) return;
    picture->setAnchorPoint({0, 0});
    picture->setPosition(kPreview.picture);
    picture->setScale(kPreview.pictureSide / side);
    frame_->addChild(picture, 0);
    credit_ = pictureCreditLabel(kPreview.pictureSide);
    if (credit_) {
        credit_->setPosition(kPreview.picture.x + kPreview.pictureSide / 2, kPreview.creditY);
        frame_->addChild(credit_, 1);
    }
}

void PicturePreview::show() {
    MivoGame::sharedGame()->playSound("Guess_ButtonClick");
    GameHelper::sharedHelper()->setEyeToolUsed(true);
    if (shown_) return;
    overlay_->setOpacity(kPreview.overlayOpacity);
    if (frame_) frame_->setOpacity(255);
    play::showFrame(button_.get(), "eye_overstate.png");
    shown_ = true;
}

// Unlike show(), a call that changes nothing returns before the sound, so hiding twice is silent.
void PicturePreview::hide() {
    if (!shown_) return;
    MivoGame::sharedGame()->playSound("Jigsaw_Back_Transition");
    overlay_->setOpacity(0);
    if (frame_) frame_->setOpacity(0);
    play::showFrame(button_.get(), "eye.png");
    shown_ = false;
}
