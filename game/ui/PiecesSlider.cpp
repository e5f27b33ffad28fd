/*
 * Builds the slider, stars and rotation switch into a dialog box and turns touches on them into a
 * game mode. Taps and drags both end in changeSliderProgress(), which maps a track position to a
 * step, stores its mode and refreshes popup and stars; the switch changes the rotation flag and
 * then the stars. Call build() once, then reset() before the dialog is shown, since build()
 * chooses no mode and leaves both switch pictures visible. The touch handlers hold a bare `this`,
 * so the slider must outlive the touches its nodes can receive.
 */
#include "game/ui/PiecesSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimingActions.h"
#include "engine/action/TransformActions.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "game/app/GameText.h"
#include "game/app/MivoGame.h"
#include "game/ui/TouchRules.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

// The five slider steps, left to right, with the upper bound (exclusive) of each step's range.
struct StepRange {
    // A percent equal to the bound still gets this step: 12.5 chooses mode 4, 12.6 mode 6.
    float upTo;
    PiecesSlider::SliderStep step;
};
// Bounds lie halfway between neighbouring steps, (25 + 50) / 2 = 37.5, and must rise, because the
// first match wins. The huge last bound takes what lies above 87.5.
constexpr StepRange kSliderSteps[] = {
    {12.5f, {0, 4}}, {37.5f, {25, 6}}, {62.5f, {50, 8}}, {87.5f, {75, 9}}, {1e9f, {100, 10}},
};
// A 25-point step of the bar takes a second when the slider animates.
constexpr int kProgressPerSecond = 25;

// Yellow stars without and with rotation, by game mode; any other mode shows one.
struct StarsOfMode {
    int gameMode, plain, rotated;
};
// No count may exceed kStarCount; mode 10 with rotation lights all five.
constexpr StarsOfMode kStarsOfMode[] = {{6, 1, 2}, {8, 2, 3}, {9, 3, 4}, {10, 4, 5}};

constexpr char kYellowStar[] = "star_yellow.png";
constexpr char kGrayStar[] = "star_gray.png";
constexpr char kClickSound[] = "Jigsaw_Click";

// Positions in box coordinates; w is the width of the box picture.
struct SliderLayout {
    // The offset is minus two steps, -2 * 53 = -106, which puts the third of five stars on the
    // box's centre line.
    float starOffsetX = -106, starStepX = 53, starY = 360;
    float rulerY = 290, rulerScale = 1.02f;
    float trackY = 245;
    // Relative to the parents of these nodes, the track and the popup, not to the box.
    float popupY = 80, popupLabelY = 26;
    float popupLabelSize = 20;
    Vec2 switchPosition{185, 165};
    float switchLabelSize = 22, offLabelX = 0.3f, onLabelX = 0.68f;
    engine::Color3B onColour{255, 174, 0};
    Vec2 captionPosition{255, 165};
    float captionSize = 28;
    // Share of the popup's width its text may take; air between the caption and the box's edge.
    float popupTextRoom = 0.86f, captionMargin = 28;
};
constexpr SliderLayout kLayout{};
constexpr Vec2 kTextAnchor{0.5f, 0.65f};
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kBlack{0, 0, 0};

// The local reference ends with the call, so the returned pointer is borrowed and relies on the
// box to keep the sprite alive.
engine::Sprite* addFrame(DialogOverlay& overlay, const char* frame, Vec2 position, int dialog) {
    RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    overlay.addToBox(sprite, dialog);
    return sprite.get();
}

engine::Label* addLabel(engine::Node* parent, const std::string& text, float size,
                        engine::Color3B colour, Vec2 anchor, Vec2 position,
                        engine::TextHAlignment alignment) {
    RefPtr<engine::Label> label = gameLabel(text, size, colour, anchor, alignment);
    if (!label || !parent) return nullptr;
    label->setPosition(position);
    parent->addChild(label);
    return label.get();
}

}  // namespace

PiecesSlider::SliderStep PiecesSlider::sliderStepFor(float percent) {
    for (const StepRange& range : kSliderSteps)
        if (!(percent > range.upTo)) return range.step;
    return kSliderSteps[std::size(kSliderSteps) - 1].step;
}

int PiecesSlider::yellowStarCount(int gameMode, bool rotationEnabled) {
    for (const StarsOfMode& stars : kStarsOfMode)
        if (stars.gameMode == gameMode) return rotationEnabled ? stars.rotated : stars.plain;
    return 1;
}

// ---- build

