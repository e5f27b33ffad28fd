/*
 * Keeps a queue of requests and shows the front one as the Director's overlay. confirm and message
 * add to the queue; showNext takes a request out, has build make its nodes and installs them. The
 * touch and key listeners, registered once for the object's whole life, lead to finish, which
 * clears the dialog, shows the next and only then calls the answer. Whether shown_ holds a request
 * decides if input is taken or left to the scenes.
 */
#include "host/desktop/WindowDialogs.h"

#include <algorithm>
#include <climits>

#include "engine/action/CompositeActions.h"
#include "engine/action/TransformActions.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/HitTest.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameText.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

// Ahead of every scene's listener, so nothing under the dialog sees its input.
constexpr int kListenerPriority = INT_MIN / 2;
constexpr float kPadding = 56;
constexpr float kGap = 28;
constexpr float kButtonGap = 18;
constexpr float kTextInset = 64;
constexpr float kScreenMargin = 24;
constexpr float kPressedScale = 0.94f;
constexpr engine::Color3B kInk{0, 0, 0};
constexpr engine::Color3B kCaption{255, 255, 255};
constexpr char kBoxFile[] = "dialog_box.png";
constexpr char kYesFrame[] = "button3.png";
constexpr char kNoFrame[] = "button2.png";
constexpr char kOkCaption[] = "OK";
constexpr char kButtonSheet[] = "game-1.plist";
constexpr engine::Color4B kPlainButton{40, 130, 200, 255};
constexpr engine::Size kPlainButtonSize{300, 70};

// Steps back over UTF-8 continuation bytes (10xxxxxx) so that no character is split. If a
// three-byte character starts at byte 4095, text[4096] is a continuation byte, so the cut moves to
// 4095 and the character is dropped whole.
std::string clip(const std::string& text) {
    if (text.size() <= WindowDialogs::kMaxText) return text;
    std::size_t end = WindowDialogs::kMaxText;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

RefPtr<engine::Label> text(const std::string& s, float size, engine::Color3B colour, float width) {
    RefPtr<engine::Label> label = gameLabel(s, size, colour, {0.5f, 0.5f});
    if (label && width > 0) label->setWidth(width);
    return label;
}

// A button frame with its caption over it. A dialog may come before the game loaded its art (or
// with the art damaged): then a plain coloured bar stands in, so the question can still be
// answered.
RefPtr<engine::Node> button(const char* frame, const std::string& caption) {
    auto& frames = engine::SpriteFrameCache::shared();
    // A failed load is not checked here: the sprite is then null and the plain bar takes over.
    if (!frames.isSpriteFramesWithFileLoaded(kButtonSheet))
        frames.addSpriteFramesWithFile(kButtonSheet);
    RefPtr<engine::Node> sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) {
        sprite = engine::LayerColor::create(kPlainButton, kPlainButtonSize.width,
                                            kPlainButtonSize.height);
        // build places each button by its centre, so the bar has to be positioned by its middle as
        // well.
        sprite->setIgnoreAnchorPointForPosition(false);
        sprite->setAnchorPoint({0.5f, 0.5f});
    }
    const engine::Size size = sprite->getContentSize();
    if (RefPtr<engine::Label> label = text(caption, WindowDialogs::kButtonTextSize, kCaption, 0)) {
        // Long captions shrink to the frame rather than spill over it.
        const float room = size.width - 32;
        // On the plain bar, 300 wide, room is 268, so a caption 335 wide is scaled to 0.8.
        const float wide = label->getContentSize().width;
        if (wide > room && wide > 0) label->setScale(room / wide);
        label->setPosition(size.width / 2, size.height / 2);
        sprite->addChild(label);
    }
    return sprite;
}

}  // namespace

