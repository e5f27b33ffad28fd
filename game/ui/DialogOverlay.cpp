/*
 * Opens and closes one box over a scene and decides when the touches around it count. build
 * creates the nodes hidden, addToBox tags elements with a dialog number, and show compares those
 * tags with the dialog asked for. The listeners attached here accept touches only while shown_ is
 * not 0, and shown_ changes at once even though the animations still run. A release on the dim
 * layer or the close button passes through onReleased to close, which prefers the scene's callback
 * to a plain hide.
 */
#include "game/ui/DialogOverlay.h"

#include "engine/action/ColorActions.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TransformActions.h"
#include "engine/scene/Scale9Sprite.h"
#include "game/app/MivoGame.h"
#include "game/ui/Dialog.h"

using engine::RefPtr;

namespace {

constexpr engine::Color4B kDimColor{0, 0, 0, 0};

// Both sides of the size must be positive for a nine-slice; otherwise the picture keeps its own
// size. Returns null when the picture cannot be created.
RefPtr<engine::Node> makeBox(const DialogOverlayLayout& layout) {
    if (layout.nineSliceSize.width > 0 && layout.nineSliceSize.height > 0) {
        RefPtr<engine::Scale9Sprite> box = engine::Scale9Sprite::create(layout.boxFile);
        if (box) box->setPreferredSize(layout.nineSliceSize);
        return box;
    }
    return engine::Sprite::create(layout.boxFile);
}

}  // namespace

bool DialogOverlay::build(engine::Node* scene, const engine::Size& visibleSize,
                          const DialogOverlayLayout& layout, Ready ready, Close close) {
    if (!scene || box_) return false;
    RefPtr<engine::Node> box = makeBox(layout);
    RefPtr<engine::Sprite> closeButton =
        engine::Sprite::createWithSpriteFrameName(layout.closeButtonFrame);
    // Tested before any member is set or any node joins the scene, so a failed build leaves both
    // unchanged.
    if (!box || !closeButton) return false;
    ready_ = std::move(ready);
    close_ = std::move(close);
    dimOpacity_ = layout.dimOpacity;

    const engine::Vec2 centre(visibleSize.width / 2, visibleSize.height / 2);
    RefPtr<engine::LayerColor> dim =
        engine::LayerColor::create(kDimColor, visibleSize.width, visibleSize.height);
    // A sprite without a picture draws nothing but still has an area for touches. As a child of
    // the dim layer it lies in front of it and gets them first.
    RefPtr<engine::Sprite> guard = engine::Sprite::create();
    guard->setContentSize(layout.touchGuardSize);
    guard->setPosition(centre);
    dim->addChild(guard);
    scene->addChild(dim, layout.dimZOrder);

    box->setPosition(centre);
    box->setScale(0);
    // A closed box draws nothing; keeping it out of the draw list also spares the renderer a
    // transform that scales to nothing.
    box->setVisible(false);
    closeButton->setPosition(layout.closeButtonPosition);
    box->addChild(closeButton, 0, kEveryDialogTag);
    scene->addChild(box, layout.boxZOrder);

    dim_ = dim.get();
    guard_ = guard.get();
    box_ = box.get();
    closeButton_ = closeButton.get();

    // Readiness is left out of this test on purpose: a scene that is not ready must still have its
    // touches swallowed. onReleased checks it before acting.
    const ButtonTouch overlayTouch([this](engine::Node&) { return isShown(); },
                                   [this](engine::Node& node) { onReleased(node); });
    overlayTouch.attach(closeButton_);
    overlayTouch.attach(guard_);
    overlayTouch.attach(dim_);
    return true;
}

void DialogOverlay::show(int dialog) {
    if (!box_ || dialog <= 0) return;
    for (const RefPtr<engine::Node>& child : box_->getChildren())
        child->setVisible(child->getTag() == kEveryDialogTag || child->getTag() == dialog);
    // Stops a close still in progress, whose final Hide would otherwise make the reopened box
    // vanish.
    box_->stopAllActions();
    box_->setVisible(true);
    // The box overshoots to 1.05, dips to 0.95 and rests at 1. The three steps take 0.06 + 0.08 +
    // 0.08 = 0.22 seconds, the same as the dim layer's fade.
    box_->runAction(engine::Sequence::create(engine::ScaleTo::create(kPopUpSeconds, kPopUpScale),
                                             engine::ScaleTo::create(kSettleSeconds, kSettleScale),
                                             engine::ScaleTo::create(kRestSeconds, 1.0f)));
    dim_->stopAllActions();
    dim_->runAction(engine::FadeTo::create(kDimSeconds, dimOpacity_));
    MivoGame::sharedGame()->playSound(kOpenSound);
    shown_ = dialog;
}

void DialogOverlay::hide(bool animated) {
    if (!box_) return;
    MivoGame::sharedGame()->playSound(kCloseSound);
    box_->stopAllActions();
    dim_->stopAllActions();
    if (animated) {
        dim_->runAction(engine::FadeTo::create(kCloseSeconds, 0));
        // Hide comes last in the sequence so that the box stays visible while it shrinks.
        box_->runAction(engine::Sequence::create(engine::ScaleTo::create(kCloseSeconds, 0.0f),
                                                 engine::Hide::create()));
    } else {
        dim_->setOpacity(0);
        box_->setScale(0);
        box_->setVisible(false);
    }
    // Cleared without waiting for the animation, so the shrinking box no longer accepts touches.
    shown_ = 0;
}

void DialogOverlay::close() {
    if (close_)
        close_();
    else
        hide(true);
}

void DialogOverlay::addToBox(const RefPtr<engine::Node>& element, int dialog, int zOrder) {
    if (!box_ || !element) return;
    // An element added while its own dialog is open appears at once; otherwise it stays hidden
    // until show reaches it.
    element->setVisible(shown_ != 0 && (dialog == kEveryDialogTag || dialog == shown_));
    box_->addChild(element, zOrder, dialog);
}

bool DialogOverlay::addButton(engine::Node* button, ButtonTouch::Released released,
                              ButtonTouch::Feedback feedback) {
    if (!button) return false;
    const ButtonTouch touch(
        // Elements of the other dialogs are hidden, and ButtonTouch never takes hidden nodes.
        [this](engine::Node&) { return isShown() && (!ready_ || ready_()); }, std::move(released),
        feedback);
    return touch.attach(button);
}

void DialogOverlay::onReleased(engine::Node& node) {
    // Asked again at the release because the box may have closed, or the scene stopped being
    // ready, since the finger went down.
    if (!isShown() || (ready_ && !ready_())) return;
    if (&node == guard_) return;
    close();
}
