#include "game/ui/SlideMenu.h"

#include <algorithm>

#include "engine/action/ColorActions.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimingActions.h"
#include "engine/action/TransformActions.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "game/app/GameText.h"
#include "game/app/MivoGame.h"
#include "game/app/RunningScene.h"
#include "game/app/SceneNavigation.h"
#include "game/bridge/HostCalls.h"
#include "game/ui/TouchRules.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

constexpr float kMenuButtonAreaSize = 100;
constexpr float kIconX = 40;
constexpr float kLabelX = 75;
constexpr Vec2 kLabelAnchor{0, 0.65f};
constexpr float kHeaderFontSize = 30;
constexpr float kSeparatorHeight = 2;
constexpr int kSeparatorZOrder = 1;
// A closed menu takes drags that start within this many units of the screen's right edge.
constexpr float kEdgeGrab = 14;
// A release after less movement than this on the dimmed area is a tap.
constexpr float kTapSlack = 4;
// Half the panel: a drag beyond it flips the menu.
constexpr float kFlipDistance = 175;
constexpr float kFlipCloseSeconds = 0.175f;
// Actions of the menu itself that a later move replaces.
constexpr int kVisibleActionTag = 0x51de;
constexpr int kSceneChangeActionTag = 0x51df;
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr char kButtonClickSound[] = "Guess_ButtonClick";

struct ItemSpec {
    int tag;
    const char* icon;
    const char* key;
    float fontSize;
};

// Top to bottom.
constexpr ItemSpec kItems[] = {
    {SlideMenu::kTagHome, "ico_home.png", "home", 26},
    {SlideMenu::kTagStore, "ico_store.png", "store", 24},
    {SlideMenu::kTagAchievements, "ico_achievements.png", "achievements", 24},
    {SlideMenu::kTagTwitter, "ico_twitter.png", "twitter_share", 24},
    {SlideMenu::kTagFacebook, "ico_fb.png", "fb_share", 24},
    {SlideMenu::kTagMoreApps, "ico_more_apps.png", "more_apps", 24},
    {SlideMenu::kTagRate, "ico_rate.png", "rate_the_app", 24},
    {SlideMenu::kTagShare, "ico_share.png", "share", 24},
    {SlideMenu::kTagSettings, "ico_settings.png", "settings", 24},
};

engine::EventDispatcher& dispatcher() {
    return engine::Director::getInstance().getEventDispatcher();
}

uint8_t dimFor(float opacity) {
    return static_cast<uint8_t>(std::clamp(opacity, 0.0f, 255.0f));
}

}  // namespace

SlideMenuLayout SlideMenuLayout::forProfile(PLATFORM profile) {
    if (profile == PLATFORM_4_3) return {70, 80};
    return {80, 100};
}

// ---- building

RefPtr<SlideMenu> SlideMenu::create(bool dragEnabled) {
    RefPtr<SlideMenu> menu(new SlideMenu());
    if (!menu->init(dragEnabled)) return nullptr;
    return menu;
}

bool SlideMenu::init(bool dragEnabled) {
    const engine::Size visible = engine::Director::getInstance().getVisibleSize();
    if (!LayerColor::init({0, 0, 0, 0}, visible.width, visible.height)) return false;
    visibleHeight_ = visible.height;
    dragEnabled_ = dragEnabled;
    enabled_ = true;
    visible_ = false;
    dragOffset_ = 0;
    layout_ = SlideMenuLayout::forProfile(MivoGame::sharedGame()->getDeviceType());
    if (!build()) return false;
    registerListeners();
    return true;
}

