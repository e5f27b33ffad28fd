#pragma once

// A scene's dialog box and what lies around it: a dim layer over the whole screen, a touch
// guard (an invisible area around the box where releases do nothing), the box picture and its
// close button. Built hidden (box at scale 0, dim layer transparent); show() opens it on one
// dialog, whose elements carry the dialog's number as their tag.
//
// While open, the dim layer takes every touch that nothing in front of it took, so nothing
// under the overlay can be touched; a release on the dim layer or the close button closes the
// box. The nodes belong to the scene; the overlay is a member of that scene.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Math.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "game/ui/ButtonTouch.h"

struct DialogOverlayLayout {
    int dimZOrder = 99;
    int boxZOrder = 100;
    // Zero: the picture at its own size. Otherwise a nine-slice of the picture at this size.
    engine::Size nineSliceSize{};
    engine::Vec2 closeButtonPosition{510, 680};
    engine::Size touchGuardSize{520, 700};
    std::string boxFile = "dialog_box.png";
    std::string closeButtonFrame = "close_normal.png";
    // How dark the screen behind an open box becomes.
    static constexpr uint8_t kDefaultDimOpacity = 160;
    uint8_t dimOpacity = kDefaultDimOpacity;
};

class DialogOverlay {
  public:
    static constexpr float kPopUpScale = 1.05f, kPopUpSeconds = 0.06f;
    static constexpr float kSettleScale = 0.95f, kSettleSeconds = 0.08f;
    static constexpr float kRestSeconds = 0.08f;
    static constexpr uint8_t kDimOpacity = DialogOverlayLayout::kDefaultDimOpacity;
    static constexpr float kDimSeconds = 0.22f;
    static constexpr float kCloseSeconds = 0.1f;
    static constexpr char kOpenSound[] = "Jigsaw_Popup";
    static constexpr char kCloseSound[] = "Jigsaw_Back_Transition";

    using Ready = std::function<bool()>;
    using Close = std::function<void()>;

    DialogOverlay() = default;
    DialogOverlay(const DialogOverlay&) = delete;
    DialogOverlay& operator=(const DialogOverlay&) = delete;

    // Adds the hidden overlay to `scene` (a screen-sized layer of `visibleSize`). While `ready`
    // says no, touches are still swallowed but do nothing. A close by touch or by the back key
    // calls `close` (the scene's hideDialog), or hide(true) without one. False when the box or
    // close button art is missing.
    bool build(engine::Node* scene, const engine::Size& visibleSize,
               const DialogOverlayLayout& layout, Ready ready, Close close = {});

    // Opens the box on `dialog`: its elements and the shared ones show, the others hide.
    void show(int dialog);
    // Closes the box, with its sound; at once when not animated.
    void hide(bool animated = true);
    // What a tap on the close button, the dim layer or the back key does.
    void close();

    bool isShown() const { return shown_ != 0; }
    // The open dialog, 0 when closed.
    int getShownDialog() const { return shown_; }

    // Adds an element of `dialog` (or of every dialog with kEveryDialogTag) to the box.
    void addToBox(const engine::RefPtr<engine::Node>& element, int dialog, int zOrder = 0);
    // A swallowing listener for a dialog's own button: it accepts only while that button's
    // dialog is open and the scene is ready.
    bool addButton(engine::Node* button, ButtonTouch::Released released,
                   ButtonTouch::Feedback feedback = ButtonTouch::Feedback::None);

    engine::Node* getBox() const { return box_; }
    engine::LayerColor* getDimLayer() const { return dim_; }
    engine::Sprite* getTouchGuard() const { return guard_; }
    engine::Sprite* getCloseButton() const { return closeButton_; }

  private:
    void onReleased(engine::Node& node);

    Ready ready_;
    Close close_;
    uint8_t dimOpacity_ = kDimOpacity;
    int shown_ = 0;
    engine::LayerColor* dim_ = nullptr;
    engine::Sprite* guard_ = nullptr;
    engine::Node* box_ = nullptr;
    engine::Sprite* closeButton_ = nullptr;
};
