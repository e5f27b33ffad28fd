/*
 * Builds the whole card invisible and plays it later in one go. initCard() lays out the picture,
 * the credit, the stars and the button, and refuses the card when a required image is missing.
 * show() then fades the card in over the dimmed game and drops each star with its trail and sound
 * after a delay of its own. Stars and trails are found again by tag, and starStarts_ holds the
 * starting points both share. The continue button takes touches only once show() has made it
 * visible, and reports at most one press that leads on.
 */
#include "game/play/CompletionCard.h"

#include <algorithm>
#include <cstdio>

#include "engine/action/ColorActions.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimingActions.h"
#include "engine/action/TransformActions.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/HitTest.h"
#include "engine/scene/ParticleSystem.h"
#include "game/app/MivoGame.h"
#include "game/play/PictureCredit.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

struct CardLayout {
    float cardRaise = 50;  // the card's centre above the screen's
    Vec2 picture{20, 29};
    float pictureSide = 590;
    float creditY = -13;  // just under the frame, on the dimmed game (the margin is too thin)
    float startAboveScreen = 40;
    float starSpacing = 97;
    float starLandingY = 110;
    float continueY = -70;
    float continueFontSize = 38;
    Vec2 continueLabelAnchor{0.5f, 0.65f};
};
constexpr CardLayout kLayout;

struct CardTiming {
    float cardFade = 0.5f;
    float dimmerFade = 0.22f;
    uint8_t dimmerOpacity = 226;
};
constexpr CardTiming kTiming;

constexpr int kDimmerZ = 0;
constexpr int kCardZ = 1;
constexpr int kTrailZ = 1;
constexpr int kStarZ = 2;
constexpr int kButtonZ = 3;

constexpr char kCardImage[] = "preview_drop_shadow.png";
constexpr char kStarFrame[] = "star_yellow_big.png";
constexpr char kButtonFrame[] = "button4.png";
constexpr char kTrailFile[] = "animations/star_trail.plist";

// The sparkle that follows a falling star. Without its particle file the stars still fall, so a
// missing trail is an empty node rather than a card that cannot be shown.
RefPtr<engine::Node> makeTrail() {
    // The conversion to a plain node happens on return, so callers move and remove a real trail
    // and an empty one alike.
    if (RefPtr<engine::ParticleSystem> trail = engine::ParticleSystem::create(kTrailFile))
        return trail;
    return engine::Node::create();
}

}  // namespace

// ---- building

RefPtr<CompletionCard> CompletionCard::create(const RefPtr<engine::Texture2D>& picture, int stars,
                                              const engine::Size& visible,
                                              std::function<void()> onContinue) {
    RefPtr<CompletionCard> card(new CompletionCard());
    return card->initCard(picture, stars, visible, std::move(onContinue)) ? card : nullptr;
}

bool CompletionCard::initCard(const RefPtr<engine::Texture2D>& picture, int stars,
                              const engine::Size& visible, std::function<void()> onContinue) {
    // The picture is checked here because its size is needed further down to scale it.
    if (!Layer::init() || !picture) return false;
    // The card shows at least one star: 0 or a negative count becomes 1, and a count above
    // kMaxStars is cut to it.
    stars_ = std::clamp(stars, 1, kMaxStars);
    visible_ = visible;
    onContinue_ = std::move(onContinue);

    dimmer_ = engine::LayerColor::create({0, 0, 0, 0}, visible.width, visible.height);
    addChild(dimmer_, kDimmerZ);

    card_ = engine::Sprite::create(kCardImage);
    if (!card_) return false;
    card_->setPosition(visible.width / 2, visible.height / 2 + kLayout.cardRaise);
    // Lets the card's opacity carry over to its children, so the single fade in show() brings in
    // the picture and the rest with it.
    card_->setCascadeOpacityEnabled(true);
    card_->setOpacity(0);
    addChild(card_, kCardZ);

    RefPtr<engine::Sprite> whole = engine::Sprite::createWithTexture(picture);
    if (!whole) return false;
    whole->setAnchorPoint({0, 0});
    whole->setPosition(kLayout.picture);
    // The texture's content size is already in design units: the picture shows 590 units wide
    // at every density.
    whole->setScale(kLayout.pictureSide / picture->contentSize().width);
    card_->addChild(whole);
    credit_ = pictureCreditLabel(kLayout.pictureSide);
    // The credit is optional: without a label the card is simply built without that line.
    if (credit_) {
        credit_->setPosition(kLayout.picture.x + kLayout.pictureSide / 2, kLayout.creditY);
        card_->addChild(credit_);
    }

    // Stars start above the top of the screen, wherever the card sits.
    const float startY =
        card_->convertToNodeSpace(Vec2(0, visible.height + kLayout.startAboveScreen)).y;
    const float cardWidth = card_->getContentSize().width;
    for (int i = 0; i < stars_; ++i) {
        // Centres the row whatever the number of stars. Three stars sit at -97, 0 and 97 from the
        // card's middle, two at -48.5 and 48.5.
        const float x = cardWidth / 2 + (float(i) - float(stars_ - 1) / 2) * kLayout.starSpacing;
        starStarts_.emplace_back(x, startY);
        RefPtr<engine::Sprite> star = engine::Sprite::createWithSpriteFrameName(kStarFrame);
        // Unlike a trail, a star is required, so a missing frame fails the whole card.
        if (!star) return false;
        star->setPosition(starStarts_.back());
        // Stars are tagged from kStarTag upwards while trails use the bare index, so both can be
        // looked up among the same children.
        card_->addChild(star, kStarZ, kStarTag + i);
    }
    addContinueButton();
    return continueButton_ != nullptr;
}