bool SlideMenu::build() {
    const float h = visibleHeight_;
    const float pitch = layout_.rowPitch;
    const float band = layout_.headerBand;

    RefPtr<engine::LayerColor> dim = engine::LayerColor::create({0, 0, 0, 0}, kPanelClosedX, h);
    RefPtr<engine::LayerColor> panel =
        engine::LayerColor::create({kPanelColor, 255}, kPanelWidth, h);
    RefPtr<engine::Node> area = engine::Node::create();
    RefPtr<engine::LayerColor> header =
        engine::LayerColor::create({kHeaderColor, 255}, kPanelWidth, band);
    if (!dim || !panel || !area || !header) return false;
    addChild(dim, kDimZOrder);
    dim_ = dim.get();
    panel->setPosition(kPanelClosedX, 0);
    dim_->addChild(panel);
    panel_ = panel.get();

    area->setContentSize({kMenuButtonAreaSize, kMenuButtonAreaSize});
    area->setPosition(kPanelClosedX - kMenuButtonAreaSize, h - kMenuButtonAreaSize);
    area->setTag(kTagMenuButtonArea);
    addChild(area);
    menuButtonArea_ = area.get();

    header->setPosition(0, h - band);
    header->setTag(kTagHeader);
    panel_->addChild(header);
    header_ = header.get();
    headerRow_.node = header_;
    if (!addRow(headerRow_, header_, kTagHeader, "menu.png", "close_menu", kHeaderFontSize, band))
        return false;

    float y = h - band - pitch;
    for (size_t i = 0; i < std::size(kItems); ++i, y -= pitch) {
        const ItemSpec& item = kItems[i];
        RefPtr<engine::Layer> row = engine::Layer::create();
        RefPtr<engine::LayerColor> line =
            engine::LayerColor::create({kSeparatorColor, 255}, kPanelWidth, kSeparatorHeight);
        if (!row || !line) return false;
        row->setContentSize({kPanelWidth, pitch});
        row->setPosition(0, y);
        row->setTag(item.tag);
        panel_->addChild(row);
        line->setPosition(0, y - kSeparatorHeight);
        line->setTag(10 * item.tag);
        panel_->addChild(line, kSeparatorZOrder);
        Row& entry = rows_[i];
        entry.node = row.get();
        entry.separator = line.get();
        if (!addRow(entry, row.get(), item.tag, item.icon, item.key, item.fontSize, pitch))
            return false;
    }
    return true;
}

bool SlideMenu::addRow(Row& row, engine::Node* parent, int tag, const char* icon, const char* key,
                       float fontSize, float height) {
    MivoGame* game = MivoGame::sharedGame();
    RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(icon);
    RefPtr<engine::Label> label = gameLabel(game->getLocalizedString(key), fontSize, kWhite,
                                            kLabelAnchor, engine::TextHAlignment::Left);
    if (!sprite || !label) return false;
    sprite->setPosition(kIconX, height / 2);
    sprite->setTag(tag);
    parent->addChild(sprite);
    label->setPosition(kLabelX, height / 2);
    label->setTag(tag + 1);
    parent->addChild(label);
    row.icon = sprite.get();
    row.label = label.get();
    return true;
}

// The listeners belong to this menu's nodes, so the dispatcher skips them while the menu is off
// the stage and drops them with the nodes.
void SlideMenu::registerListeners() {
    auto drag = engine::EventListenerTouchOneByOne::create();
    drag->setSwallowTouches(true);
    drag->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
        return onSlideMenuTouchBegan(t);
    };
    drag->onTouchMoved = [this](engine::Touch* t, engine::Event*) { onSlideMenuTouchMoved(t); };
    drag->onTouchEnded = [this](engine::Touch* t, engine::Event*) { onSlideMenuTouchEnded(t); };
    drag->onTouchCancelled = [this](engine::Touch*, engine::Event*) {
        onSlideMenuTouchCancelled();
    };
    dispatcher().addEventListenerWithSceneGraphPriority(drag, panel_);

    auto tap = engine::EventListenerTouchOneByOne::create();
    tap->setSwallowTouches(true);
    std::vector<engine::Node*> elements{menuButtonArea_, header_};
    for (const Row& row : rows_)
        elements.push_back(row.node);
    for (engine::Node* element : elements) {
        RefPtr<engine::EventListener> copy = tap->clone();
        auto* listener = static_cast<engine::EventListenerTouchOneByOne*>(copy.get());
        listener->onTouchBegan = [this, element](engine::Touch* t, engine::Event*) {
            return onTouchSlideMenuItemBegan(element, t);
        };
        listener->onTouchEnded = [this, element](engine::Touch* t, engine::Event*) {
            onTouchSlideMenuItems(element, t);
        };
        // A cancelled touch only gives its colours back.
        listener->onTouchCancelled = [this, element](engine::Touch*, engine::Event*) {
            setPressedColours(element->getTag(), false);
            if (pressedItemTag_ == element->getTag()) pressedItemTag_ = engine::Node::kInvalidTag;
        };
        dispatcher().addEventListenerWithSceneGraphPriority(copy, element);
    }

    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Back) onBackKey();
    };
    dispatcher().addEventListenerWithSceneGraphPriority(keys, this);
}

engine::Node* SlideMenu::getItemRow(int tag) const {
    if (tag < kTagHome || tag > kTagSettings) return nullptr;
    return rows_[tag - kTagHome].node;
}

SlideMenu::Row* SlideMenu::rowFor(int tag) {
    if (tag == kTagHeader) return &headerRow_;
    if (tag < kTagHome || tag > kTagSettings) return nullptr;
    return &rows_[tag - kTagHome];
}

// ---- show and hide

