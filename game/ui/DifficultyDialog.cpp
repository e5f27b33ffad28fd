/*
 * Lets a player start, resume or restart the selected puzzle from one box shared by three dialogs.
 * populateDialogs builds the overlay, the shared picture and then each dialog; showDialog
 * refreshes the picture and hands over to the dialog's own show method. Button releases meet in
 * onDialogTouchEvent, which either moves to another dialog or calls playPuzzle. The category and
 * puzzle are asked from the host each time they are needed, so the host's selection must stay put
 * while the box is open.
 */
#include "game/ui/DifficultyDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimingActions.h"
#include "engine/action/TransformActions.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "game/app/GameText.h"
#include "game/app/MivoGame.h"
#include "game/app/Render.h"
#include "game/app/Routes.h"
#include "game/app/SceneNavigation.h"
#include "game/catalogue/Lobby.h"
#include "game/play/GameHelper.h"
#include "game/ui/TouchRules.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

constexpr char kPlaySound[] = "Guess_ButtonClick";

// Positions in box coordinates; w is the width of the box picture.
struct DifficultyLayout {
    float pictureY = 535;
    float playY = 90, playLabelSize = 30;
};
constexpr DifficultyLayout kDifficulty{};
constexpr Vec2 kTextAnchor{0.5f, 0.65f};
constexpr engine::Color3B kWhite{255, 255, 255};

}  // namespace

// ---- build

bool DifficultyDialog::populateDialogs(engine::Node* scene, const engine::Size& visibleSize,
                                       DifficultyDialogHost host) {
    // The first two callbacks are called without a test later on, so they are required here.
    // isReady and reloadPuzzleIcons may be empty.
    if (!scene || !host.categoryId || !host.selectedPuzzle || overlay_.getBox()) return false;
    host_ = std::move(host);
    if (!overlay_.build(
            scene, visibleSize, {}, [this] { return isReady(); }, [this] { hideDialog(); }))
        return false;
    boxWidth_ = overlay_.getBox()->getContentSize().width;

    RefPtr<engine::Sprite> picture = engine::Sprite::createWithTexture(
        Render::createPuzzleTexture(Lobby::sharedLobby()->getThumbnailUrl(host_.categoryId(), 0)));
    // An empty sprite replaces a thumbnail that cannot be loaded, so picture_ is not null when
    // showDialog changes its texture.
    if (!picture) picture = engine::Sprite::create();
    picture->setPosition(boxWidth_ / 2, kDifficulty.pictureY);
    overlay_.addToBox(picture, kEveryDialogTag);
    picture_ = picture.get();

    return populateDifficultyDialog() && populateProgressDialog() && populateWarningDialog();
}

engine::Sprite* DifficultyDialog::addFrame(const char* frame, Vec2 position, int dialog) {
    RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    overlay_.addToBox(sprite, dialog);
    return sprite.get();
}

// With a parent, the label shows and hides along with that parent and `dialog` is not used.
// Without one it goes into the box under the dialog's tag.
engine::Label* DifficultyDialog::addLabel(engine::Node* parent, const std::string& text, float size,
                                          engine::Color3B colour, Vec2 anchor, Vec2 position,
                                          int dialog, engine::TextHAlignment alignment) {
    RefPtr<engine::Label> label = gameLabel(text, size, colour, anchor, alignment);
    if (!label) return nullptr;
    label->setPosition(position);
    if (parent)
        parent->addChild(label);
    else
        overlay_.addToBox(label, dialog);
    return label.get();
}

void DifficultyDialog::addDialogButton(engine::Node* button) {
    // The null touch tells onDialogTouchEvent to skip its own test of whether the finger is inside
    // the button.
    overlay_.addButton(button, [this](engine::Node& node) { onDialogTouchEvent(node, nullptr); });
}