void CompletionCard::addContinueButton() {
    continueButton_ = engine::Sprite::createWithSpriteFrameName(kButtonFrame);
    // continueButton_ stays null here, which initCard() reads as failure: a card without the
    // button could not be left through it.
    if (!continueButton_) return;
    const Vec2 at(card_->getContentSize().width / 2, kLayout.continueY);
    continueButton_->setPosition(at);
    continueButton_->setVisible(false);
    card_->addChild(continueButton_, kButtonZ, kContinueButtonTag);

    MivoGame* game = MivoGame::sharedGame();
    continueLabel_ = engine::Label::createWithTTF(game->getLocalizedString("continue"),
                                                  game->getFont(), kLayout.continueFontSize);
    if (continueLabel_) {
        continueLabel_->setColor({0, 0, 0});
        continueLabel_->setAnchorPoint(kLayout.continueLabelAnchor);
        continueLabel_->setPosition(at);
        // The label is the button's sibling, not its child, so it needs the same position and a
        // higher z to be drawn on the button.
        card_->addChild(continueLabel_, kButtonZ + 1);
    }

    RefPtr<engine::EventListenerTouchOneByOne> listener =
        engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        // Before show() the button is hidden and the touch is not claimed. After a press is
        // counted, continuePressed_ turns later touches away as well.
        return continueButton_->isVisible() && !continuePressed_ &&
               engine::containsWorldPoint(*continueButton_, touch->getLocation());
    };
    // The end position is not tested again: a touch that began on the button counts even if the
    // finger has slid off it.
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) {
        // One leave only, however fast the player taps.
        continuePressed_ = true;
        if (onContinue_) onContinue_();
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
        listener, continueButton_.get());
}

engine::Node* CompletionCard::getStar(int i) const {
    return card_->getChildByTag(kStarTag + i);
}

engine::Node* CompletionCard::getTrail(int i) const {
    // Null before show(), which adds the trails, and again once a trail has finished falling and
    // removed itself.
    return card_->getChildByTag(i);
}

Vec2 CompletionCard::getStarStart(int i) const {
    // An index outside the row gives a default point instead of reading past the end of the
    // vector.
    return i >= 0 && i < stars_ ? starStarts_[std::size_t(i)] : Vec2();
}

Vec2 CompletionCard::getStarEnd(int i) const {
    // Keeps the x of the start, so a star falls straight down to the landing height.
    return {getStarStart(i).x, kLayout.starLandingY};
}

// ---- showing

void CompletionCard::show() {
    // A second call would add another set of trails under the same tags and run every animation
    // twice.
    if (shown_) return;
    shown_ = true;
    // Visible also means touchable, so the player can continue at once, without waiting for the
    // fade or the stars.
    continueButton_->setVisible(true);
    card_->runAction(engine::FadeIn::create(kTiming.cardFade));
    dimmer_->runAction(engine::FadeTo::create(kTiming.dimmerFade, kTiming.dimmerOpacity));

    MivoGame* game = MivoGame::sharedGame();
    game->stopMusic();
    game->playSound("Jigsaw_PuzzleComplete");
    for (int i = 0; i < stars_; ++i) {
        // The trail must be added first, because dropStar() finds it by its tag.
        addTrail(i);
        dropStar(i);
    }
}

void CompletionCard::addTrail(int i) {
    // Built only now: an emitter keeps every frame busy, even where nobody sees its sparks.
    RefPtr<engine::Node> trail = makeTrail();
    if (!trail) return;
    trail->setPosition(getStarStart(i));
    card_->addChild(trail, kTrailZ, i);
}

void CompletionCard::dropStar(int i) {
    const float delay = starDropDelay(i);
    const Vec2 end = getStarEnd(i);
    // Builds a fresh action on each call, since the trail and the star each need their own. Equal
    // start, delay, duration and easing keep the two together all the way down.
    auto fall = [&] {
        return engine::EaseBounceOut::create(engine::MoveTo::create(kStarFallDuration, end));
    };
    // The trail's sequence ends by removing it, so its emitter stops costing frames once the star
    // has landed, while the star stays on the card.
    if (engine::Node* trail = getTrail(i))
        trail->runAction(engine::Sequence::create(engine::DelayTime::create(delay), fall(),
                                                  engine::RemoveSelf::create()));
    if (engine::Node* star = getStar(i))
        star->runAction(engine::Sequence::create(engine::DelayTime::create(delay), fall()));
    // The sound runs on the card itself with the star's delay, so it begins as the star starts to
    // fall. Names count from 1: star 0 plays "Jigsaw_StarDrop_1". The index is captured by value
    // because the callback runs after this method has returned.
    runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([i]() {
                                     char name[32];
                                     std::snprintf(name, sizeof name, "Jigsaw_StarDrop_%d", i + 1);
                                     MivoGame::sharedGame()->playSound(name);
                                 })));
}