WindowDialogs::WindowDialogs() {
    touches_ = engine::EventListenerTouchOneByOne::create();
    touches_->setSwallowTouches(true);
    touches_->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        // Returning false leaves the touch to the scenes. While a dialog shows every touch is
        // claimed, also those that miss the buttons.
        if (!isShowing()) return false;
        // A second finger is held off; only the first one can answer.
        if (!finger_) {
            // The finger is kept even when it lands beside the buttons; pressed_ is then null, and
            // sliding onto a button later does not answer.
            finger_ = touch;
            press(buttonAt(touch->getLocation()));
        }
        return true;
    };
    touches_->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
        if (touch != finger_ || !pressed_) return;
        // Only the scale follows the finger. pressed_ stays, so sliding off and back again can
        // still answer.
        const bool inside = engine::containsWorldPoint(*pressed_, touch->getLocation());
        pressed_->setScale(inside ? kPressedScale : 1.0f);
    };
    touches_->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        if (touch != finger_) return;
        // Copied first because press(nullptr) clears pressed_. It also restores the full scale, so
        // the hit test below uses the button's full size.
        engine::Node* pressed = pressed_;
        press(nullptr);
        finger_ = nullptr;
        if (pressed && pressed == buttonAt(touch->getLocation())) finish(pressed == yes_);
    };
    touches_->onTouchCancelled = [this](engine::Touch* touch, engine::Event*) {
        if (touch != finger_) return;
        press(nullptr);
        finger_ = nullptr;
    };
    keys_ = engine::EventListenerKeyboard::create();
    keys_->onKeyPressed = [this](engine::KeyCode key, engine::Event* event) {
        if (!isShowing()) return;
        if (key == engine::KeyCode::Enter) enterDown_ = true;
        if (key == engine::KeyCode::Back || key == engine::KeyCode::Escape) backDown_ = true;
        event->stopPropagation();
    };
    keys_->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
        if (!isShowing()) return;
        // Also stops the release of a key that went down before the dialog came; without its flag
        // such a key answers nothing.
        event->stopPropagation();
        if (key == engine::KeyCode::Enter && enterDown_) {
            finish(true);
        } else if ((key == engine::KeyCode::Back || key == engine::KeyCode::Escape) && backDown_) {
            finish(false);
        }
    };
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    dispatcher.addEventListenerWithFixedPriority(touches_, kListenerPriority);
    dispatcher.addEventListenerWithFixedPriority(keys_, kListenerPriority);
}

// The listeners' callbacks hold this object's address, so they must be removed before it goes. The
// overlay is cleared only while it is still this dialog's. Answers still waiting are not called.
WindowDialogs::~WindowDialogs() {
    auto& director = engine::Director::getInstance();
    director.getEventDispatcher().removeEventListener(touches_.get());
    director.getEventDispatcher().removeEventListener(keys_.get());
    if (root_ && director.getOverlay() == root_.get()) director.setOverlay(nullptr);
}

void WindowDialogs::confirm(const std::string& title, const std::string& message,
                            const std::string& yes, const std::string& no, Answer answer) {
    queue_.push_back({clip(title), clip(message), clip(yes), clip(no), true, std::move(answer)});
    if (!isShowing()) showNext();
}

void WindowDialogs::message(const std::string& message, const std::string& title) {
    // A message has no answer to call, so OK and the back key both merely dismiss it.
    queue_.push_back({clip(title), clip(message), kOkCaption, {}, false, {}});
    if (!isShowing()) showNext();
}

void WindowDialogs::showNext() {
    auto& director = engine::Director::getInstance();
    // With nothing left to show, the overlay is taken down and the node tree released.
    if (queue_.empty()) {
        if (root_ && director.getOverlay() == root_.get()) director.setOverlay(nullptr);
        root_ = nullptr;
        return;
    }
    shown_ = std::move(queue_.front());
    queue_.pop_front();
    // A key or finger still down from the previous dialog must not answer this one, so each dialog
    // starts with no presses.
    enterDown_ = backDown_ = false;
    finger_ = nullptr;
    pressed_ = nullptr;
    build(*shown_);
    director.setOverlay(root_);
}

