/*
 * Builds the dialog once, hidden at scale zero, and then drives it through taps. The listeners
 * lead to onTapped(), which tells the controls apart by node and closes the box, confirms the
 * choice or turns the carousel. The carousel is a ring: middle_ is the index of the item in front,
 * and slotOffset() derives every other item's place from it, both for the first layout and for
 * each move. While a move runs, moving_ holds back touches on the carousel. The buttons and the
 * carousel are children of the box, so the box has to be built first.
 */
#include "game/play/BackgroundChooser.h"

#include <cstdio>

#include "engine/action/CompositeActions.h"
#include "engine/action/TransformActions.h"
#include "game/app/MivoGame.h"
#include "game/app/Render.h"
#include "game/catalogue/Lobby.h"
#include "game/play/MenuParts.h"
#include "game/play/TapListener.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

struct DialogLayout {
    engine::Size touchArea{520, 700};
    Vec2 close{510, 680};
    std::uint8_t dim = 160;
};
constexpr DialogLayout kDialog;

struct ChooserLayout {
    float titleY = 640;
    float titleSize = 38;
    float carouselY = 450;
    float carouselHeight = 240;
    float selectY = 220;
    float selectTextSize = 32;
    float cancelY = 115;
    float cancelTextSize = 28;
};
constexpr ChooserLayout kChooser;

// The carousel's five slots, left to right, around the middle one.
struct CarouselSlot {
    float x;
    float scale;
    int z;
};
// The slots mirror each other around x = 285, and the z order rises towards the middle so that the
// nearer, larger thumbnails overlap the outer ones.
constexpr CarouselSlot kSlots[] = {
    {100, 0.43f, 0}, {160, 0.61f, 1}, {285, 0.8f, 2}, {410, 0.61f, 1}, {470, 0.43f, 0}};
constexpr int kSideSlots = 2;
constexpr float kMoveDuration = 0.35f;
constexpr float kDragThreshold = 10;
constexpr float kTapScaleDuration = 0.1f;
constexpr float kTapScaleSmall = 0.8f;
constexpr float kTapScaleLarge = 1.2f;

// Where item i sits relative to the middle one (-2..2), or a value beyond when it is hidden.
int slotOffset(std::size_t item, std::size_t middle, std::size_t count) {
    // The double modulo brings a negative difference into 0..n-1, then the far half is turned into
    // negative offsets, the shorter way round the ring. With 7 items and middle 0, item 6 gives 6,
    // which is above 3 and becomes -1. With 4 items, offset 2 stays 2 and the slot at -2 is empty.
    // The count must not be zero; the callers only ask from inside a loop over the items.
    const int n = int(count);
    int offset = ((int(item) - int(middle)) % n + n) % n;
    if (offset > n / 2) offset -= n;
    return offset;
}

bool inSlots(int offset) {
    return offset >= -kSideSlots && offset <= kSideSlots;
}

const CarouselSlot& slotAt(int offset) {
    // Valid only for an offset that passed inSlots(): -2 maps to index 0 and 2 to index 4.
    return kSlots[offset + kSideSlots];
}

void setSelectText(engine::Label* label) {
    if (label) label->setString(MivoGame::sharedGame()->getLocalizedString("select"));
}

}  // namespace

// ---- building

RefPtr<BackgroundChooser> BackgroundChooser::create(const engine::Size& visible,
                                                    std::function<void()> onChanged) {
    RefPtr<BackgroundChooser> chooser(new BackgroundChooser());
    return chooser->initChooser(visible, std::move(onChanged)) ? chooser : nullptr;
}

bool BackgroundChooser::initChooser(const engine::Size& visible, std::function<void()> onChanged) {
    if (!Node::init()) return false;
    onChanged_ = std::move(onChanged);
    buildBox(visible);
    // Without the box image the chooser still counts as created, but show() then does nothing. The
    // steps below all use box_, so they are skipped.
    if (!box_) return true;
    buildCarousel();
    buildButtons();
    // Comes after buildCarousel(), which leaves the thumbnails at scale 0 until they are given
    // their slots.
    placeItems();
    return true;
}

