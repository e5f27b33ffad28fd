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

// The five slider steps, left to right, with the upper bound (exclusive) of each step's range.
struct StepRange {
    float upTo;
    DifficultyDialog::SliderStep step;
};
constexpr StepRange kSliderSteps[] = {
    {12.5f, {0, 4}}, {37.5f, {25, 6}}, {62.5f, {50, 8}}, {87.5f, {75, 9}}, {1e9f, {100, 10}},
};
// A 25-point step of the bar takes a second when the slider animates.
constexpr int kProgressPerSecond = 25;

// Yellow stars without and with rotation, by game mode; any other mode shows one.
struct StarsOfMode {
    int gameMode, plain, rotated;
};
constexpr StarsOfMode kStarsOfMode[] = {{6, 1, 2}, {8, 2, 3}, {9, 3, 4}, {10, 4, 5}};

constexpr char kYellowStar[] = "star_yellow.png";
constexpr char kGrayStar[] = "star_gray.png";
constexpr char kClickSound[] = "Jigsaw_Click";
constexpr char kPlaySound[] = "Guess_ButtonClick";

// Positions in box coordinates; w is the width of the box picture.
struct DifficultyLayout {
    float pictureY = 535;
    float starOffsetX = -106, starStepX = 53, starY = 360;
    float rulerY = 290, rulerScale = 1.02f;
    float trackY = 245;
    float popupY = 80, popupLabelY = 26;
    float popupLabelSize = 20;
    Vec2 switchPosition{185, 165};
    float switchLabelSize = 22, offLabelX = 0.3f, onLabelX = 0.68f;
    engine::Color3B onColour{255, 174, 0};
    Vec2 captionPosition{255, 165};
    float captionSize = 28;
    float playY = 90, playLabelSize = 30;
};
constexpr DifficultyLayout kDifficulty{};
constexpr Vec2 kTextAnchor{0.5f, 0.65f};
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kBlack{0, 0, 0};

}  // namespace

// ---- helpers

DifficultyDialog::SliderStep DifficultyDialog::sliderStepFor(float percent) {
    for (const StepRange& range : kSliderSteps)
        if (!(percent > range.upTo)) return range.step;
    return kSliderSteps[std::size(kSliderSteps) - 1].step;
}

int DifficultyDialog::yellowStarCount(int gameMode, bool rotationEnabled) {
    for (const StarsOfMode& stars : kStarsOfMode)
        if (stars.gameMode == gameMode) return rotationEnabled ? stars.rotated : stars.plain;
    return 1;
}

// ---- build

bool DifficultyDialog::populateDialogs(engine::Node* scene, const engine::Size& visibleSize,
                                       DifficultyDialogHost host) {
    if (!scene || !host.categoryId || !host.selectedPuzzle || overlay_.getBox()) return false;
    host_ = std::move(host);
    if (!overlay_.build(
            scene, visibleSize, {}, [this] { return isReady(); }, [this] { hideDialog(); }))
        return false;
    boxWidth_ = overlay_.getBox()->getContentSize().width;

    RefPtr<engine::Sprite> picture = engine::Sprite::createWithTexture(
        Render::createPuzzleTexture(Lobby::sharedLobby()->getThumbnailUrl(host_.categoryId(), 0)));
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
    overlay_.addButton(button, [this](engine::Node& node) { onDialogTouchEvent(node, nullptr); });
}

