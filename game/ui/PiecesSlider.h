#pragma once

// The pieces chooser that every new-game dialog shows: five stars, the five-step slider with its
// popup naming the pieces, and the rotation switch with its caption. Built into a dialog box as
// elements of one dialog; the owner says when it may be touched (its dialog open, the scene
// ready) and resets it each time the dialog opens. Main thread only.

#include <functional>

#include "engine/base/Math.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/ui/DialogOverlay.h"

class PiecesSlider {
  public:
    static constexpr int kStarCount = 5;
    static constexpr int kDefaultGameMode = 8;
    static constexpr float kDefaultProgress = 50;

    // One step of the slider: where the bar stands (percent) and the game mode it chooses.
    struct SliderStep {
        int progress;
        int gameMode;
    };
    // The step nearest `percent`; each bound between two steps belongs to the lower one.
    static SliderStep sliderStepFor(float percent);
    // Yellow stars shown for a mode: harder with more pieces and with rotation.
    static int yellowStarCount(int gameMode, bool rotationEnabled);

    PiecesSlider() = default;
    PiecesSlider(const PiecesSlider&) = delete;
    PiecesSlider& operator=(const PiecesSlider&) = delete;

    // Adds the elements to the box of `overlay` with the tag `dialog`; `touchable` tells whether
    // a touch may begin. False when the package lacks the art.
    bool build(DialogOverlay& overlay, int dialog, std::function<bool()> touchable);

    // Sixty-four pieces without rotation, thumb and popup in the middle.
    void reset();
    // Snaps the slider to the step nearest `x` (track coordinates).
    void changeSliderProgress(float x, bool animate);
    // Colours the five stars by the chosen mode and rotation.
    void setStar();

    int getGameMode() const { return gameMode_; }
    bool isRotationEnabled() const { return rotationEnabled_; }

    engine::Sprite* getStar(int k) const { return k >= 0 && k < kStarCount ? stars_[k] : nullptr; }
    engine::Sprite* getTrack() const { return track_; }
    engine::ProgressTimer* getProgressBar() const { return bar_; }
    engine::Sprite* getThumb() const { return thumb_; }
    engine::Sprite* getPopup() const { return popup_; }
    engine::Label* getPopupLabel() const { return popupLabel_; }
    engine::Sprite* getRotationOn() const { return rotationOn_; }
    engine::Sprite* getRotationOff() const { return rotationOff_; }

  private:
    bool attachTouches();
    void setRotation(bool enabled);
    void setPopupPieces();
    float trackWidth() const;
    bool touchable() const { return !touchable_ || touchable_(); }

    std::function<bool()> touchable_;
    // No mode is chosen until the dialog first opens.
    int gameMode_ = 0;
    bool rotationEnabled_ = false;

    engine::Sprite* stars_[kStarCount] = {};
    engine::Sprite* track_ = nullptr;
    engine::ProgressTimer* bar_ = nullptr;
    engine::Sprite* thumb_ = nullptr;
    engine::Sprite* popup_ = nullptr;
    engine::Label* popupLabel_ = nullptr;
    engine::Sprite* rotationOn_ = nullptr;
    engine::Sprite* rotationOff_ = nullptr;
};
