// The game scene's shared dialog box and the board background chooser shown in it: a carousel of
// the background thumbnails with the select and cancel buttons.

#include <cstdio>

#include "engine/action/CompositeActions.h"
#include "engine/action/TransformActions.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/MivoGame.h"
#include "game/app/Render.h"
#include "game/catalogue/Lobby.h"
#include "game/play/GameScene.h"
#include "game/play/MenuParts.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

constexpr int kDialogZ = 3;
// The value shares one number space with the dialog kinds: showDialog compares each child's tag
// with this and with the requested kind, so a kind of 0 would show nothing but the close button.
constexpr int kCloseTag = 0;
// Serves both as the kind passed to showDialog and as the tag on every node of this dialog, which
// is how its nodes are found and shown.
constexpr int kChangeBgDialog = 6;

struct DialogLayout {
    engine::Size touchArea{520, 700};
    Vec2 close{510, 680};
    std::uint8_t dim = 160;
};
constexpr DialogLayout kDialog;

struct ChangeBgLayout {
    float titleY = 640;
    float titleSize = 38;
    float carouselY = 450;
    float carouselHeight = 240;
    float selectY = 220;
    float selectTextSize = 32;
    float cancelY = 115;
    float cancelTextSize = 28;
};
constexpr ChangeBgLayout kChangeBg;

// The carousel's five slots, left to right, around the middle one.
struct CarouselSlot {
    // In the dialog box's own coordinates, like the item positions and the touch points compared
    // with them.
    float x;
    float scale;
    int z;
};
constexpr CarouselSlot kSlots[] = {
    {100, 0.43f, 0}, {160, 0.61f, 1}, {285, 0.8f, 2}, {410, 0.61f, 1}, {470, 0.43f, 0}};
// Must stay in step with kSlots, which needs 2 * kSideSlots + 1 entries, here five.
constexpr int kSideSlots = 2;
constexpr float kMoveDuration = 0.35f;
// In the dialog box's units. A horizontal move of exactly 10 either way still counts as a tap.
constexpr float kDragThreshold = 10;
constexpr float kTapScaleDuration = 0.1f;
// Equal to the scale of the middle slot, so a second tap on an enlarged thumbnail returns it to
// its resting size.
constexpr float kTapScaleSmall = 0.8f;
constexpr float kTapScaleLarge = 1.2f;

// Where item i sits relative to the middle one (-2..2), or a value beyond when it is hidden.
int slotOffset(std::size_t item, std::size_t middle, std::size_t count) {
    // Takes the short way round the ring, and count must not be zero. With 8 items and middle 0,
    // item 7 gives 7, which is above 4 and becomes -1, the slot just left of the middle. With an
    // even count the item exactly opposite keeps the positive offset.
    const int n = int(count);
    int offset = ((int(item) - int(middle)) % n + n) % n;
    if (offset > n / 2) offset -= n;
    return offset;
}

bool inSlots(int offset) {
    return offset >= -kSideSlots && offset <= kSideSlots;
}

// Valid only for offsets that pass inSlots: -2 reads entry 0 and 2 reads entry 4.
const CarouselSlot& slotAt(int offset) {
    return kSlots[offset + kSideSlots];
}

}  // namespace

// ---- building