bool DifficultyDialog::populateDifficultyDialog() {
    const DifficultyLayout& l = kDifficulty;
    MivoGame* game = MivoGame::sharedGame();
    const float w = boxWidth_;
    for (int k = 0; k < kStarCount; ++k) {
        stars_[k] = addFrame(kYellowStar, {w / 2 + l.starOffsetX + l.starStepX * k, l.starY},
                             DIALOG_DIFFICULTY);
        if (!stars_[k]) return false;
    }
    engine::Sprite* ruler = addFrame("slider_ruler.png", {w / 2, l.rulerY}, DIALOG_DIFFICULTY);
    track_ = addFrame("slider_track.png", {w / 2, l.trackY}, DIALOG_DIFFICULTY);
    if (!ruler || !track_) return false;
    ruler->setScale(l.rulerScale);
    const engine::Size trackSize = track_->getContentSize();

    RefPtr<engine::Sprite> barSprite =
        engine::Sprite::createWithSpriteFrameName("slider_progress.png");
    RefPtr<engine::ProgressTimer> bar =
        barSprite ? engine::ProgressTimer::create(barSprite) : nullptr;
    RefPtr<engine::Sprite> thumb = engine::Sprite::createWithSpriteFrameName("slider_thumb.png");
    RefPtr<engine::Sprite> popup = engine::Sprite::createWithSpriteFrameName("slider_popup.png");
    if (!bar || !thumb || !popup) return false;
    bar->setType(engine::ProgressTimer::Type::Bar);
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPosition(trackSize.width / 2, trackSize.height / 2);
    track_->addChild(bar);
    thumb->setPosition(0, trackSize.height / 2);
    track_->addChild(thumb);
    popup->setPosition(0, l.popupY);
    track_->addChild(popup);
    bar_ = bar.get();
    thumb_ = thumb.get();
    popup_ = popup.get();
    popupLabel_ = addLabel(popup_, "", l.popupLabelSize, kWhite, kTextAnchor,
                           {popup_->getContentSize().width / 2, l.popupLabelY}, DIALOG_DIFFICULTY,
                           engine::TextHAlignment::Center);

    rotationOff_ = addFrame("rotation_off.png", l.switchPosition, DIALOG_DIFFICULTY);
    rotationOn_ = addFrame("rotation_on.png", l.switchPosition, DIALOG_DIFFICULTY);
    playButton_ = addFrame("button1.png", {w / 2, l.playY}, DIALOG_DIFFICULTY);
    if (!popupLabel_ || !rotationOff_ || !rotationOn_ || !playButton_) return false;
    const engine::Size switchSize = rotationOff_->getContentSize();
    addLabel(rotationOff_, game->getLocalizedString("off"), l.switchLabelSize, kWhite, kTextAnchor,
             {l.offLabelX * switchSize.width, switchSize.height / 2}, DIALOG_DIFFICULTY,
             engine::TextHAlignment::Center);
    addLabel(rotationOn_, game->getLocalizedString("on"), l.switchLabelSize, l.onColour,
             kTextAnchor, {l.onLabelX * switchSize.width, switchSize.height / 2}, DIALOG_DIFFICULTY,
             engine::TextHAlignment::Center);
    addLabel(nullptr, game->getLocalizedString("rotate_pieces"), l.captionSize, kBlack, {0, 0.65f},
             l.captionPosition, DIALOG_DIFFICULTY, engine::TextHAlignment::Left);
    addLabel(nullptr, game->getLocalizedString("new_game"), l.playLabelSize, kWhite, kTextAnchor,
             {w / 2, l.playY}, DIALOG_DIFFICULTY, engine::TextHAlignment::Center);

    addDialogButton(playButton_);
    addDialogButton(rotationOn_);
    addDialogButton(rotationOff_);
    return attachSliderTouches();
}

bool DifficultyDialog::attachSliderTouches() {
    engine::EventDispatcher& dispatcher = engine::Director::getInstance().getEventDispatcher();

    // A tap on the track or the bar jumps to the step under the finger; it needs the release
    // point, which the shared button touch does not pass on.
    RefPtr<engine::EventListenerTouchOneByOne> tap = engine::EventListenerTouchOneByOne::create();
    tap->setSwallowTouches(true);
    tap->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        engine::Node* node = event->getCurrentTarget();
        return node && touch && difficultyShown_ && isReady() && isShownInTree(*node) &&
               isTouchInside(*touch, *node);
    };
    tap->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) {
        if (engine::Node* node = event->getCurrentTarget(); node && touch)
            onDialogTouchEvent(*node, touch);
    };
    if (!dispatcher.addEventListenerWithSceneGraphPriority(tap->clone(), track_) ||
        !dispatcher.addEventListenerWithSceneGraphPriority(tap, bar_))
        return false;

    RefPtr<engine::EventListenerTouchOneByOne> drag = engine::EventListenerTouchOneByOne::create();
    drag->setSwallowTouches(true);
    drag->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        if (!touch || !difficultyShown_ || !isReady() || !isShownInTree(*thumb_) ||
            !isTouchInside(*touch, *thumb_))
            return false;
        popup_->setVisible(false);
        return true;
    };
    drag->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
        if (!touch) return;
        const float width = trackWidth();
        const float x = std::clamp(thumb_->getPositionX() + touch->getDelta().x, 0.0f, width);
        thumb_->setPositionX(x);
        bar_->setPercentage(width > 0 ? x * 100 / width : 0);
    };
    drag->onTouchEnded = [this](engine::Touch*, engine::Event*) { onSliderTouchEnded(); };
    // A drag cut short by the system still leaves the slider on a step, with its popup.
    drag->onTouchCancelled = [this](engine::Touch*, engine::Event*) { onSliderTouchEnded(); };
    return dispatcher.addEventListenerWithSceneGraphPriority(drag, thumb_);
}

