// The progress dialog (a saved game: resume or start again) and the warning asked before a new
// game drops the saved one.

#include "game/app/GameText.h"
#include "game/app/MivoGame.h"
#include "game/play/GameHelper.h"
#include "game/ui/DifficultyDialog.h"

using engine::Vec2;

namespace {

// The 44 units between pieceIconX and piecesX match centredIconOffset, so the icon and the count
// keep the same spacing whether or not they are centred.
struct ProgressLayout {
    float pictureY = 510;
    Vec2 badgePosition{410, 635};
    float badgeScale = 1.3f, percentageSize = 17;
    float pieceIconX = 146, piecesX = 190, rowY = 320;
    // Without rotation the icon and the count stand centred: icon at w/2 - 44, count at w/2.
    float centredIconOffset = -44;
    float piecesSize = 44;
    // The y of 320 here and in the caption repeats rowY. Moving the row means changing all three
    // values, or the rotation part no longer lines up with the piece count.
    Vec2 rotationIconPosition{322, 320};
    Vec2 rotationCaptionPosition{365, 320};
    float rotationCaptionSize = 26;
    float resumeY = 200, resumeLabelSize = 34;
    float newGameY = 110, newGameLabelSize = 28;
};
constexpr ProgressLayout kProgress{};

struct WarningLayout {
    float pictureY = 480;
    float titleY = 653, titleSize = 46;
    float textY = 298, textSize = 24;
    float continueY = 190, continueLabelSize = 34;
    float goBackY = 100, goBackLabelSize = 28;
};
constexpr WarningLayout kWarning{};

// An anchor 0.65 of the way up a label puts its middle 15% of its height below the given position,
// so a label 40 high sits 6 units lower than with a centred anchor.
constexpr Vec2 kTextAnchor{0.5f, 0.65f};
// With x at 0 the text starts at the given position and grows to the right, so a longer count
// keeps its distance from the icon.
constexpr Vec2 kLeftTextAnchor{0, 0.65f};
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kBlack{0, 0, 0};
constexpr auto kCentre = engine::TextHAlignment::Center;

}  // namespace

// Creates the nodes once and keeps in fields those that showProgressDialog changes later. That
// method uses them without null checks, so it may run only after this one returned true.
bool DifficultyDialog::populateProgressDialog() {
    const ProgressLayout& l = kProgress;
    MivoGame* game = MivoGame::sharedGame();
    const float w = boxWidth_;
    engine::Sprite* badge = addFrame("icon_badge.png", l.badgePosition, DIALOG_PROGRESS);
    if (!badge) return false;
    badge->setScale(l.badgeScale);
    percentage_ = addLabel(nullptr, "", l.percentageSize, kWhite, kTextAnchor, l.badgePosition,
                           DIALOG_PROGRESS, kCentre);
    pieceIcon_ = addFrame("piece.png", {l.pieceIconX, l.rowY}, DIALOG_PROGRESS);
    // The empty percentage and this "64" are starting texts, and showProgressDialog overwrites
    // both from the saved game.
    pieces_ = addLabel(nullptr, "64", l.piecesSize, kBlack, kLeftTextAnchor, {l.piecesX, l.rowY},
                       DIALOG_PROGRESS, engine::TextHAlignment::Left);
    rotationIcon_ = addFrame("piece_rotation.png", l.rotationIconPosition, DIALOG_PROGRESS);
    rotationCaption_ = addLabel(
        nullptr, localizedFormat("piece_rotation", {"\n"}), l.rotationCaptionSize, kBlack,
        kLeftTextAnchor, l.rotationCaptionPosition, DIALOG_PROGRESS, engine::TextHAlignment::Left);
    resumeButton_ = addFrame("button3.png", {w / 2, l.resumeY}, DIALOG_PROGRESS);
    newGameButton_ = addFrame("button2.png", {w / 2, l.newGameY}, DIALOG_PROGRESS);
    // The button captions below are not part of this check, so a caption that cannot be made does
    // not fail the dialog.
    if (!percentage_ || !pieceIcon_ || !pieces_ || !rotationIcon_ || !rotationCaption_ ||
        !resumeButton_ || !newGameButton_)
        return false;
    addLabel(nullptr, game->getLocalizedString("resume"), l.resumeLabelSize, kWhite, kTextAnchor,
             {w / 2, l.resumeY}, DIALOG_PROGRESS, kCentre);
    addLabel(nullptr, game->getLocalizedString("new_game"), l.newGameLabelSize, kWhite, kTextAnchor,
             {w / 2, l.newGameY}, DIALOG_PROGRESS, kCentre);
    // Buttons are registered after the check, so a failed build registers neither of them.
    addDialogButton(resumeButton_);
    addDialogButton(newGameButton_);
    return true;
}