void GameScene::buildDialog() {
    dialogDimmer_ = engine::LayerColor::create({0, 0, 0, 255}, visible_.width, visible_.height);
    dialogDimmer_->setOpacity(0);
    addChild(dialogDimmer_, kDialogZ);
    // A tap reported for this area matches no action in onDialogTouchEvent, so it leaves the
    // dialog open, whereas one on the dimmer closes it.
    dialogArea_ = engine::Node::create();
    dialogArea_->setContentSize(kDialog.touchArea);
    dialogArea_->setAnchorPoint({0.5f, 0.5f});
    dialogArea_->setPosition(visible_.width / 2, visible_.height / 2);
    dialogDimmer_->addChild(dialogArea_);

    dialogBox_ = engine::Scale9Sprite::create("dialog_box.png");
    // Without the box art no listeners are added and no chooser is built; showDialog tests the
    // same pointer and then does nothing.
    if (!dialogBox_) return;
    dialogBox_->setPreferredSize(dialogBox_->getOriginalSize());
    dialogBox_->setPosition(visible_.width / 2, visible_.height / 2);
    dialogBox_->setScale(0);
    addChild(dialogBox_, kDialogZ);

    // Read at each call rather than captured as a value, so the listeners can be added once here
    // and follow the dialog as it opens and closes.
    auto active = [this]() { return dialogShown_; };
    auto ended = [this](engine::Node* node, engine::Touch* touch) {
        onDialogTouchEvent(node, touch);
    };
    dialogClose_ = engine::Sprite::createWithSpriteFrameName("close_normal.png");
    if (dialogClose_) {
        dialogClose_->setPosition(kDialog.close);
        dialogClose_->setTag(kCloseTag);
        dialogBox_->addChild(dialogClose_);
        listenForTaps(dialogClose_.get(), active, ended);
    }
    listenForTaps(dialogArea_.get(), active, ended);
    listenForTaps(dialogDimmer_.get(), active, ended);
    buildChangeBgDialog();
}

void GameScene::buildChangeBgDialog() {
    MivoGame* game = MivoGame::sharedGame();
    const float w = dialogBox_->getContentSize().width;
    // Everything placed directly on the box goes through here for its tag; a child without it
    // would be hidden by showDialog. Button labels need no tag, since they are children of the
    // buttons.
    auto onBox = [this](const RefPtr<engine::Node>& node, Vec2 at) {
        node->setTag(kChangeBgDialog);
        node->setPosition(at);
        dialogBox_->addChild(node);
    };
    if (RefPtr<engine::Label> title = play::menuLabel(play::localizedFormat("change_bg", " "),
                                                      kChangeBg.titleSize, {0, 0, 0}))
        onBox(title, {w / 2, kChangeBg.titleY});

    bgCarouselArea_ = engine::Node::create();
    bgCarouselArea_->setContentSize({w, kChangeBg.carouselHeight});
    bgCarouselArea_->setAnchorPoint({0.5f, 0.5f});
    onBox(bgCarouselArea_, {w / 2, kChangeBg.carouselY});

    // Backgrounds are numbered from 1, so n = 3 loads bg/thumbnails/bg03.webp.
    for (int n = 1; n <= Lobby::sharedLobby()->getBgCount(); ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "bg/thumbnails/bg%02d.webp", n);
        RefPtr<engine::Sprite> item = Render::createPuzzleSprite(name);
        if (!item) continue;
        // A thumbnail that fails to load is skipped, so an index in bgItems_ can differ from the
        // background's number. If number 3 is skipped, index 2 holds number 4; changeBg therefore
        // reads the number from here.
        item->setUserValue(n);
        item->setScale(0);
        onBox(item, {w / 2, kChangeBg.carouselY});
        bgItems_.push_back(item);
    }

    bgSelect_ = engine::Sprite::createWithSpriteFrameName("button3.png");
    if (bgSelect_) {
        onBox(bgSelect_, {w / 2, kChangeBg.selectY});
        bgSelectLabel_ = play::menuLabel("", kChangeBg.selectTextSize, {255, 255, 255});
        if (bgSelectLabel_) {
            bgSelectLabel_->setAnchorPoint({0.5f, 0.5f});
            bgSelectLabel_->setPosition(bgSelect_->getContentSize().width / 2,
                                        bgSelect_->getContentSize().height / 2);
            bgSelect_->addChild(bgSelectLabel_);
        }
    }
    bgCancel_ = engine::Sprite::createWithSpriteFrameName("button2.png");
    if (bgCancel_) {
        onBox(bgCancel_, {w / 2, kChangeBg.cancelY});
        if (RefPtr<engine::Label> text = play::menuLabel(
                game->getLocalizedString("cancel"), kChangeBg.cancelTextSize, {255, 255, 255})) {
            text->setAnchorPoint({0.5f, 0.5f});
            text->setPosition(bgCancel_->getContentSize().width / 2,
                              bgCancel_->getContentSize().height / 2);
            bgCancel_->addChild(text);
        }
    }

    // Both flags are needed, so these controls stay inactive when the box is showing another kind
    // of dialog.
    auto active = [this]() { return dialogShown_ && bgDialogShown_; };
    auto ended = [this](engine::Node* node, engine::Touch* touch) {
        onDialogTouchEvent(node, touch);
    };
    listenForTaps(bgSelect_.get(), active, ended);
    listenForTaps(bgCancel_.get(), active, ended);
    listenForTaps(bgCarouselArea_.get(), active, ended, [this](engine::Touch* touch) {
        // Kept in the box's coordinates, the same space onDialogTouchEvent uses for the release
        // point, so that the two can be subtracted.
        bgTouchStartX_ = dialogBox_->convertTouchToNodeSpace(touch).x;
    });
    positionBgCarousel();
}