bool DifficultyDialog::populateDifficultyDialog() {
    const DifficultyLayout& l = kDifficulty;
    const float w = boxWidth_;
    // The slider reacts only while difficultyShown_ is set, so it stays still when the box is open
    // on another dialog.
    if (!slider_.build(overlay_, DIALOG_DIFFICULTY,
                       [this] { return difficultyShown_ && isReady(); }))
        return false;
    playButton_ = addFrame("button1.png", {w / 2, l.playY}, DIALOG_DIFFICULTY);
    if (!playButton_) return false;
    addLabel(nullptr, MivoGame::sharedGame()->getLocalizedString("new_game"), l.playLabelSize,
             kWhite, kTextAnchor, {w / 2, l.playY}, DIALOG_DIFFICULTY,
             engine::TextHAlignment::Center);
    addDialogButton(playButton_);
    return true;
}

// ---- show and hide

void DifficultyDialog::showDialog(DIALOG dialog) {
    if (!overlay_.getBox()) return;
    overlay_.show(dialog);
    // Loaded at each opening, since the selection may have changed since the last one.
    picture_->setTexture(Render::createPuzzleTexture(
        Lobby::sharedLobby()->getThumbnailUrl(host_.categoryId(), host_.selectedPuzzle())));
    switch (dialog) {
        case DIALOG_DIFFICULTY:
            showDifficultyDialog();
            break;
        case DIALOG_PROGRESS:
            showProgressDialog();
            break;
        case DIALOG_WARNING:
            showWarningDialog();
            break;
        // Any other dialog number still opens the box with the shared picture, but has no further
        // setup here.
        default:
            break;
    }
}

void DifficultyDialog::hideDialog() {
    if (!overlay_.getBox()) return;
    // Calls hide and not close: this method is the close callback given to the overlay, so close
    // would call back into it without end.
    overlay_.hide(true);
    difficultyShown_ = progressShown_ = warningShown_ = false;
}

void DifficultyDialog::showDifficultyDialog() {
    difficultyShown_ = true;
    // The picture belongs to all three dialogs, so its height is set again whenever this one
    // opens.
    picture_->setPositionY(kDifficulty.pictureY);
    slider_.reset();
}

// ---- touches

void DifficultyDialog::onDialogTouchEvent(engine::Node& node, const engine::Touch* touch) {
    if (touch && !isTouchInside(*touch, node)) return;
    if (&node == playButton_ || &node == resumeButton_) {
        playPuzzle();
    } else if (&node == newGameButton_) {
        // The saved game is untouched at this point; it is given up only when the warning is
        // answered with the continue button.
        showDialog(DIALOG_WARNING);
    } else if (&node == continueButton_) {
        // The saved mark is cleared before the grid is rebuilt, so the new icons can reflect it.
        // The difficulty dialog follows, as a new game needs its pieces and rotation chosen.
        GameHelper::sharedHelper()->setPuzzleStateSaved(host_.categoryId(), host_.selectedPuzzle(),
                                                        false);
        if (host_.reloadPuzzleIcons) host_.reloadPuzzleIcons();
        showDialog(DIALOG_DIFFICULTY);
    } else if (&node == goBackButton_) {
        showDialog(DIALOG_PROGRESS);
    }
}

// ---- play

void DifficultyDialog::playPuzzle() {
    // A second tap before the scene has changed ends here, so GameHelper is filled and the game
    // opened just once.
    if (playStarted_) return;
    playStarted_ = true;
    MivoGame::sharedGame()->playSound(kPlaySound);
    GameHelper::sharedHelper()->init(host_.categoryId(), host_.selectedPuzzle(), getGameMode(),
                                     isRotationEnabled());
    // A game scene that cannot be built leaves the selection usable for another try.
    if (!replaceSceneAtOnce(makeScene(routes().game, host_.originCode))) playStarted_ = false;
}

bool DifficultyDialog::isReady() const {
    // A host that gave no callback counts as ready.
    return !host_.isReady || host_.isReady();
}