// The title and text stay in local variables because they do not change after this. Unlike the
// button captions, they are required: without either one the result is false.
bool DifficultyDialog::populateWarningDialog() {
    const WarningLayout& l = kWarning;
    MivoGame* game = MivoGame::sharedGame();
    const float w = boxWidth_;
    engine::Label* title =
        addLabel(nullptr, game->getLocalizedString("warning"), l.titleSize, kBlack, kTextAnchor,
                 {w / 2, l.titleY}, DIALOG_WARNING, kCentre);
    engine::Label* text =
        addLabel(nullptr, localizedFormat("warning_text", {"\n", "\n", "\n"}), l.textSize, kBlack,
                 kTextAnchor, {w / 2, l.textY}, DIALOG_WARNING, kCentre);
    continueButton_ = addFrame("button3.png", {w / 2, l.continueY}, DIALOG_WARNING);
    goBackButton_ = addFrame("button2.png", {w / 2, l.goBackY}, DIALOG_WARNING);
    if (!title || !text || !continueButton_ || !goBackButton_) return false;
    addLabel(nullptr, game->getLocalizedString("continue"), l.continueLabelSize, kWhite,
             kTextAnchor, {w / 2, l.continueY}, DIALOG_WARNING, kCentre);
    addLabel(nullptr, game->getLocalizedString("go_back"), l.goBackLabelSize, kWhite, kTextAnchor,
             {w / 2, l.goBackY}, DIALOG_WARNING, kCentre);
    addDialogButton(continueButton_);
    addDialogButton(goBackButton_);
    return true;
}

// Reads the saved game of the puzzle selected in the host at each call, so the same nodes can
// serve one puzzle after another.
void DifficultyDialog::showProgressDialog() {
    const ProgressLayout& l = kProgress;
    progressShown_ = true;
    // The picture is shared with the warning, which moves it to 480, so each show method sets its
    // own height.
    picture_->setPositionY(l.pictureY);
    GameHelper* helper = GameHelper::sharedHelper();
    const std::string category = host_.categoryId();
    const int index = host_.selectedPuzzle();
    const int mode = helper->getSavedGameMode(category, index);
    const bool rotation = helper->getSavedRotationStatus(category, index);
    // Stored values are outside input: square in 64 bits so a damaged mode cannot overflow.
    pieces_->setString(std::to_string(static_cast<long long>(mode) * mode));
    percentage_->setString(std::to_string(helper->getSavedPercenatgePlaced(category, index)) + "%");
    const float w = boxWidth_;
    // Both cases are written out because an earlier call may have left the other arrangement. In a
    // box 500 wide without rotation the icon goes to 206 and the count to 250; with rotation they
    // go to 146 and 190.
    pieceIcon_->setPositionX(rotation ? l.pieceIconX : w / 2 + l.centredIconOffset);
    pieces_->setPositionX(rotation ? l.piecesX : w / 2);
    rotationIcon_->setVisible(rotation);
    rotationCaption_->setVisible(rotation);
}

// Only the flag and the picture's height change here, since the warning's texts are complete once
// populated. progressShown_ keeps its value.
void DifficultyDialog::showWarningDialog() {
    warningShown_ = true;
    picture_->setPositionY(kWarning.pictureY);
}