// ---- showing and hiding

void GameScene::showDialog(int kind) {
    if (!dialogBox_) return;
    for (const RefPtr<engine::Node>& child : dialogBox_->getChildren())
        child->setVisible(child->getTag() == kCloseTag || child->getTag() == kind);
    play::popIn(dialogBox_.get(), dialogDimmer_.get(), kDialog.dim);
    MivoGame::sharedGame()->playSound("Jigsaw_Popup");
    dialogShown_ = true;
    if (kind == kChangeBgDialog) showChangeBgDialog();
}

void GameScene::showChangeBgDialog() {
    bgDialogShown_ = true;
    if (bgSelectLabel_)
        bgSelectLabel_->setString(MivoGame::sharedGame()->getLocalizedString("select"));
}

void GameScene::hideDialog(bool animated) {
    MivoGame::sharedGame()->playSound("Jigsaw_Back_Transition");
    play::popOut(dialogBox_.get(), dialogDimmer_.get(), animated);
    // Both flags drop at once, even when the closing is animated, so taps during the animation
    // find the dialog inactive.
    dialogShown_ = false;
    bgDialogShown_ = false;
}

// ---- touches

void GameScene::onDialogTouchEvent(engine::Node* node, engine::Touch* touch) {
    if (node == dialogDimmer_.get() || node == dialogClose_.get()) return hideDialog(true);
    if (node == bgSelect_.get()) return changeBg();
    if (node == bgCancel_.get()) return hideDialog(true);
    // Touches are ignored while a slide runs, and the empty check protects the bgItems_[bgMiddle_]
    // access below.
    if (node != bgCarouselArea_.get() || bgCarouselMoving_ || bgItems_.empty()) return;

    const Vec2 at = dialogBox_->convertTouchToNodeSpace(touch);
    // Positive when the finger went right: from 300 to 285 gives -15, which passes the threshold
    // and moves the carousel left.
    const float drag = at.x - bgTouchStartX_;
    if (drag > kDragThreshold) return moveBgCarouselToRight();
    if (drag < -kDragThreshold) return moveBgCarouselToLeft();
    engine::Sprite* middle = bgItems_[bgMiddle_].get();
    if (middle->getBoundingBox().containsPoint(at)) {
        // Toggles between the two sizes. At 0.8 the test against 0.81 fails and the target is 1.2;
        // at 1.2 it goes back to 0.8. The 0.01 margin absorbs float rounding.
        const float target =
            middle->getScaleX() > kTapScaleSmall + 0.01f ? kTapScaleSmall : kTapScaleLarge;
        middle->runAction(engine::ScaleTo::create(kTapScaleDuration, target));
    } else if (at.x < middle->getPositionX()) {
        // A tap beside the middle item moves one step towards that side, however far out it lands.
        moveBgCarouselToRight();
    } else {
        moveBgCarouselToLeft();
    }
}

// ---- the carousel