void SlideMenu::onEnter() {
    LayerColor::onEnter();
    // Closed, with the panel and the dim where a closed menu has them: a scene change may have
    // cut a slide short (a row tapped while the menu was still opening).
    stopVisibleChange();
    panel_->stopAllActions();
    dim_->stopAllActions();
    panel_->setPositionX(kPanelClosedX);
    dim_->setOpacity(0);
    visible_ = false;
}

void SlideMenu::showSlideMenu() {
    if (visible_) return;
    MivoGame::sharedGame()->playSound(kForwardTransitionSound);
    slidePanel(kPanelOpenX, kDimOpenOpacity, kOpenSeconds);
    setVisibleAfter(true, kSettleSeconds);
}

void SlideMenu::hideSlideMenu(bool withSound) {
    // Still sliding open counts as open: the visible flag only follows the slide.
    if (!visible_ && !pendingVisible_.value_or(false)) return;
    if (withSound) MivoGame::sharedGame()->playSound(kBackTransitionSound);
    slidePanel(kPanelClosedX, 0, kCloseSeconds);
    setVisibleAfter(false, kSettleSeconds);
}

// A new move replaces one still running, so two slides never fight over the panel.
void SlideMenu::slidePanel(float x, uint8_t dimOpacity, float seconds) {
    panel_->stopAllActions();
    dim_->stopAllActions();
    panel_->runAction(engine::MoveTo::create(seconds, {x, 0}));
    dim_->runAction(engine::FadeTo::create(seconds, dimOpacity));
}

void SlideMenu::setVisibleAfter(bool visible, float delay) {
    stopActionByTag(kVisibleActionTag);
    pendingVisible_ = visible;
    RefPtr<engine::Action> action = engine::Sequence::create(
        engine::DelayTime::create(delay), engine::CallFunc::create([this, visible] {
            visible_ = visible;
            pendingVisible_.reset();
        }));
    action->setTag(kVisibleActionTag);
    runAction(action);
}

void SlideMenu::stopVisibleChange() {
    stopActionByTag(kVisibleActionTag);
    pendingVisible_.reset();
}

// ---- dragging the panel

bool SlideMenu::onSlideMenuTouchBegan(engine::Touch* touch) {
    // One finger drives the panel; a second one would mix its movement into the same offset.
    if (dragTouchId_) return false;
    const float x = panel_->convertTouchToNodeSpace(touch).x;
    const bool accepted = (enabled_ && isTouchInside(*touch, *panel_)) ||
                          (visible_ && x > -kPanelOpenX) || (!visible_ && x > -kEdgeGrab);
    if (!accepted) return false;
    dragTouchId_ = touch->getId();
    dragOffset_ = 0;
    dragMoved_ = false;
    return true;
}

void SlideMenu::onSlideMenuTouchMoved(engine::Touch* touch) {
    if (!dragEnabled_ || !enabled_) return;
    // The finger takes over from any slide still running, and the release decides the state.
    panel_->stopAllActions();
    dim_->stopAllActions();
    stopVisibleChange();
    dragMoved_ = true;
    dragOffset_ += touch->getDelta().x;
    if (visible_) {
        dragOffset_ = std::clamp(dragOffset_, 0.0f, kPanelWidth);
        panel_->setPositionX(kPanelOpenX + dragOffset_);
        dim_->setOpacity(dimFor(kDimOpenOpacity - dragOffset_ / kPanelWidth * kDimOpenOpacity));
    } else {
        dragOffset_ = std::clamp(dragOffset_, -kPanelWidth, 0.0f);
        panel_->setPositionX(kPanelClosedX + dragOffset_);
        dim_->setOpacity(dimFor(dragOffset_ / -kPanelWidth * kDimOpenOpacity));
    }
}

void SlideMenu::onSlideMenuTouchEnded(engine::Touch* touch) {
    const float offset = dragOffset_;
    const bool moved = dragMoved_;
    dragOffset_ = 0;
    dragMoved_ = false;
    dragTouchId_.reset();
    // A disabled menu still takes the touch, so that it reaches nothing below, but does nothing.
    if (!enabled_) return;
    const bool leftOfPanel = panel_->convertTouchToNodeSpace(touch).x < 0;
    if (visible_ && offset > -kTapSlack && offset < kTapSlack && leftOfPanel) {
        hideSlideMenu(true);  // a tap on the dimmed area
        return;
    }
    // A touch that never moved the panel leaves a running show or hide to finish; settling it
    // here would stop the slide while its visible flag still flips later, leaving an unseen menu
    // that swallows every touch (or a shown one that lets them through).
    if (!moved) return;
    if (visible_) {
        if (offset > kFlipDistance)
            settle(false, (kPanelWidth - offset) / kFlipDistance * kFlipCloseSeconds);
        else
            settle(true, (kFlipDistance - offset) / kFlipDistance * kOpenSeconds);
    } else if (offset > -kFlipDistance) {
        settle(false, offset / -kPanelWidth * kOpenSeconds);
    } else {
        settle(true, (offset / kPanelWidth + 1) * kOpenSeconds);
    }
}

