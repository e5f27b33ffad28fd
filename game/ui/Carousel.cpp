/*
 * Keeps a ring of items of which five stand in slots around centre_, and turns the ring one place
 * per slide. Touches come in through swipe(), release() or tapAt(), which pick a direction and end
 * in slide(). That updates centre_ at once while the actions are still running, so the index
 * describes where the items are going, not where they are drawn. The moving flag is cleared later
 * by a delayed call on the clock node.
 */
#include "game/ui/Carousel.h"

#include <utility>

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimingActions.h"
#include "engine/action/TransformActions.h"
#include "engine/scene/Sprite.h"
#include "game/app/MivoGame.h"
#include "game/ui/TouchRules.h"

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

// Index of each slot in CarouselLayout::slots by its offset from the centre, -2..2.
constexpr std::size_t slotOf(int offset) {
    // Offset -2 gives index 0, the centre gives 2 and +2 gives 4.
    return static_cast<std::size_t>(offset + 2);
}

constexpr std::array<CarouselSlot, 5> kFeaturedSlots{{
    {98, 0.6f, 0},
    {174, 0.75f, 1},
    {320, 1.0f, 2},
    {466, 0.75f, 1},
    {542, 0.6f, 0},
}};

constexpr std::array<CarouselSlot, 5> kDialogSlots{{
    {100, 0.43f, 0},
    {160, 0.61f, 1},
    {285, 0.8f, 2},
    {410, 0.61f, 1},
    {470, 0.43f, 0},
}};

constexpr float kSlideSeconds = 0.35f;

}  // namespace

CarouselLayout featuredCarouselLayout(float stripHeight) {
    return {kFeaturedSlots, stripHeight / 2, kSlideSeconds};
}

CarouselLayout dialogCarouselLayout(float y) {
    return {kDialogSlots, y, kSlideSeconds};
}

engine::Node* addDialogSwipeArea(Node* box, float y) {
    constexpr float kSwipeAreaHeight = 240;
    if (!box) return nullptr;
    RefPtr<engine::Sprite> area = engine::Sprite::create();
    if (!area) return nullptr;
    const float width = box->getContentSize().width;
    area->setContentSize({width, kSwipeAreaHeight});
    area->setPosition(width / 2, y);
    box->addChild(area);
    // The box now holds the reference that keeps the area alive; the caller only borrows the
    // pointer.
    return area.get();
}

Carousel::Carousel() = default;

// The delayed call on the clock captures this, so it must be stopped before the carousel goes. The
// items are not removed here: they remain children of the parent unless clear() ran first.
Carousel::~Carousel() {
    stopClock();
}

void Carousel::stopClock() {
    if (!clock_) return;
    clock_->stopAllActions();
    clock_->removeFromParent();
    clock_ = nullptr;
}

bool Carousel::build(Node* parent, std::vector<RefPtr<Node>> items, const CarouselLayout& layout) {
    if (!parent || items.size() < kMinimumItems) return false;
    for (const RefPtr<Node>& node : items)
        if (!node) return false;
    RefPtr<Node> clock = Node::create();
    if (!clock) return false;
    // Everything that can fail has been checked by now, so a failed build leaves an earlier
    // carousel as it was.
    clear();
    parent_ = parent;
    layout_ = layout;
    clock_ = clock;
    parent_->addChild(clock_);
    items_ = std::move(items);
    for (const RefPtr<Node>& node : items_) {
        node->setScale(0);
        parent_->addChild(node);
    }
    centre_ = 0;
    moving_ = false;
    positionCarousel();
    return true;
}

void Carousel::clear() {
    for (const RefPtr<Node>& node : items_) {
        node->stopAllActions();
        node->removeFromParent();
    }
    items_.clear();
    parent_ = nullptr;
    centre_ = 0;
    moving_ = false;
    // A pending end of slide belongs to the carousel that was.
    stopClock();
}

Node* Carousel::getCentreItem() const {
    return items_.empty() ? nullptr : items_[static_cast<std::size_t>(centre_)].get();
}

int Carousel::wrap(int index) const {
    const int n = static_cast<int>(items_.size());
    // The remainder of a negative number is negative in C++, hence the second step: with five
    // items, -1 gives -1, then 4. The list must not be empty, or this divides by zero.
    return ((index % n) + n) % n;
}

Node* Carousel::item(int offsetFromCentre) const {
    return items_[static_cast<std::size_t>(wrap(centre_ + offsetFromCentre))].get();
}