void GameScene::positionBgCarousel() {
    // With 8 items, items 0, 1 and 2 land at x 285, 410 and 470, items 7 and 6 at 160 and 100, and
    // items 3 to 5 are hidden at scale 0.
    bgMiddle_ = 0;
    for (std::size_t i = 0; i < bgItems_.size(); ++i) {
        const int offset = slotOffset(i, bgMiddle_, bgItems_.size());
        engine::Sprite* item = bgItems_[i].get();
        if (!inSlots(offset)) {
            item->setScale(0);
            continue;
        }
        const CarouselSlot& slot = slotAt(offset);
        item->setPosition(slot.x, kChangeBg.carouselY);
        item->setScale(slot.scale);
        item->setLocalZOrder(slot.z);
    }
}

void GameScene::moveBgCarouselToRight() {
    moveBgCarousel(1);
}

void GameScene::moveBgCarouselToLeft() {
    moveBgCarousel(-1);
}

// Only the sign of step counts; each call moves by one item. With 8 items and middle 0, a step of
// 1 makes item 7 the middle and a step of -1 makes it item 1.
void GameScene::moveBgCarousel(int step) {
    const std::size_t count = bgItems_.size();
    if (count == 0) return;
    MivoGame::sharedGame()->playSound("Jigsaw_CarouselSlide");
    bgCarouselMoving_ = true;
    // Moving right brings the item on the left to the middle.
    const std::size_t middle = (bgMiddle_ + count - std::size_t(step > 0 ? 1 : count - 1)) % count;
    for (std::size_t i = 0; i < count; ++i) {
        const int was = slotOffset(i, bgMiddle_, count);
        const int now = slotOffset(i, middle, count);
        engine::Sprite* item = bgItems_[i].get();
        // A tap's scaling may still be running on the middle item and would compete with the
        // scaling started below.
        item->stopAllActions();
        if (inSlots(now)) {
            const CarouselSlot& slot = slotAt(now);
            if (!inSlots(was)) {
                // A hidden item still has the position it last held, so it is first put at the
                // edge it enters from, x 100 when moving right, and grows there from nothing.
                item->setPosition(slotAt(step > 0 ? -kSideSlots : kSideSlots).x,
                                  kChangeBg.carouselY);
                item->setScale(0);
            }
            // With exactly five items none is hidden, so the one leaving an end slides across to
            // the other end; its z of 0 keeps it behind the rest.
            item->setLocalZOrder(slot.z);
            item->runAction(engine::Spawn::create(
                engine::MoveTo::create(kMoveDuration, Vec2(slot.x, kChangeBg.carouselY)),
                engine::ScaleTo::create(kMoveDuration, slot.scale)));
        } else if (inSlots(was)) {
            item->runAction(engine::ScaleTo::create(kMoveDuration, 0));
        }
    }
    // Updated only after the loop, which needs the old middle to work out where each item was.
    bgMiddle_ = middle;
    std::weak_ptr<bool> alive = alive_;
    scheduleOnce(
        [this, alive](float) {
            // The flag behind alive_ is checked before any member is touched, since the callback
            // runs later. The delay equals the slide's duration, so touches are accepted again
            // when the items arrive.
            if (const auto living = alive.lock(); living && *living) bgCarouselMoving_ = false;
        },
        kMoveDuration, "bgCarouselMoved");
    if (bgSelectLabel_)
        bgSelectLabel_->setString(MivoGame::sharedGame()->getLocalizedString("select"));
}

void GameScene::changeBg() {
    MivoGame::sharedGame()->playSound("Guess_ButtonClick");
    if (!bgItems_.empty()) {
        const int n = int(bgItems_[bgMiddle_]->getUserValue());
        Lobby* lobby = Lobby::sharedLobby();
        // Choosing the background already in use changes nothing and just closes the dialog.
        if (n != lobby->getCurrentBg()) {
            lobby->setCurrentBg(n);
            if (background_) {
                const std::string path =
                    engine::FileUtils::shared().fullPathForFilename(lobby->getCurrentBgUrl());
                RefPtr<engine::Texture2D> texture =
                    path.empty() ? nullptr : engine::TextureCache::shared().addImage(path);
                // The lobby has the new number by now; if the picture can't be found or loaded,
                // the board keeps showing its present one.
                if (texture) background_->setTexture(texture);
            }
        }
    }
    hideDialog(true);
}