// ---- show and hide

void DifficultyDialog::showDialog(DIALOG dialog) {
    if (!overlay_.getBox()) return;
    overlay_.show(dialog);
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
        default:
            break;
    }
}

void DifficultyDialog::hideDialog() {
    if (!overlay_.getBox()) return;
    overlay_.hide(true);
    difficultyShown_ = progressShown_ = warningShown_ = false;
}

void DifficultyDialog::showDifficultyDialog() {
    difficultyShown_ = true;
    picture_->setPositionY(kDifficulty.pictureY);
    setRotation(false);
    gameMode_ = kDefaultGameMode;
    bar_->stopAllActions();
    thumb_->stopAllActions();
    bar_->setPercentage(kDefaultProgress);
    const float x = trackWidth() * kDefaultProgress / 100;
    thumb_->setPositionX(x);
    popup_->setPositionX(x);
    popup_->setVisible(true);
    setStar();
    setPopupPieces();
}

// ---- the slider

void DifficultyDialog::changeSliderProgress(float x, bool animate) {
    const float width = trackWidth();
    const float p = width > 0 ? x * 100 / width : 0;
    const SliderStep step = sliderStepFor(p);
    if (step.gameMode != gameMode_) MivoGame::sharedGame()->playSound(kClickSound);
    gameMode_ = step.gameMode;
    const float targetX = step.progress * width / 100;

    bar_->stopAllActions();
    thumb_->stopAllActions();
    const int seconds = std::abs(int(bar_->getPercentage()) - step.progress) / kProgressPerSecond;
    if (animate && seconds > 0) {
        bar_->runAction(engine::Sequence::create(
            engine::ProgressTo::create(float(seconds), float(step.progress)),
            engine::CallFunc::create([this] { popup_->setVisible(true); })));
        thumb_->runAction(
            engine::MoveTo::create(float(seconds), {targetX, thumb_->getPositionY()}));
    } else {
        // No distance to cover (always so after a drag): snap now rather than a frame later.
        bar_->setPercentage(float(step.progress));
        thumb_->setPositionX(targetX);
        if (animate) popup_->setVisible(true);
    }
    setPopupPieces();
    popup_->setPositionX(targetX);
    setStar();
}

void DifficultyDialog::onSliderTouchEnded() {
    changeSliderProgress(thumb_->getPositionX(), true);
}

void DifficultyDialog::setStar() {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::shared();
    const int yellow = yellowStarCount(gameMode_, rotationEnabled_);
    for (int k = 0; k < kStarCount; ++k) {
        engine::SpriteFrame* frame =
            frames.getSpriteFrameByName(k < yellow ? kYellowStar : kGrayStar);
        if (frame && stars_[k]) stars_[k]->setSpriteFrame(RefPtr<engine::SpriteFrame>(frame));
    }
}

void DifficultyDialog::setRotation(bool enabled) {
    rotationEnabled_ = enabled;
    rotationOn_->setVisible(enabled);
    rotationOff_->setVisible(!enabled);
}

void DifficultyDialog::setPopupPieces() {
    popupLabel_->setString(
        localizedFormat("count_pieces", {std::to_string(gameMode_ * gameMode_)}));
}

// ---- touches

void DifficultyDialog::onDialogTouchEvent(engine::Node& node, const engine::Touch* touch) {
    if (touch && !isTouchInside(*touch, node)) return;
    MivoGame* game = MivoGame::sharedGame();
    if (&node == rotationOn_ || &node == rotationOff_) {
        game->playSound(kClickSound);
        setRotation(&node == rotationOff_);
        setStar();
    } else if (&node == playButton_ || &node == resumeButton_) {
        playPuzzle();
    } else if ((&node == track_ || &node == bar_) && touch) {
        changeSliderProgress(node.convertToNodeSpace(touch->getLocation()).x, false);
    } else if (&node == newGameButton_) {
        showDialog(DIALOG_WARNING);
    } else if (&node == continueButton_) {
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
    if (playStarted_) return;
    playStarted_ = true;
    MivoGame::sharedGame()->playSound(kPlaySound);
    GameHelper::sharedHelper()->init(host_.categoryId(), host_.selectedPuzzle(), gameMode_,
                                     rotationEnabled_);
    // A game scene that cannot be built leaves the selection usable for another try.
    if (!replaceSceneAtOnce(makeScene(routes().game, host_.originCode))) playStarted_ = false;
}

bool DifficultyDialog::isReady() const {
    return !host_.isReady || host_.isReady();
}

float DifficultyDialog::trackWidth() const {
    return track_ ? track_->getContentSize().width : 0;
}