void WindowDialogs::build(const Request& request) {
    const engine::Size visible = engine::Director::getInstance().getVisibleSize();
    root_ = engine::Node::create();
    root_->setContentSize(visible);
    yes_ = no_ = nullptr;
    root_->addChild(
        engine::LayerColor::create({0, 0, 0, kDimOpacity}, visible.width, visible.height));

    const float textWidth = kBoxWidth - 2 * kTextInset;
    RefPtr<engine::Label> title =
        request.title.empty() ? nullptr : text(request.title, kTitleSize, kInk, textWidth);
    RefPtr<engine::Label> body =
        request.message.empty() ? nullptr : text(request.message, kTextSize, kInk, textWidth);
    RefPtr<engine::Node> first = button(kYesFrame, request.yes);
    RefPtr<engine::Node> second = request.twoButtons ? button(kNoFrame, request.no) : nullptr;

    // Laid out from the bottom up: the buttons, the text, the title.
    std::vector<std::pair<RefPtr<engine::Node>, float>> column;  // node, height
    // The first entry ends up lowest, so the second button lies under the first.
    if (second) column.emplace_back(second, second->getContentSize().height);
    if (first) column.emplace_back(first, first->getContentSize().height);
    // Taken before the texts join: entries below this index are buttons and get the smaller gap.
    const std::size_t buttons = column.size();
    if (body) column.emplace_back(body, body->getContentSize().height);
    if (title) column.emplace_back(title, title->getContentSize().height);
    float height = 2 * kPadding;
    // The lowest entry has no gap under it. Two 70 high buttons and a 100 high text give 112 + 70
    // + (18 + 70) + (28 + 100) = 398.
    for (std::size_t i = 0; i < column.size(); ++i)
        height += column[i].second + (i == 0 ? 0 : i < buttons ? kButtonGap : kGap);

    RefPtr<engine::Scale9Sprite> box = engine::Scale9Sprite::create(kBoxFile);
    // Without the box picture a bare node carries the column, so the buttons still work.
    RefPtr<engine::Node> boxNode = box ? RefPtr<engine::Node>(box) : engine::Node::create();
    boxNode->setContentSize({kBoxWidth, height});
    boxNode->setAnchorPoint({0.5f, 0.5f});
    boxNode->setPosition(visible.width / 2, visible.height / 2);
    float y = kPadding;
    // Must add the same gaps as the height sum above, or the column no longer fills the box
    // evenly. With 70 high buttons the centres are at 56 + 35 = 91 and 144 + 35 = 179.
    for (std::size_t i = 0; i < column.size(); ++i) {
        if (i > 0) y += i < buttons ? kButtonGap : kGap;
        column[i].first->setPosition(kBoxWidth / 2, y + column[i].second / 2);
        boxNode->addChild(column[i].first);
        y += column[i].second;
    }
    // A very long text shrinks the whole box to the screen rather than leave it.
    const float fit = std::min({1.0f, (visible.height - 2 * kScreenMargin) / height,
                                (visible.width - 2 * kScreenMargin) / kBoxWidth});
    // Opens with a small bounce from 0.9 through 1.04 to the fitted scale, in 0.12 seconds.
    boxNode->setScale(fit * 0.9f);
    boxNode->runAction(engine::Sequence::create(engine::ScaleTo::create(0.06f, fit * 1.04f),
                                                engine::ScaleTo::create(0.06f, fit)));
    root_->addChild(boxNode);
    // Plain pointers into the tree that root_ owns; finish clears them before that tree is
    // replaced.
    yes_ = first.get();
    no_ = second.get();
}

std::vector<std::string> WindowDialogs::unreadMessages() const {
    std::vector<std::string> unread;
    auto add = [&](const Request& r) {
        // Questions are left out; only messages are listed.
        if (!r.twoButtons)
            unread.push_back(r.title.empty() ? r.message : r.title + ": " + r.message);
    };
    if (shown_) add(*shown_);
    for (const Request& r : queue_)
        add(r);
    return unread;
}

engine::Node* WindowDialogs::buttonAt(Vec2 point) const {
    // no_ is null on a message, so each pointer is tested before use.
    for (engine::Node* b : {yes_, no_})
        if (b && engine::containsWorldPoint(*b, point)) return b;
    return nullptr;
}

void WindowDialogs::press(engine::Node* button) {
    // The former button gets its full size back first, so at most one looks pressed.
    if (pressed_) pressed_->setScale(1.0f);
    pressed_ = button;
    if (pressed_) pressed_->setScale(kPressedScale);
}

void WindowDialogs::finish(bool confirmed) {
    if (!shown_) return;
    // The answer is moved out before reset destroys the request. It runs last, when the next
    // dialog is already up: a confirm made inside it queues behind that one, or shows at once if
    // none is left. Nothing here touches the object after the call.
    Answer answer = std::move(shown_->answer);
    shown_.reset();
    yes_ = no_ = nullptr;
    finger_ = nullptr;
    pressed_ = nullptr;
    showNext();
    if (answer) answer(confirmed);
}