bool PiecesSlider::build(DialogOverlay& overlay, int dialog, std::function<bool()> touchable) {
    engine::Node* box = overlay.getBox();
    // A set track_ marks the slider as built, so a second call adds nothing and keeps the first
    // `touchable`.
    if (!box || track_) return false;
    touchable_ = std::move(touchable);
    const SliderLayout& l = kLayout;
    MivoGame* game = MivoGame::sharedGame();
    const float w = box->getContentSize().width;
    for (int k = 0; k < kStarCount; ++k) {
        stars_[k] = addFrame(overlay, kYellowStar,
                             {w / 2 + l.starOffsetX + l.starStepX * k, l.starY}, dialog);
        if (!stars_[k]) return false;
    }
    engine::Sprite* ruler = addFrame(overlay, "slider_ruler.png", {w / 2, l.rulerY}, dialog);
    track_ = addFrame(overlay, "slider_track.png", {w / 2, l.trackY}, dialog);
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
    // Midpoint x 0 anchors the fill at the left edge, and the change rate lets only the width
    // follow the percentage.
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPosition(trackSize.width / 2, trackSize.height / 2);
    // Bar, thumb and popup are children of the track, so their x uses the same scale that
    // changeSliderProgress() takes. The thumb is added after the bar, which draws it on top and
    // offers it a touch first.
    track_->addChild(bar);
    thumb->setPosition(0, trackSize.height / 2);
    track_->addChild(thumb);
    popup->setPosition(0, l.popupY);
    track_->addChild(popup);
    bar_ = bar.get();
    thumb_ = thumb.get();
    popup_ = popup.get();
    popupLabel_ = addLabel(popup_, "", l.popupLabelSize, kWhite, kTextAnchor,
                           {popup_->getContentSize().width / 2, l.popupLabelY},
                           engine::TextHAlignment::Center);

    rotationOff_ = addFrame(overlay, "rotation_off.png", l.switchPosition, dialog);
    rotationOn_ = addFrame(overlay, "rotation_on.png", l.switchPosition, dialog);
    if (!popupLabel_ || !rotationOff_ || !rotationOn_) return false;
    const engine::Size switchSize = rotationOff_->getContentSize();
    addLabel(rotationOff_, game->getLocalizedString("off"), l.switchLabelSize, kWhite, kTextAnchor,
             {l.offLabelX * switchSize.width, switchSize.height / 2},
             engine::TextHAlignment::Center);
    addLabel(rotationOn_, game->getLocalizedString("on"), l.switchLabelSize, l.onColour,
             kTextAnchor, {l.onLabelX * switchSize.width, switchSize.height / 2},
             engine::TextHAlignment::Center);
    RefPtr<engine::Label> caption =
        gameLabel(game->getLocalizedString("rotate_pieces"), l.captionSize, kBlack, {0, 0.65f},
                  engine::TextHAlignment::Left);
    // A missing caption does not fail the build.
    if (caption) {
        caption->setPosition(l.captionPosition);
        fitLabelWidth(*caption, w - l.captionPosition.x - l.captionMargin);
        overlay.addToBox(caption, dialog);
    }

    // The visible picture shows the current state, so a tap on the off picture turns rotation on.
    // setStar() comes second because it reads the flag that setRotation() sets.
    const auto toggle = [this](engine::Node& node) {
        MivoGame::sharedGame()->playSound(kClickSound);
        setRotation(&node == rotationOff_);
        setStar();
    };
    overlay.addButton(rotationOn_, toggle);
    overlay.addButton(rotationOff_, toggle);
    return attachTouches();
}