void BackgroundChooser::buildBox(const engine::Size& visible) {
    dimmer_ = engine::LayerColor::create({0, 0, 0, 255}, visible.width, visible.height);
    dimmer_->setOpacity(0);
    addChild(dimmer_);
    // Touches on the box but off its controls stop here rather than reach the dimmer.
    boxArea_ = engine::Node::create();
    boxArea_->setContentSize(kDialog.touchArea);
    boxArea_->setAnchorPoint({0.5f, 0.5f});
    boxArea_->setPosition(visible.width / 2, visible.height / 2);
    dimmer_->addChild(boxArea_);

    box_ = engine::Scale9Sprite::create("dialog_box.png");
    if (!box_) return;
    box_->setPreferredSize(box_->getOriginalSize());
    box_->setPosition(visible.width / 2, visible.height / 2);
    // Scaled to nothing until show() pops it in; the dimmer starts at opacity 0 for the same
    // reason.
    box_->setScale(0);
    addChild(box_);

    // The nodes exist from the start, so taps are tied to shown_ rather than to the presence of
    // the dialog.
    auto active = [this]() { return shown_; };
    auto ended = [this](engine::Node* node, engine::Touch* touch) { onTapped(node, touch); };
    close_ = engine::Sprite::createWithSpriteFrameName("close_normal.png");
    if (close_) {
        close_->setPosition(kDialog.close);
        box_->addChild(close_);
        play::listenForTaps(close_.get(), active, ended);
    }
    // onTapped() has no branch for boxArea_, so a tap that ends there changes nothing.
    play::listenForTaps(boxArea_.get(), active, ended);
    play::listenForTaps(dimmer_.get(), active, ended);
}

void BackgroundChooser::buildCarousel() {
    const float w = box_->getContentSize().width;
    if (RefPtr<engine::Label> title =
            gameLabel(localizedFormat("change_bg", {" "}), kChooser.titleSize, {0, 0, 0})) {
        title->setPosition(w / 2, kChooser.titleY);
        box_->addChild(title);
    }
    carouselArea_ = engine::Node::create();
    carouselArea_->setContentSize({w, kChooser.carouselHeight});
    carouselArea_->setAnchorPoint({0.5f, 0.5f});
    carouselArea_->setPosition(w / 2, kChooser.carouselY);
    box_->addChild(carouselArea_);

    // Backgrounds are numbered from 1 and padded to two digits: n = 3 loads
    // "bg/thumbnails/bg03.webp".
    for (int n = 1; n <= Lobby::sharedLobby()->getBgCount(); ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "bg/thumbnails/bg%02d.webp", n);
        RefPtr<engine::Sprite> item = Render::createPuzzleSprite(name);
        // A thumbnail that fails to load is left out, so an item's index and its background number
        // can drift apart. If number 2 is missing, index 1 holds number 3. That is why the number
        // travels with the item as its user value.
        if (!item) continue;
        item->setUserValue(n);
        item->setScale(0);
        item->setPosition(w / 2, kChooser.carouselY);
        box_->addChild(item);
        items_.push_back(item);
    }
}

void BackgroundChooser::buildButtons() {
    const float w = box_->getContentSize().width;
    auto addLabel = [](engine::Sprite* button, const RefPtr<engine::Label>& label) {
        if (!label) return;
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
        button->addChild(label);
    };
    select_ = engine::Sprite::createWithSpriteFrameName("button3.png");
    if (select_) {
        select_->setPosition(w / 2, kChooser.selectY);
        box_->addChild(select_);
        selectLabel_ = gameLabel("", kChooser.selectTextSize, {255, 255, 255});
        addLabel(select_.get(), selectLabel_);
    }
    cancel_ = engine::Sprite::createWithSpriteFrameName("button2.png");
    if (cancel_) {
        cancel_->setPosition(w / 2, kChooser.cancelY);
        box_->addChild(cancel_);
        addLabel(cancel_.get(), gameLabel(MivoGame::sharedGame()->getLocalizedString("cancel"),
                                          kChooser.cancelTextSize, {255, 255, 255}));
    }

    auto active = [this]() { return shown_; };
    auto ended = [this](engine::Node* node, engine::Touch* touch) { onTapped(node, touch); };
    play::listenForTaps(select_.get(), active, ended);
    play::listenForTaps(cancel_.get(), active, ended);
    // Remembers where the touch began, in the box's own coordinates, so that onTapped() can
    // measure the drag in the same units when it ends.
    play::listenForTaps(carouselArea_.get(), active, ended, [this](engine::Touch* touch) {
        touchStartX_ = box_->convertTouchToNodeSpace(touch).x;
    });
}

// ---- showing and hiding

void BackgroundChooser::show() {
    // No box means no dialog to show, and shown_ stays false so that the listeners remain idle.
    if (!box_) return;
    play::popIn(box_.get(), dimmer_.get(), kDialog.dim);
    MivoGame::sharedGame()->playSound("Jigsaw_Popup");
    shown_ = true;
    setSelectText(selectLabel_.get());
}

void BackgroundChooser::hide(bool animated) {
    MivoGame::sharedGame()->playSound("Jigsaw_Back_Transition");
    play::popOut(box_.get(), dimmer_.get(), animated);
    shown_ = false;
}