void SlideMenu::settle(bool open, float seconds) {
    stopVisibleChange();
    visible_ = open;
    slidePanel(open ? kPanelOpenX : kPanelClosedX, open ? kDimOpenOpacity : 0, seconds);
}

void SlideMenu::onSlideMenuTouchCancelled() {
    // Put the panel back where the state says it is.
    const bool moved = dragMoved_;
    dragOffset_ = 0;
    dragMoved_ = false;
    dragTouchId_.reset();
    if (moved) settle(visible_, kCloseSeconds);
}

// ---- taps

bool SlideMenu::onTouchSlideMenuItemBegan(engine::Node* element, engine::Touch* touch) {
    if (!enabled_ || !isTouchInside(*touch, *element)) return false;
    pressedItemTag_ = element->getTag();
    setPressedColours(pressedItemTag_, true);
    return true;
}

void SlideMenu::setPressedColours(int tag, bool pressed) {
    Row* row = rowFor(tag);
    if (!row) return;
    row->icon->setColor(pressed ? kPressedColor : kWhite);
    row->label->setColor(pressed ? kPressedColor : kWhite);
    if (row->separator) row->separator->setColor(pressed ? kPressedColor : kSeparatorColor);
}

void SlideMenu::onTouchSlideMenuItems(engine::Node* element, engine::Touch* touch) {
    // Each element answers for its own touch, so a second finger on another row cannot swap
    // the action.
    const int tag = element->getTag();
    if (pressedItemTag_ == tag) pressedItemTag_ = engine::Node::kInvalidTag;
    setPressedColours(tag, false);
    if (!isTouchInside(*touch, *element)) return;

    MivoGame* game = MivoGame::sharedGame();
    switch (tag) {
        case kTagMenuButtonArea:
            showSlideMenu();
            return;
        case kTagHeader:
            hideSlideMenu(true);
            return;
        case kTagHome:
            hideSlideMenu(false);
            openScene(&Routes::lobby, SCENE_TAG_LOBBY, true);
            return;
        case kTagStore:
            hideSlideMenu(false);
            openScene(&Routes::store, SCENE_TAG_STORE, false);
            return;
        case kTagSettings:
            hideSlideMenu(true);
            openScene(&Routes::settings, SCENE_TAG_SETTINGS, false);
            return;
        default:
            break;
    }
    // The host's pages.
    game->playSound(kButtonClickSound);
    hideSlideMenu(false);
    switch (tag) {
        case kTagAchievements:
            PCShowGameCircle();
            break;
        case kTagTwitter:
            PCTwitterShare();
            break;
        case kTagFacebook:
            PCFBShare();
            break;
        case kTagMoreApps:
            PCMoreApps();
            break;
        case kTagRate:
            PCRateApp();
            break;
        case kTagShare:
            PCShare();
            break;
        default:
            break;
    }
}

// The lobby replaces the running scene from the left, after asking the host for an
// advertisement; the store and the settings are pushed from the right. Nothing happens when the
// scene is already running.
void SlideMenu::openScene(RouteEntry entry, int sceneTag, bool backToLobby) {
    if (runningSceneTag() == sceneTag || isLeavingScene(*this)) return;
    // A second tap while the first change waits would change the scene twice.
    if (getActionByTag(kSceneChangeActionTag)) return;
    auto changeScene = [this, entry, backToLobby] {
        // The scene may have started to leave by another way meanwhile.
        if (isLeavingScene(*this)) return;
        RefPtr<engine::Scene> scene = makeScene(routes().*entry);
        if (!scene) return;
        if (backToLobby) {
            // The sound first, then the advertisement, then the silent slide.
            MivoGame::sharedGame()->playSound(kBackTransitionSound);
            PCShowFullscreenAd();
            goBackTo(scene, TransitionSound::Silent);
        } else {
            goForward(scene, SceneChange::Push);
        }
    };
    RefPtr<engine::Action> change =
        engine::Sequence::create(engine::DelayTime::create(kSettleSeconds),
                                 engine::CallFunc::create(std::function<void()>(changeScene)));
    change->setTag(kSceneChangeActionTag);
    runAction(change);
}

// ---- keys

void SlideMenu::onBackKey() {
    if (enabled_ && visible_) hideSlideMenu(true);
}
