#pragma once

// The dialog box through which every puzzle selection scene starts a puzzle, with its three
// dialogs: difficulty (a new game: pieces on a five-step slider and the rotation switch),
// progress (the puzzle has a saved game: resume it or start again) and the warning asked before
// a new game drops the saved one. The hosting scene keeps one as a member, builds it once with
// populateDialogs and opens it with showDialog; the dialogs ask the scene only for what the
// host callbacks give. Main thread only.
//
// Playing fills GameHelper and replaces the running scene at once by the game scene, which goes
// back to the scene named by the host's origin code when the game is left.

#include <functional>
#include <string>

#include "engine/base/Math.h"
#include "engine/event/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/ui/Dialog.h"
#include "game/ui/DialogOverlay.h"
#include "game/ui/PiecesSlider.h"

// What the dialogs need from the scene that hosts them.
struct DifficultyDialogHost {
    std::function<std::string()> categoryId;
    std::function<int()> selectedPuzzle;
    // All dialog buttons are inert until the scene says it is ready.
    std::function<bool()> isReady;
    // Rebuilds the scene's puzzle grid (a saved game was dropped). May be empty.
    std::function<void()> reloadPuzzleIcons;
    // GameScene's origin code of the hosting scene.
    int originCode = 0;
};

class DifficultyDialog {
  public:
    static constexpr int kStarCount = PiecesSlider::kStarCount;
    static constexpr int kDefaultGameMode = PiecesSlider::kDefaultGameMode;
    static constexpr float kDefaultProgress = PiecesSlider::kDefaultProgress;

    using SliderStep = PiecesSlider::SliderStep;
    static SliderStep sliderStepFor(float percent) { return PiecesSlider::sliderStepFor(percent); }
    static int yellowStarCount(int gameMode, bool rotationEnabled) {
        return PiecesSlider::yellowStarCount(gameMode, rotationEnabled);
    }

    DifficultyDialog() = default;
    DifficultyDialog(const DifficultyDialog&) = delete;
    DifficultyDialog& operator=(const DifficultyDialog&) = delete;

    // Builds the hidden box and the three dialogs into `scene` (screen-sized). False when the
    // host lacks a callback or the package lacks the art.
    bool populateDialogs(engine::Node* scene, const engine::Size& visibleSize,
                         DifficultyDialogHost host);

    // Opens `dialog` for the host's selected puzzle.
    void showDialog(DIALOG dialog);
    // Closes the box, with the back sound (also what the back key does through overlay()).
    void hideDialog();

    // Snaps the slider to the step nearest `x` (track coordinates).
    void changeSliderProgress(float x, bool animate) { slider_.changeSliderProgress(x, animate); }
    // Colours the five stars by the chosen mode and rotation.
    void setStar() { slider_.setStar(); }
    // Fills GameHelper and opens the game scene; only the first request counts.
    void playPuzzle();

    // For the hosting scene's back-key order.
    DialogOverlay& overlay() { return overlay_; }

    int getGameMode() const { return slider_.getGameMode(); }
    bool isRotationEnabled() const { return slider_.isRotationEnabled(); }
    bool isDifficultyShown() const { return difficultyShown_; }
    bool isProgressShown() const { return progressShown_; }
    bool isWarningShown() const { return warningShown_; }
    bool isPlayStarted() const { return playStarted_; }

    // ---- the elements, for the host and tests
    engine::Sprite* getPicture() const { return picture_; }
    PiecesSlider& slider() { return slider_; }
    engine::Sprite* getStar(int k) const { return slider_.getStar(k); }
    engine::Sprite* getTrack() const { return slider_.getTrack(); }
    engine::ProgressTimer* getProgressBar() const { return slider_.getProgressBar(); }
    engine::Sprite* getThumb() const { return slider_.getThumb(); }
    engine::Sprite* getPopup() const { return slider_.getPopup(); }
    engine::Label* getPopupLabel() const { return slider_.getPopupLabel(); }
    engine::Sprite* getRotationOn() const { return slider_.getRotationOn(); }
    engine::Sprite* getRotationOff() const { return slider_.getRotationOff(); }
    engine::Sprite* getPlayButton() const { return playButton_; }
    engine::Label* getPercentageLabel() const { return percentage_; }
    engine::Sprite* getPieceIcon() const { return pieceIcon_; }
    engine::Label* getPiecesLabel() const { return pieces_; }
    engine::Sprite* getRotationIcon() const { return rotationIcon_; }
    engine::Label* getRotationCaption() const { return rotationCaption_; }
    engine::Sprite* getResumeButton() const { return resumeButton_; }
    engine::Sprite* getNewGameButton() const { return newGameButton_; }
    engine::Sprite* getContinueButton() const { return continueButton_; }
    engine::Sprite* getGoBackButton() const { return goBackButton_; }

  private:
    bool populateDifficultyDialog();
    bool populateProgressDialog();
    bool populateWarningDialog();
    void showDifficultyDialog();
    void showProgressDialog();
    void showWarningDialog();
    void onDialogTouchEvent(engine::Node& node, const engine::Touch* touch);
    bool isReady() const;

    // Adds an element of `dialog` to the box.
    engine::Sprite* addFrame(const char* frame, engine::Vec2 position, int dialog);
    engine::Label* addLabel(engine::Node* parent, const std::string& text, float size,
                            engine::Color3B colour, engine::Vec2 anchor, engine::Vec2 position,
                            int dialog, engine::TextHAlignment alignment);
    // A button of `dialog` whose release goes to onDialogTouchEvent.
    void addDialogButton(engine::Node* button);

    DifficultyDialogHost host_;
    DialogOverlay overlay_;
    float boxWidth_ = 0;

    PiecesSlider slider_;
    bool difficultyShown_ = false;
    bool progressShown_ = false;
    bool warningShown_ = false;
    bool playStarted_ = false;

    engine::Sprite* picture_ = nullptr;
    engine::Sprite* playButton_ = nullptr;

    engine::Label* percentage_ = nullptr;
    engine::Sprite* pieceIcon_ = nullptr;
    engine::Label* pieces_ = nullptr;
    engine::Sprite* rotationIcon_ = nullptr;
    engine::Label* rotationCaption_ = nullptr;
    engine::Sprite* resumeButton_ = nullptr;
    engine::Sprite* newGameButton_ = nullptr;

    engine::Sprite* continueButton_ = nullptr;
    engine::Sprite* goBackButton_ = nullptr;
};