void Carousel::positionCarousel() {
    if (items_.empty()) return;
    // Hiding everything first also covers items that have just left the five slots.
    for (const RefPtr<Node>& node : items_)
        node->setScale(0);
    for (int offset = -2; offset <= 2; ++offset) {
        const CarouselSlot& slot = layout_.slots[slotOf(offset)];
        Node* node = item(offset);
        node->setPosition(slot.x, layout_.y);
        node->setScale(slot.scale);
        node->setLocalZOrder(slot.zOrder);
    }
}

void Carousel::moveCarouselToRight() {
    slide(+1);
}

void Carousel::moveCarouselToLeft() {
    slide(-1);
}

// direction +1: every visible item moves one slot right, the far-right one shrinks away and a
// new one grows in on the far left; -1 is the mirror.
void Carousel::slide(int direction) {
    if (items_.empty()) return;
    MivoGame::sharedGame()->playSound(kSlideSound);
    moving_ = true;
    const float d = layout_.slideSeconds;

    // The item leaving at the far end only shrinks; the four others move one slot over.
    Node* leaving = item(2 * direction);
    leaving->stopAllActions();
    leaving->runAction(engine::ScaleTo::create(d, 0));
    for (int offset = -2; offset <= 2; ++offset) {
        if (offset == 2 * direction) continue;
        // Sliding right, the item at offset -2 heads for the slot at -1, and the one at the centre
        // for +1.
        const CarouselSlot& to = layout_.slots[slotOf(offset + direction)];
        Node* node = item(offset);
        // A slide may begin before the last one is over; dropping the old actions lets the item go
        // on from where it is now, without two moves pulling at it.
        node->stopAllActions();
        node->runAction(engine::Spawn::create(engine::MoveTo::create(d, {to.x, layout_.y}),
                                              engine::ScaleTo::create(d, to.scale)));
    }

    // Items moving right bring in the left neighbour, so the index goes down: with seven items,
    // centre 0 becomes 6. From here on item() counts from the new centre.
    centre_ = wrap(centre_ - direction);
    for (int offset = -2; offset <= 2; ++offset)
        item(offset)->setLocalZOrder(layout_.slots[slotOf(offset)].zOrder);

    // With exactly five items the entering item is the one that was just leaving: placing it
    // last takes it over from its shrinking.
    const CarouselSlot& entry = layout_.slots[slotOf(-2 * direction)];
    // With five items and centre 0 sliding right, the leaving item was 2; the new centre is 4 and
    // 4 - 2 is 2 again.
    Node* entering = item(-2 * direction);
    entering->stopAllActions();
    entering->setPosition(entry.x, layout_.y);
    entering->setScale(0);
    entering->runAction(engine::ScaleTo::create(d, entry.scale));

    // Only the end of the latest slide clears the flag.
    clock_->stopAllActions();
    // Restarting the delay keeps the flag set for a full slide time after the newest slide.
    clock_->runAction(engine::Sequence::create(
        engine::DelayTime::create(d), engine::CallFunc::create([this] { moving_ = false; })));
}

Carousel::Tap Carousel::tapAt(Vec2 pointInParent) {
    Node* centre = getCentreItem();
    if (!centre) return Tap::Nothing;
    // The box is tested first because it reaches to both sides of the centre x; otherwise a tap on
    // the picture's left half would slide.
    if (centre->getBoundingBox().containsPoint(pointInParent)) return Tap::Centre;
    const float x = centre->getPositionX();
    if (pointInParent.x < x) {
        moveCarouselToRight();
        return Tap::SlidRight;
    }
    if (pointInParent.x > x) {
        moveCarouselToLeft();
        return Tap::SlidLeft;
    }
    return Tap::Nothing;
}

bool Carousel::swipe(const engine::Touch& touch) {
    // The distance counts from the touch's start, so without the moving check every further move
    // past the threshold would slide again.
    if (!isBuilt() || moving_) return false;
    switch (swipeOf(touch)) {
        case Swipe::Right:
            moveCarouselToRight();
            return true;
        case Swipe::Left:
            moveCarouselToLeft();
            return true;
        case Swipe::None:
            break;
    }
    return false;
}

Carousel::Tap Carousel::release(float startX, Vec2 releaseInParent) {
    if (!isBuilt() || moving_) return Tap::Nothing;
    // From a start at 300, a release at 311 slides right, while one at 310 is still treated as a
    // tap.
    const float dx = releaseInParent.x - startX;
    if (dx > kSwipeThreshold) {
        moveCarouselToRight();
        return Tap::SlidRight;
    }
    if (dx < -kSwipeThreshold) {
        moveCarouselToLeft();
        return Tap::SlidLeft;
    }
    return tapAt(releaseInParent);
}