bool PiecesSlider::attachTouches() {
    engine::EventDispatcher& dispatcher = engine::Director::getInstance().getEventDispatcher();

    // A tap on the track or the bar jumps to the step under the finger; it needs the release
    // point, which the shared button touch does not pass on.
    RefPtr<engine::EventListenerTouchOneByOne> tap = engine::EventListenerTouchOneByOne::create();
    tap->setSwallowTouches(true);
    // touchable() is asked only when a touch begins; an accepted touch runs to its end even if the
    // answer changes meanwhile.
    tap->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        engine::Node* node = event->getCurrentTarget();
        return node && touch && touchable() && isShownInTree(*node) && isTouchInside(*touch, *node);
    };
    tap->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) {
        engine::Node* node = event->getCurrentTarget();
        if (node && touch && isTouchInside(*touch, *node))
            changeSliderProgress(node->convertToNodeSpace(touch->getLocation()).x, false);
    };
    // A listener object can be registered for one node only, so the track gets a clone. The
    // handlers read their node from the event and therefore fit both.
    if (!dispatcher.addEventListenerWithSceneGraphPriority(tap->clone(), track_) ||
        !dispatcher.addEventListenerWithSceneGraphPriority(tap, bar_))
        return false;

    RefPtr<engine::EventListenerTouchOneByOne> drag = engine::EventListenerTouchOneByOne::create();
    drag->setSwallowTouches(true);
    drag->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        if (!touch || !touchable() || !isShownInTree(*thumb_) || !isTouchInside(*touch, *thumb_))
            return false;
        // The popup still names the last chosen step while the thumb moves, so it stays hidden
        // until the release.
        popup_->setVisible(false);
        return true;
    };
    // Only thumb and bar follow the finger; mode, stars and sound wait for the release. On a track
    // 400 wide, a thumb at 390 moved by 25 stops at 400.
    drag->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
        if (!touch) return;
        const float width = trackWidth();
        const float x = std::clamp(thumb_->getPositionX() + touch->getDelta().x, 0.0f, width);
        thumb_->setPositionX(x);
        bar_->setPercentage(width > 0 ? x * 100 / width : 0);
    };
    const auto release = [this](engine::Touch*, engine::Event*) {
        changeSliderProgress(thumb_->getPositionX(), true);
    };
    drag->onTouchEnded = release;
    // A drag cut short by the system still leaves the slider on a step, with its popup.
    drag->onTouchCancelled = release;
    return dispatcher.addEventListenerWithSceneGraphPriority(drag, thumb_);
}

// ---- state

void PiecesSlider::reset() {
    if (!track_) return;
    // Rotation and mode are set first because setStar() and setPopupPieces() compute from them.
    setRotation(false);
    gameMode_ = kDefaultGameMode;
    // A move still running would carry bar and thumb away from the middle again.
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

// On a track 400 wide, x 120 is 30 percent, which gives step 25: mode 6, target x 100.
void PiecesSlider::changeSliderProgress(float x, bool animate) {
    if (!track_) return;
    const float width = trackWidth();
    const float p = width > 0 ? x * 100 / width : 0;
    const SliderStep step = sliderStepFor(p);
    // Compared before the new mode is stored, so the click sounds only when the mode changes.
    if (step.gameMode != gameMode_) MivoGame::sharedGame()->playSound(kClickSound);
    gameMode_ = step.gameMode;
    const float targetX = step.progress * width / 100;

    bar_->stopAllActions();
    thumb_->stopAllActions();
    // Integer division gives whole seconds, and less than 25 points gives none: a drag released at
    // 30 is 5 points from step 25, so 5 / 25 = 0. From 50 to 100 it is 2.
    const int seconds = std::abs(int(bar_->getPercentage()) - step.progress) / kProgressPerSecond;
    if (animate && seconds > 0) {
        // Bar and thumb get the same duration and arrive together; the popup appears after that.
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
    // Popup text, popup position and stars take the new step at once, even while bar and thumb
    // still travel.
    setPopupPieces();
    popup_->setPositionX(targetX);
    setStar();
}

void PiecesSlider::setStar() {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::shared();
    const int yellow = yellowStarCount(gameMode_, rotationEnabled_);
    for (int k = 0; k < kStarCount; ++k) {
        engine::SpriteFrame* frame =
            frames.getSpriteFrameByName(k < yellow ? kYellowStar : kGrayStar);
        // A star whose frame is not in the cache keeps its present picture.
        if (frame && stars_[k]) stars_[k]->setSpriteFrame(RefPtr<engine::SpriteFrame>(frame));
    }
}

// Leaves the stars as they are; callers run setStar() afterwards.
void PiecesSlider::setRotation(bool enabled) {
    rotationEnabled_ = enabled;
    rotationOn_->setVisible(enabled);
    rotationOff_->setVisible(!enabled);
}

// The count is the mode squared, so 6 gives 36 and 10 gives 100. The fit follows setString()
// because the text's width changes with the count.
void PiecesSlider::setPopupPieces() {
    popupLabel_->setString(
        localizedFormat("count_pieces", {std::to_string(gameMode_ * gameMode_)}));
    fitLabelWidth(*popupLabel_, popup_->getContentSize().width * kLayout.popupTextRoom);
}

// Zero before build(), so code that divides by it tests it first.
float PiecesSlider::trackWidth() const {
    return track_ ? track_->getContentSize().width : 0;
}
