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
    void changeSliderProgress(float x, bool animate);
    // Colours the five stars by the chosen mode and rotation.
    void setStar();
    // Fills GameHelper and opens the game scene; only the first request counts.
    void playPuzzle();

    // For the hosting scene's back-key order.
    DialogOverlay& overlay() { return overlay_; }

    int getGameMode() const { return gameMode_; }
    bool isRotationEnabled() const { return rotationEnabled_; }
    bool isDifficultyShown() const { return difficultyShown_; }
    bool isProgressShown() const { return progressShown_; }
    bool isWarningShown() const { return warningShown_; }
    bool isPlayStarted() const { return playStarted_; }

    // ---- the elements, for the host and tests
    engine::Sprite* getPicture() const { return picture_; }
    engine::Sprite* getStar(int k) const { return k >= 0 && k < kStarCount ? stars_[k] : nullptr; }
    engine::Sprite* getTrack() const { return track_; }
    engine::ProgressTimer* getProgressBar() const { return bar_; }
    engine::Sprite* getThumb() const { return thumb_; }
    engine::Sprite* getPopup() const { return popup_; }
    engine::Label* getPopupLabel() const { return popupLabel_; }
    engine::Sprite* getRotationOn() const { return rotationOn_; }
    engine::Sprite* getRotationOff() const { return rotationOff_; }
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
    bool attachSliderTouches();
    void showDifficultyDialog();
    void showProgressDialog();
    void showWarningDialog();
    void onSliderTouchEnded();
    void onDialogTouchEvent(engine::Node& node, const engine::Touch* touch);
    void setRotation(bool enabled);
    void setPopupPieces();
    bool isReady() const;
    float trackWidth() const;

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

    int gameMode_ = 0;
    bool rotationEnabled_ = false;
    bool difficultyShown_ = false;
    bool progressShown_ = false;
    bool warningShown_ = false;
    bool playStarted_ = false;

    engine::Sprite* picture_ = nullptr;
    engine::Sprite* stars_[kStarCount] = {};
    engine::Sprite* track_ = nullptr;
    engine::ProgressTimer* bar_ = nullptr;
    engine::Sprite* thumb_ = nullptr;
    engine::Sprite* popup_ = nullptr;
    engine::Label* popupLabel_ = nullptr;
    engine::Sprite* rotationOn_ = nullptr;
    engine::Sprite* rotationOff_ = nullptr;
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