// ---- touches

void BackgroundChooser::onTapped(engine::Node* node, engine::Touch* touch) {
    if (node == dimmer_.get() || node == close_.get()) return hide(true);
    if (node == select_.get()) return select();
    if (node == cancel_.get()) return hide(true);
    // The box area ends here too. A turn in progress must finish before the next one starts, and
    // an empty carousel has no middle item to look up below.
    if (node != carouselArea_.get() || moving_ || items_.empty()) return;

    const Vec2 at = box_->convertTouchToNodeSpace(touch);
    // More than 10 units either way counts as a drag and turns the carousel by one item, however
    // long the drag. Anything shorter is treated as a tap at the end position.
    const float drag = at.x - touchStartX_;
    if (drag > kDragThreshold) return moveRight();
    if (drag < -kDragThreshold) return moveLeft();
    engine::Sprite* middle = items_[middle_].get();
    if (middle->getBoundingBox().containsPoint(at)) {
        const float target =
            middle->getScaleX() > kTapScaleSmall + 0.01f ? kTapScaleSmall : kTapScaleLarge;
        middle->runAction(engine::ScaleTo::create(kTapScaleDuration, target));
    } else if (at.x < middle->getPositionX()) {
        // A tap to the left asks for the item on that side, and moveRight() is what brings it to
        // the middle.
        moveRight();
    } else {
        moveLeft();
    }
}

// ---- the carousel

void BackgroundChooser::placeItems() {
    middle_ = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const int offset = slotOffset(i, middle_, items_.size());
        engine::Sprite* item = items_[i].get();
        if (!inSlots(offset)) {
            item->setScale(0);
            continue;
        }
        const CarouselSlot& slot = slotAt(offset);
        item->setPosition(slot.x, kChooser.carouselY);
        item->setScale(slot.scale);
        item->setLocalZOrder(slot.z);
    }
}

void BackgroundChooser::move(int step) {
    const std::size_t count = items_.size();
    if (count == 0) return;
    MivoGame::sharedGame()->playSound("Jigsaw_CarouselSlide");
    moving_ = true;
    // A step to the right takes the previous index, a step to the left the next one. With 7 items
    // and middle 0, right gives (0 + 7 - 1) % 7 = 6 and left gives (0 + 7 - 6) % 7 = 1. Adding
    // count first keeps the unsigned subtraction from going below zero.
    const std::size_t middle = (middle_ + count - std::size_t(step > 0 ? 1 : count - 1)) % count;
    for (std::size_t i = 0; i < count; ++i) {
        const int was = slotOffset(i, middle_, count);
        const int now = slotOffset(i, middle, count);
        engine::Sprite* item = items_[i].get();
        // A tap's scaling, or an earlier move started from code, may still be running and would
        // pull against the new actions.
        item->stopAllActions();
        if (inSlots(now)) {
            const CarouselSlot& slot = slotAt(now);
            // An item coming into view starts at scale 0 in the outermost slot on the side the
            // carousel moves from: the left one for a move to the right.
            if (!inSlots(was)) {
                item->setPosition(slotAt(step > 0 ? -kSideSlots : kSideSlots).x,
                                  kChooser.carouselY);
                item->setScale(0);
            }
            item->setLocalZOrder(slot.z);
            item->runAction(engine::Spawn::create(
                engine::MoveTo::create(kMoveDuration, Vec2(slot.x, kChooser.carouselY)),
                engine::ScaleTo::create(kMoveDuration, slot.scale)));
        } else if (inSlots(was)) {
            item->runAction(engine::ScaleTo::create(kMoveDuration, 0));
        }
    }
    // Updated only after the loop, which needs the old middle to work out where each item was.
    middle_ = middle;
    // Scheduled on this node, so it goes with the chooser.
    scheduleOnce([this](float) { moving_ = false; }, kMoveDuration, "carouselMoved");
    setSelectText(selectLabel_.get());
}

void BackgroundChooser::select() {
    MivoGame::sharedGame()->playSound("Guess_ButtonClick");
    if (!items_.empty()) {
        // The number comes from the item, not from middle_, as the two need not match when a
        // thumbnail was skipped.
        const int n = int(items_[middle_]->getUserValue());
        Lobby* lobby = Lobby::sharedLobby();
        if (n != lobby->getCurrentBg()) {
            lobby->setCurrentBg(n);
            // Called after the new background is stored, so the listener can already read it. The
            // callback must leave this chooser alive, since hide() still runs on it afterwards.
            if (onChanged_) onChanged_();
        }
    }
    hide(true);
}
